/*
 * Fetches the booking summary of a date range and the revenue of a year, and draws them as figure
 * cards and tables. The filters feed `_reload`, which starts a detached load; that asks for both
 * answers in turn and hands them over together, so the page doesn't mix the summary of one load
 * with the revenue of another. Success and failure both store their result in the members and then
 * call `_render`, which rebuilds the content from those members alone. Overlapping loads are
 * settled by `_loads`.
 */
#include "modules/tour/reports/tour_reports_page.h"

#include "core/base/api_client.h"
#include "core/base/clock.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/latest_load.h"
#include "core/kit/error_card.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/ui_kit.h"
#include "modules/tour/dashboard/tour_stat_card.h"
#include "modules/tour/tour_repository.h"
#include "modules/tour/tour_ui.h"

#include <QBoxLayout>
#include <QDate>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t kTourReportBook = 0xF02D;
constexpr char32_t kTourReportMoney = 0xF0D6;
constexpr char32_t kTourReportCancel = 0xF057;
// A minimum for each figure card. The cards sit in a flow layout, so those that no longer fit side
// by side wrap onto the next line.
constexpr int kTourReportFigureWidth = 260;

QString tourReportText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.tour_reports."_s + key, fallback);
}

// The answer's "data" member when it is an object, else the answer itself.
json::object tourReportMap(json::object answer)
{
    // `data` points into `answer`, which ends with this function, so the inner object is returned
    // as a copy.
    if (const json::value *data = answer.if_contains("data"); data && data->is_object())
        return data->as_object();
    return answer;
}

// A missing or unreadable number shows as "0" rather than as an empty cell.
QString tourReportCount(const json::value &v)
{
    return QString::number(asInt(v).value_or(0));
}

// Wraps a table in a titled card. The card's object name is derived from the table's:
// "tourReportStatus" gives "tourReportStatusCard".
QWidget *tourReportTable(const QString &name, const QString &title, QList<WebCol> cols,
                         QList<WebRow> rows)
{
    auto *table = new WebTable(std::move(cols), std::move(rows),
                               {.emptyText = tourReportText(u"trong"_s, u"Chưa có dữ liệu."_s)});
    table->setObjectName(name);
    auto *card = new WebCard(table, {.title = title, .padding = {}});
    card->setObjectName(name + u"Card"_s);
    return card;
}

// The two answers of one load, kept together so that they reach the page in a single step.
struct TourFigures {
    json::object summary;
    json::object revenue;
};

// The summary of the range, then (while the page stands) the revenue of the year.
QCoro::Task<TourFigures> tourFigures(TourRepository *repo, QString from, QString to, int year,
                                     std::weak_ptr<void> alive)
{
    TourFigures figures;
    // The requests run one after the other. If this one fails, the exception leaves the coroutine
    // and the revenue is never asked for.
    figures.summary = tourReportMap(co_await repo->reportSummary(from, to));
    // The page went away during the first request, so the second is spared. The half-filled result
    // is returned only to end the coroutine.
    if (alive.expired())
        co_return figures;
    figures.revenue = tourReportMap(co_await repo->reportRevenue(year));
    co_return figures;
}

} // namespace

