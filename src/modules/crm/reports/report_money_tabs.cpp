/*
 * Turns the server's revenue and expense answers into finished tab widgets. Both tabs start from
 * the same column with the year picker on top and add accented cards below it. The revenue tab
 * adds up its months here for the closing row, while the expense tab shows the grand total the
 * server sent. The scale of the charts and category bars also comes from the answer. Amounts stay
 * doubles until crmRoundedText writes them.
 */
#include "core/base/clamped.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/elided_label.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/crm/records/crm_figures.h"
#include "modules/crm/records/crm_progress_bar.h"
#include "modules/crm/reports/report_parts.h"
#include "modules/crm/reports/report_tabs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QColor kRevenueSumBlue(0x00, 0x7B, 0xFF);

QString moneyTabText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_reports."_s + key, fallback);
}

// A missing or unreadable count is taken as 0, so the month still gets its row.
qint64 moneyTabCount(const json::object &row, std::string_view key)
{
    return asInt(member(row, key)).value_or(0);
}

// The layout must stay a QVBoxLayout: both tab builders cast it back with static_cast, which
// checks nothing at run time. The picker becomes a child of the tab and goes with it.
QWidget *moneyTabColumn(QWidget *yearPicker)
{
    auto *tab = new QWidget;
    auto *column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(yearPicker, 0, Qt::AlignLeft);
    return tab;
}

} // namespace

QWidget *crmReportRevenueTab(const json::object &data, QWidget *yearPicker)
{
    QWidget *tab = moneyTabColumn(yearPicker);
    tab->setObjectName(u"reportRevenue"_s);
    auto *column = static_cast<QVBoxLayout *>(tab->layout());
    const QList<json::object> months = asList(member(data, "months"));
    // The chart is given the same months as the table below, with the answer's own "max" as its
    // scale.
    column->addWidget(new WebCard(new CrmReportBars(months, asDouble(member(data, "max"))),
                                  {.accent = kReportBlue}));

    QList<WebRow> rows;
    qint64 count = 0;
    double paid = 0;
    double unpaid = 0;
    double total = 0;
    for (const json::object &m : months) {
        // Summed unrounded; only what is shown is rounded.
        count = clampedAdd(count, moneyTabCount(m, "count"));
        // The three sums are kept apart: the total adds up the months' own "total" values and is
        // not derived from paid plus unpaid. As rounding comes last, the closing row can differ
        // from the sum of the figures shown: two months of 0.4 each show "0", but their sum of 0.8
        // shows "1".
        paid += asDouble(member(m, "paid"));
        unpaid += asDouble(member(m, "unpaid"));
        total += asDouble(member(m, "total"));
        rows << WebRow{
            WebCell(asStr(member(m, "label"))), WebCell(QString::number(moneyTabCount(m, "count"))),
            WebCell::plain(crmRoundedText(asDouble(member(m, "paid"))), kReportGreen),
            WebCell::plain(crmRoundedText(asDouble(member(m, "unpaid"))), kReportRed),
            WebCell::plain(crmRoundedText(asDouble(member(m, "total"))), {}, QFont::Bold)};
    }
    // Added after the loop, so it is the last row. With no months it is the only one, and its
    // figures are 0.
    rows << WebRow{WebCell::plain(moneyTabText(u"tong_cong"_s, u"Tổng cộng"_s), {}, QFont::Bold),
                   WebCell::plain(QString::number(count), {}, QFont::Bold),
                   WebCell::plain(crmRoundedText(paid), kReportGreen, QFont::Bold),
                   WebCell::plain(crmRoundedText(unpaid), kReportRed, QFont::Bold),
                   WebCell::plain(crmRoundedText(total), kRevenueSumBlue, QFont::Bold)};
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The five columns follow the order of the cells in the rows above; a change to one needs the
    // same change in the other.
    auto *table =
        new WebTable({{moneyTabText(u"thang"_s, u"Tháng"_s), 2},
                      {moneyTabText(u"hoa_don"_s, u"Hóa đơn"_s), 1, right},
                      {moneyTabText(u"da_thanh_toan"_s, u"Đã thanh toán"_s), 2, right},
                      {moneyTabText(u"chua_thanh_toan"_s, u"Chưa thanh toán"_s), 2, right},
                      {moneyTabText(u"tong_doanh_thu"_s, u"Tổng doanh thu"_s), 2, right}},
                     std::move(rows));
    table->setObjectName(u"revenueTable"_s);
    column->addWidget(new WebCard(table, {.accent = kReportBlue}));
    column->addStretch(1);
    return tab;
}

QWidget *crmReportExpensesTab(const json::object &data, QWidget *yearPicker)
{
    QWidget *tab = moneyTabColumn(yearPicker);
    tab->setObjectName(u"reportExpenses"_s);
    auto *column = static_cast<QVBoxLayout *>(tab->layout());

    auto *categories = new QWidget;
    auto *lines = new QVBoxLayout(categories);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(8);
    // This figure is read from the answer, not summed from the categories listed below it.
    lines->addWidget(kitLabel(moneyTabText(u"tong_chi_phi"_s, u"Tổng chi phí"_s) + u": "_s +
                                  crmRoundedText(asDouble(member(data, "grand_total"))),
                              14, {}, QFont::Bold, {.name = u"expensesGrandTotal"_s}));
    const QList<json::object> list = asList(member(data, "categories"));
    // One maximum serves all categories, so the lengths of their bars can be compared with each
    // other.
    const double max = asDouble(member(data, "max_category"));
    // Without categories this text takes the place of the lines; the loop below then adds nothing.
    if (list.isEmpty())
        lines->addWidget(kitLabel(moneyTabText(u"khong_co_du_lieu"_s, u"Không có dữ liệu"_s), 14,
                                  kReportGrey, QFont::Normal, {.name = u"noCategoriesText"_s}));
    for (const json::object &c : list) {
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        auto *name = new ElidedLabel(asStr(member(c, "category")));
        name->setObjectName(u"expenseCategory"_s);
        // A fixed name width makes the bars start at the same place; a longer name is shortened by
        // the label.
        name->setFixedWidth(140);
        line->addWidget(name);
        const double value = asDouble(member(c, "total"));
        // The bar limits whatever share it is given to 0 … 1 and draws a non-finite one empty, so
        // odd figures cannot paint outside the track.
        auto *bar = new CrmProgressBar(crmReportShare(value, max),
                                       {.height = 8, .radius = 4, .fill = kReportOrange});
        bar->setObjectName(u"expenseCategoryBar"_s);
        // Only the bar stretches, taking the width that the name and the figure leave.
        line->addWidget(bar, 1);
        line->addWidget(kitLabel(crmRoundedText(value), 14, {}, QFont::DemiBold,
                                 {.name = u"expenseCategoryTotal"_s}));
        lines->addLayout(line);
    }
    column->addWidget(new WebCard(categories, {.accent = kReportOrange}));
    // The monthly chart has a maximum of its own, "max_monthly", as months and categories are on
    // different scales.
    column->addWidget(new WebCard(
        new CrmReportBars(asList(member(data, "months")), asDouble(member(data, "max_monthly"))),
        {.accent = kReportOrange}));
    // Takes the spare height, so the cards stay at the top.
    column->addStretch(1);
    return tab;
}
