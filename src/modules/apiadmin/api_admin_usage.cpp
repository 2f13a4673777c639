/*
 * Draws the usage dashboard and the request log from JSON answers. Both tabs share the same row
 * and column builders, told by one flag whether to include the IP address. The dashboard reads the
 * stored _dash and makes no request itself. The log goes through a list frame whose loader reads
 * the current filters, keeps the last answer in _logs and hands it back when the tab is built
 * again. The filter values live in the page, not in the widgets, so they survive a rebuild.
 */
#include "modules/apiadmin/api_admin_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/lazy_tabs.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/pagination_bar.h"
#include "core/kit/small_box.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/apiadmin/api_admin_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

namespace ApiUsageGlyph {
// These code points lie in Unicode's private use area, so they show as icons only in the icon
// font.
inline constexpr char32_t key = 0xF084;
inline constexpr char32_t today = 0xF783;
inline constexpr char32_t bolt = 0xF0E7;
inline constexpr char32_t errorOutline = 0xF06A;
} // namespace ApiUsageGlyph

const QColor kApiUsageBlue = AppColor::primary;
const QColor kApiUsageCyan = AppColor::info;
const QColor kApiUsageGreen = AppColor::success;
const QColor kApiUsageAmber = AppColor::warning;
const QColor kApiUsageRed = AppColor::danger;
const QColor kApiUsageGrey = AppColor::secondary;

// A figure in its text form, 0 when missing.
QString apiUsageFigure(const json::object &d, std::string_view key)
{
    // Null is the one case replaced by "0"; other values keep their own text form, so a figure of
    // 12 gives "12".
    const json::value &v = member(d, key);
    return v.is_null() ? u"0"_s : asStr(v);
}

QList<json::object> apiUsageRows(const json::value &v)
{
    // Anything but an array counts as no rows, so the table shows its empty text.
    return v.is_array() ? asList(v) : QList<json::object>();
}

// Takes over the badge: its text and colour are copied into the cell and the widget is deleted.
// Pass a badge made for this call and do not use it afterwards. This lets the tables share the
// colour rules of the badge builders without keeping a widget for each cell.
WebCell apiUsageBadgeCell(WebBadge *badge)
{
    WebCell cell = WebCell::badge(badge->text(), badge->badgeStyle().color);
    delete badge;
    return cell;
}

// `withIp` must be the same here as in apiUsageCallCols(), or the cells after the token name would
// stand under the wrong headings. With it a row has seven cells, without it six.
QList<WebRow> apiUsageCallRows(const QList<json::object> &calls, bool withIp)
{
    QList<WebRow> rows;
    rows.reserve(calls.size());
    for (const json::object &c : calls) {
        WebRow row;
        row << apiUsageBadgeCell(ApiAdminPage::_methodBadge(asStr(member(c, "method"))));
        row << WebCell::widget(new ElidedLabel(asStr(member(c, "path"))));
        row << apiUsageBadgeCell(ApiAdminPage::_statusBadge(asStr(member(c, "status_code"))));
        row << WebCell(asStr(member(c, "token_name")));
        if (withIp)
            row << WebCell(asStr(member(c, "ip_address")));
        // A missing duration reads "0 ms".
        row << WebCell(apiUsageFigure(c, "duration_ms") + u" ms"_s);
        row << WebCell(asStr(member(c, "created_at")));
        rows << row;
    }
    return rows;
}

// Gives the headings in the order in which apiUsageCallRows() adds its cells; change the two
// together.
QList<WebCol> apiUsageCallCols(bool withIp)
{
    QList<WebCol> cols{{t(u"admin.app.apiadmin.col_method"_s, u"Method"_s), 1},
                       {t(u"admin.app.apiadmin.col_path"_s, u"Path"_s), 3},
                       {t(u"admin.app.apiadmin.col_http_status"_s, u"Status"_s), 1},
                       {t(u"admin.app.apiadmin.col_token"_s, u"Token"_s), 1}};
    if (withIp)
        cols.append(WebCol{t(u"admin.app.apiadmin.col_ip"_s, u"IP"_s), 1});
    cols.append(WebCol{t(u"admin.app.apiadmin.col_duration"_s, u"Duration"_s), 1});
    cols.append(WebCol{t(u"admin.app.apiadmin.col_date"_s, u"Ngày"_s), 2});
    return cols;
}

