/*
 * Builds the reports page as a scrolling column of header, tab strip and tab area, and switches
 * between the two tabs. A click on the strip reaches _go, which creates the statistics tab on
 * first need and then shows one tab and hides the other.
 */
#include "modules/pms/reports/reports_page.h"

#include "core/base/i18n.h"
#include "core/kit/page_header.h"
#include "modules/pms/reports/page_tab_strip.h"
#include "modules/pms/reports/revenue_tab.h"
#include "modules/pms/reports/statistics_tab.h"

#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t kReportsLineChart = 0xF201;
constexpr char32_t kReportsBarChart = 0xF080;

} // namespace

ReportsPage::ReportsPage(QString key, PmsRepository &repo, SaveTextFunction saveText,
                         SaveBytesFunction saveBytes, QWidget *parent)
    : QWidget(parent), _key(std::move(key)), _repo(repo), _saveText(std::move(saveText)),
      _saveBytes(std::move(saveBytes))
{
    setObjectName(u"reportsPage"_s);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 20);
    column->setSpacing(12);
    column->addWidget(
        new PageHeader(t(u"admin.app.reports.bao_cao_thong_ke"_s, u"Báo cáo & Thống kê"_s)));
    // The order of the entries is a contract with _go: index 0 is revenue and index 1 statistics,
    // in both directions.
    _strip =
        new PageTabStrip({{u"reportsTabRevenue"_s, u"Doanh thu"_s, kReportsLineChart},
                          {u"reportsTabStatistics"_s,
                           t(u"admin.app.reports.thong_ke"_s, u"Thống kê"_s), kReportsBarChart}},
                         0, [this](int i) { _go(i == 0 ? u"revenue"_s : u"statistics"_s); });
    column->addWidget(_strip);
    // The tabs get a layout of their own so that a tab added later still lands above the stretch.
    _tabsLayout = new QVBoxLayout;
    _tabsLayout->setContentsMargins({});
    _revenue = new RevenueTab(_repo);
    _tabsLayout->addWidget(_revenue);
    column->addLayout(_tabsLayout);
    column->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins({});
    outer->addWidget(pageScroll(content));
}

void ReportsPage::_go(const QString &tab)
{
    _current = tab;
    _visited.insert(tab);
    _strip->setCurrent(tab == u"revenue" ? 0 : 1);
    // The pointer check keeps a second visit from building another tab.
    if (_visited.contains(u"statistics"_s) && !_statistics) {
        _statistics = new StatisticsTab(_repo, _saveText, _saveBytes);
        _tabsLayout->addWidget(_statistics);
    }
    // Hiding instead of deleting keeps the chosen range and loaded figures.
    _revenue->setVisible(tab == u"revenue");
    if (_statistics)
        _statistics->setVisible(tab == u"statistics");
}
