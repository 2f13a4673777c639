/*
 * Builds the overview tab from one server object: a row of four figure cards above a card holding
 * the monthly chart and its legend. Nothing is added up here; each total, and the maximum the bars
 * are scaled by, is read from the object by key. The pieces come from report_parts, and the
 * returned widget has no parent, so the caller has to place it.
 */
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_card.h"
#include "modules/crm/reports/report_parts.h"
#include "modules/crm/reports/report_tabs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString overviewText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_reports."_s + key, fallback);
}

} // namespace

QWidget *crmReportOverviewTab(const json::object &data)
{
    auto *tab = new QWidget;
    tab->setObjectName(u"reportOverview"_s);
    auto *column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *metrics = new QHBoxLayout;
    metrics->setSpacing(12);
    // Read once up front because it picks the colour as well as the figure: 0 or more is green,
    // and -1 would be red.
    const double profit = asDouble(member(data, "net_profit"));
    metrics->addWidget(crmReportMetric(overviewText(u"doanh_thu"_s, u"Doanh thu"_s), kReportBlue,
                                       asDouble(member(data, "total_revenue"))),
                       1);
    metrics->addWidget(crmReportMetric(overviewText(u"chi_phi_thang"_s, u"Chi phí (tháng)"_s),
                                       kReportOrange, asDouble(member(data, "month_expenses"))),
                       1);
    metrics->addWidget(crmReportMetric(overviewText(u"loi_nhuan"_s, u"Lợi nhuận ròng"_s),
                                       profit >= 0 ? kReportGreen : kReportRed, profit),
                       1);
    metrics->addWidget(crmReportMetric(overviewText(u"con_no"_s, u"Còn nợ"_s), kReportRed,
                                       asDouble(member(data, "outstanding"))),
                       1);
    column->addLayout(metrics);

    auto *chart = new QWidget;
    auto *chartColumn = new QVBoxLayout(chart);
    chartColumn->setContentsMargins(0, 0, 0, 0);
    chartColumn->setSpacing(12);
    chartColumn->addWidget(kitLabel(overviewText(u"tong_quan_thang"_s, u"Tổng quan theo tháng"_s),
                                    14, {}, QFont::Bold, {.name = u"reportHeading"_s}));
    // Both series share this one maximum, so their bars can be compared. With a maximum of 200, a
    // revenue of 50 is drawn 25 pixels high and expenses of 100 are drawn 50.
    chartColumn->addWidget(new CrmReportBars(asList(member(data, "monthly")),
                                             asDouble(member(data, "max_monthly")), true));
    auto *legend = new QHBoxLayout;
    legend->setSpacing(16);
    // These two colours have to match the ones CrmReportBars::paintEvent uses for the first and
    // second bar.
    legend->addWidget(crmReportLegend(kReportBlue, overviewText(u"doanh_thu"_s, u"Doanh thu"_s)));
    legend->addWidget(crmReportLegend(kReportOrange, overviewText(u"chi_phi"_s, u"Chi phí"_s)));
    legend->addStretch(1);
    chartColumn->addLayout(legend);
    column->addWidget(new WebCard(chart, {.accent = kReportBlue}));
    return tab;
}