// One page of the request log as the list frame pages it: the answer gives only "lastPage", so
// each page counts as holding the rows it has.
ListPage apiLogPage(const json::object &answer, qint64 page)
{
    ListPage shown;
    shown.rows = apiUsageRows(member(answer, "data"));
    shown.page = page;
    // At least 1, so that an empty page does not give a page size of zero.
    shown.perPage = std::max<qint64>(shown.rows.size(), 1);
    // Bounded first, as the pager bounds its count: the product cannot overflow.
    const qint64 lastPage =
        std::clamp<qint64>(asInt(member(answer, "lastPage")).value_or(1), 1, kMaxPageCount);
    // Chosen so that total divided by page size gives the last page again: 20 rows and lastPage 5
    // make 100, and 100 / 20 is 5. A short last page of 7 rows makes 35, and 35 / 7 is still 5.
    // The total is therefore good for counting pages, not for telling how many log entries exist.
    shown.total = lastPage * shown.perPage;
    return shown;
}

// The log page the filters name; the kept page when `useKept` (the tab shown again).
QCoro::Task<ListPage>
apiLogRows(ApiAdminRepository *repo,
           std::shared_ptr<std::optional<std::pair<qint64, json::object>>> kept, bool useKept,
           QString method, QString search, qint64 page)
{
    // The kept answer comes back under its own page number, and the `page` argument is not looked
    // at. With nothing kept yet, the first load asks the server like the others.
    if (useKept && kept->has_value())
        co_return apiLogPage((*kept)->second, (*kept)->first);
    // The store is written after the answer has arrived, so a failed request leaves the previously
    // kept page in place.
    json::object answer = co_await repo->logs(std::move(method), page, std::move(search));
    *kept = std::pair{page, answer};
    co_return apiLogPage(answer, page);
}

// Hands out two things: `column` receives the inner layout to fill, and the return value is the
// outer widget to place in the page.
QWidget *apiUsageColumn(QVBoxLayout *&column)
{
    auto *content = new QWidget;
    column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    return pageScroll(content);
}

} // namespace

WebBadge *ApiAdminPage::_methodBadge(const QString &method)
{
    // Red is the starting colour, so DELETE has it and so does any method not matched below. The
    // comparison is case-sensitive: "get" would be red.
    QColor color = kApiUsageRed;
    if (method == u"GET"_s)
        color = kApiUsageCyan;
    else if (method == u"POST"_s)
        color = kApiUsageGreen;
    else if (method == u"PUT"_s || method == u"PATCH"_s)
        color = kApiUsageAmber;
    auto *badge = new WebBadge(method, color);
    badge->setObjectName(u"methodBadge"_s);
    return badge;
}

WebBadge *ApiAdminPage::_statusBadge(const QString &code)
{
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    // Text that is not a number counts as 0 and ends up grey, while the badge still shows the code
    // as it was given.
    const int value = ok ? n : 0;
    QColor color = kApiUsageGrey;
    // The higher range is tested first because 503 also passes the test for 400. So 503 is red,
    // 404 amber and 204 green, while 302 and 100 keep the grey.
    if (value >= 500)
        color = kApiUsageRed;
    else if (value >= 400)
        color = kApiUsageAmber;
    else if (value >= 200 && value <= 299)
        color = kApiUsageGreen;
    auto *badge = new WebBadge(code, color);
    badge->setObjectName(u"statusBadge"_s);
    return badge;
}

QWidget *ApiAdminPage::_dashboardTab()
{
    // Needs a loaded dashboard, as an empty optional may not be dereferenced. The reference is
    // used during the build alone; the widgets receive texts made from it.
    const Object &d = *_dash;
    QVBoxLayout *column = nullptr;
    QWidget *tab = apiUsageColumn(column);

    auto *figures = new QWidget;
    figures->setObjectName(u"apiFigures"_s);
    auto *line = new QHBoxLayout(figures);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    // Each box gets the same stretch, so the figures share the width evenly. The accessible name
    // joins label and value, as in "Tokens: 3/5".
    const auto figure = [line](QColor color, const QString &value, const QString &label,
                               char32_t icon) {
        auto *box = new SmallBox(color, value, label, {.icon = icon});
        box->setObjectName(u"apiFigure"_s);
        box->setAccessibleName(label + u": "_s + value);
        line->addWidget(box, 1);
    };
    // Active over total: 3 active tokens of 5 read "3/5".
    figure(kApiUsageBlue,
           apiUsageFigure(d, "active_tokens") + u'/' + apiUsageFigure(d, "total_tokens"),
           t(u"admin.app.apiadmin.stat_tokens"_s, u"Tokens"_s), ApiUsageGlyph::key);
    figure(kApiUsageCyan, apiUsageFigure(d, "today_calls"),
           t(u"admin.app.apiadmin.stat_today"_s, u"Calls hôm nay"_s), ApiUsageGlyph::today);
    figure(kApiUsageGreen, apiUsageFigure(d, "avg_duration"),
           t(u"admin.app.apiadmin.stat_avg"_s, u"Thời gian TB (ms)"_s), ApiUsageGlyph::bolt);
    figure(kApiUsageRed, apiUsageFigure(d, "error_count"),
           t(u"admin.app.apiadmin.stat_errors"_s, u"Lỗi"_s), ApiUsageGlyph::errorOutline);
    column->addWidget(figures);

    // Both calls pass false, which leaves the IP address out of headings and rows alike.
    auto *table = new WebTable(
        apiUsageCallCols(false), apiUsageCallRows(apiUsageRows(member(d, "recent_calls")), false),
        {.emptyText = t(u"admin.app.apiadmin.no_logs"_s, u"Chưa có log nào."_s)});
    table->setObjectName(u"recentCallsTable"_s);
    column->addWidget(
        new WebCard(table, {.title = t(u"admin.app.apiadmin.recent_calls"_s, u"Calls gần đây"_s),
                            .accent = AppColor::primary}));
    column->addStretch(1);
    return tab;
}