// The year starts as the current local one, and both date fields start empty. The filters and
// `_content` must be set up before the first `_render` and `_reload`, which use them.
TourReportsPage::TourReportsPage(QString key, TourRepository &repo, QWidget *parent)
    : QWidget(parent), _key(std::move(key)), _repo(&repo), _year(localToday().year())
{
    setObjectName(u"tourReportsPage"_s);
    QVBoxLayout *column = tourPageColumn(this);
    column->setSpacing(16);
    column->addWidget(new PageHeader(tourReportText(u"title"_s, u"Báo cáo doanh thu"_s)));

    auto *bar = new QWidget;
    auto *flow = new FlowLayout(12, 8, bar);
    flow->setContentsMargins(0, 0, 0, 0);
    // Makes one labelled date field. Typing alone loads nothing: Enter or the show button does.
    // The text is not parsed on this page but handed to the repository as typed.
    auto dateField = [this, flow](const QString &name, const QString &label) {
        auto *edit = new QLineEdit;
        edit->setObjectName(name);
        edit->setPlaceholderText(u"YYYY-MM-DD"_s);
        edit->setFixedWidth(150);
        connect(edit, &QLineEdit::returnPressed, this, [this] { _reload(); });
        flow->addWidget(formField(label, edit));
        return edit;
    };
    _from = dateField(u"tourReportFrom"_s, tourReportText(u"tu_ngay"_s, u"Từ ngày"_s));
    _to = dateField(u"tourReportTo"_s, tourReportText(u"den_ngay"_s, u"Đến ngày"_s));
    FormDropdown<int>::Options years;
    for (int y : _years(_year))
        years.append({y, QString::number(y)});
    // A choice loads at once, unlike an edited date. An empty choice is ignored, so `_year` keeps
    // holding a real year.
    auto *year = formDropdown<int>(_year, std::move(years), [this](std::optional<int> y) {
        if (!y)
            return;
        _year = *y;
        _reload();
    });
    year->setObjectName(u"tourReportYear"_s);
    year->setFixedWidth(110);
    flow->addWidget(formField(tourReportText(u"nam"_s, u"Năm"_s), year));
    auto *show = new WebButton(tourReportText(u"xem"_s, u"Xem"_s), [this] { _reload(); },
                               {.icon = Glyph::magnifyingGlass, .color = AppColor::primary});
    show->setObjectName(u"tourReportShow"_s);
    show->setAccessibleName(show->label());
    // The other filters have a label above their field. The stretch pushes the button to the
    // bottom of its box, level with the fields and not with their labels.
    auto *showBox = new QWidget;
    auto *showColumn = new QVBoxLayout(showBox);
    showColumn->setContentsMargins(0, 0, 0, 0);
    showColumn->addStretch(1);
    showColumn->addWidget(show);
    flow->addWidget(showBox);
    column->addWidget(bar);

    // The host stays for the page's whole life, while `_render` replaces the one widget inside it.
    // The filters above are therefore not rebuilt and keep their text and focus.
    auto *host = new QWidget;
    _content = new QVBoxLayout(host);
    _content->setContentsMargins(0, 0, 0, 0);
    column->addWidget(host);
    column->addStretch(1);
    // Draws the page once from empty members, so zero counts and empty tables stand there while
    // the first load runs.
    _render();
    _reload();
}

TourReportsPage::~TourReportsPage()
{
    // Ends the lifetime that the running loads watch, so that a late answer does not reach the
    // destroyed page.
    _life.end();
}

// Both ends are included: 2025 gives 2022, 2023, 2024, 2025 and 2026. The current year must be
// among them, since the dropdown starts with it chosen.
QList<int> TourReportsPage::_years(int current)
{
    QList<int> years;
    for (int y = current - 3; y <= current + 1; ++y)
        years << y;
    return years;
}

// Returns at once and does not stop a load already running. Which of several may show its result
// is decided in `_load`.
void TourReportsPage::_reload()
{
    runDetached(_load(), {}, &_life);
}

QCoro::Task<> TourReportsPage::_load()
{
    // Loads overlap when the year or dates change quickly; only the latest may show, so an
    // older year's figures never replace the chosen one's. A failure of any kind is shown over
    // the figures before.
    QCoro::Task<TourFigures> request =
        tourFigures(_repo, _from->text(), _to->text(), _year, _life.watch());
    // Dates and year were read when the request was made, so editing a field meanwhile does not
    // affect it. Exactly one of the two callbacks is meant to show the outcome, and both touch the
    // page, hence the second watch.
    QCoro::Task<bool> loaded = _loads.run(
        std::move(request), _life.watch(),
        [this](TourFigures figures) {
            // Both parts are replaced before the redraw, and the old error is cleared so that its
            // card disappears.
            _summary = std::move(figures.summary);
            _revenue = std::move(figures.revenue);
            _error.clear();
            _render();
        },
        [this](const QString &message) {
            // The stored figures are left as they are, so the redraw shows the message above the
            // last good ones, or above the empty ones if no load has succeeded yet.
            _error = message;
            _render();
        });
    co_await std::move(loaded);
}