QWidget *ApiAdminPage::_logsTab()
{
    QVBoxLayout *column = nullptr;
    QWidget *tab = apiUsageColumn(column);

    auto *filters = new QWidget;
    filters->setObjectName(u"logFilters"_s);
    auto *line = new QHBoxLayout(filters);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    const QString allLabel = t(u"admin.app.apiadmin.all_methods"_s, u"Tất cả method"_s);
    FormDropdown<QString>::Options methods;
    for (const QString &m : {u"GET"_s, u"POST"_s, u"PUT"_s, u"PATCH"_s, u"DELETE"_s})
        methods.append({m, m});
    // An empty _method stands for no filter: it becomes nullopt here so that the "all" label
    // shows, and the handler turns nullopt back into an empty text.
    auto *method = formDropdown<QString>(
        _method.isEmpty() ? std::nullopt : std::optional<QString>(_method), methods,
        [this](std::optional<QString> v) {
            // Stored before the restart, since the loader reads _method when it is called. A
            // choice here takes effect at once, unlike typed search text.
            _method = v.value_or(QString());
            if (_logList)
                _logList->restart();
        },
        {.emptyLabel = allLabel});
    method->setObjectName(u"logMethod"_s);
    method->setAccessibleName(t(u"admin.app.apiadmin.col_method"_s, u"Method"_s));
    method->setFixedWidth(170);
    line->addWidget(method);

    auto *search = new QLineEdit(_searchText);
    _search = search;
    search->setObjectName(u"logSearch"_s);
    const QString hint = t(u"admin.app.apiadmin.search_hint"_s, u"Tìm path hoặc token…"_s);
    search->setPlaceholderText(hint);
    search->setAccessibleName(hint);
    // Typing only records the text and sends nothing; the search runs on Enter or on the button.
    connect(search, &QLineEdit::textChanged, this,
            [this](const QString &text) { _searchText = text; });
    // One handler for Enter and the button. The list pointer is tested because the list is made
    // further down and may have been deleted since.
    const auto find = [this] {
        if (_logList)
            _logList->restart();
    };
    connect(search, &QLineEdit::returnPressed, this, find);
    line->addWidget(search, 1);
    const QString findLabel = t(u"admin.app.common.tim"_s, u"Tìm"_s);
    auto *findButton = new WebButton(findLabel, find, {.icon = Glyph::magnifyingGlass});
    findButton->setObjectName(u"logFind"_s);
    findButton->setAccessibleName(findLabel);
    line->addWidget(findButton);
    column->addWidget(filters);

    // The first load of a tab shown again shows the page it showed.
    auto first = std::make_shared<bool>(true);
    _logList = new ListFrame(
        [this, first](qint64 page) {
            // std::exchange gives true to the first call and false to later ones, so a page turn
            // or a new filter reaches the server. The flag is shared so that copies of this
            // callback see the same value. The text is trimmed here and not in _searchText, which
            // keeps the box as the user typed it.
            return apiLogRows(_repo, _logs, std::exchange(*first, false), _method,
                              _searchText.trimmed(), page);
        },
        [](const ListPage &shown) {
            auto *table = new WebTable(
                apiUsageCallCols(true), apiUsageCallRows(shown.rows, true),
                {.emptyText = t(u"admin.app.apiadmin.no_logs"_s, u"Chưa có log nào."_s)});
            table->setObjectName(u"logsTable"_s);
            return table;
        },
        {.pager = ListPager::chevrons, .card = WebCardOptions{.accent = AppColor::primary}});
    column->addWidget(_logList);
    // Opens at the kept page's number, so that the frame and the answer from _logs agree: with
    // page 3 kept, the frame asks for 3 and gets it without a request.
    if (_logs->has_value())
        _logList->goToPage((*_logs)->first);
    else
        _logList->reload();
    column->addStretch(1);
    return tab;
}