void TourReportsPage::_render()
{
    // The previous content goes before the new is added, otherwise both would stand in the layout.
    // On the first call `_shown` is still null.
    dropTourWidgets({&_shown});
    _shown = new QWidget;
    auto *column = new QVBoxLayout(_shown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    _content->addWidget(_shown);
    if (!_error.isEmpty())
        column->addWidget(errorCard(_error));
    column->addWidget(_figures());
    column->addWidget(_tables());
}

// Builds the three cards from the summary alone, so they follow the date range and not the chosen
// year.
QWidget *TourReportsPage::_figures()
{
    auto *figures = new QWidget;
    figures->setObjectName(u"tourReportFigures"_s);
    auto *flow = new FlowLayout(16, 16, figures);
    flow->setContentsMargins(0, 0, 0, 0);
    const auto add = [flow](QWidget *card) {
        card->setMinimumWidth(kTourReportFigureWidth);
        flow->addWidget(card);
    };
    add(tourStatCard(tourReportText(u"tong_booking"_s, u"Tổng booking"_s),
                     tourReportCount(member(_summary, "totalBookings")), AppColor::primary,
                     kTourReportBook));
    add(tourStatCard(tourReportText(u"doanh_thu"_s, u"Doanh thu"_s),
                     formatMoney(member(_summary, "totalRevenue")), AppColor::success,
                     kTourReportMoney));
    // The rate is not scaled here: the percent sign is put straight after the number, so the
    // answer has to carry 12.5 and not 0.125 for twelve and a half percent.
    add(tourStatCard(tourReportText(u"ty_le_huy"_s, u"Tỷ lệ hủy"_s),
                     realText(asDouble(member(_summary, "cancellationRate"))) + u'%',
                     AppColor::danger, kTourReportCancel));
    return figures;
}

// Draws from two sources: the status table follows the date range, while the tour and month tables
// follow the year. Changing only the dates therefore leaves the last two on the same year.
QWidget *TourReportsPage::_tables()
{
    const QString count = tourReportText(u"so_luong"_s, u"Số lượng"_s);
    const QString total = tourReportText(u"tong_tien"_s, u"Tổng tiền"_s);
    QList<WebRow> statuses;
    for (const json::object &s : asList(member(_summary, "byStatus")))
        statuses.append({asStr(member(s, "booking_status")), tourReportCount(member(s, "count")),
                         formatMoney(member(s, "total"))});
    QList<WebRow> tours;
    for (const json::object &s : asList(member(_revenue, "byTour")))
        tours.append({asStr(member(s, "tour_name")), tourReportCount(member(s, "count")),
                      formatMoney(member(s, "total"))});
    QList<WebRow> months;
    const QString month = tourReportText(u"thang"_s, u"Tháng"_s);
    // The month's label joins the word and the number, so 3 gives "Tháng 3". The number goes
    // through the count helper, which turns an unreadable month into 0.
    for (const json::object &s : asList(member(_revenue, "monthly")))
        months.append({month + u' ' + tourReportCount(member(s, "month")),
                       tourReportCount(member(s, "count")), formatMoney(member(s, "total"))});

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // The two tables share the width equally through their stretch of 1. Aligned to the top, the
    // shorter card keeps its own height rather than growing to match its neighbour.
    auto *pair = new QHBoxLayout;
    pair->setSpacing(16);
    pair->addWidget(
        tourReportTable(
            u"tourReportStatus"_s, tourReportText(u"theo_trang_thai"_s, u"Theo trạng thái"_s),
            {{t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), 2}, {count, 1}, {total, 2}},
            std::move(statuses)),
        1, Qt::AlignTop);
    pair->addWidget(
        tourReportTable(
            u"tourReportTours"_s, tourReportText(u"top_tour"_s, u"Top tour trong năm"_s),
            {{tourReportText(u"tour"_s, u"Tour"_s), 3}, {count, 1}, {total, 2}}, std::move(tours)),
        1, Qt::AlignTop);
    column->addLayout(pair);
    column->addWidget(tourReportTable(
        u"tourReportMonths"_s, tourReportText(u"doanh_thu_thang"_s, u"Doanh thu theo tháng"_s),
        {{month, 1}, {count, 1}, {total, 2}}, std::move(months)));
    return body;
}
