/*
 * Shows the system log page by page, with filters by module and action. The _logList frame drives
 * the paging; _logsPage() turns one page number and the current filter texts into a request and
 * shapes the answer, and _logsTable() draws that result with its footer. The filter texts live in
 * _logModule and _logAction outside the input widgets, so they outlast a redraw. Typing alone
 * sends nothing: the filter button restarts the list, while the arrows ask it for a neighbouring
 * page.
 */
#include "modules/settings/settings_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/strict_json.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/settings/settings_repository.h"
#include "modules/settings/settings_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QColor kLogFilterColor = argb(0xFF00A0FD);

// Ties an input to its stored text: it starts with the stored value and writes each edit back, so
// a rebuilt field shows what was typed before. The text object is the receiver, so the connection
// ends when either side is destroyed.
QLineEdit *logFilterField(SettingsText *text, const QString &hint, const QString &name)
{
    auto *edit = new QLineEdit(text->text());
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    edit->setAccessibleName(hint);
    QObject::connect(edit, &QLineEdit::textChanged, text, &SettingsText::setText);
    return edit;
}

// A whole number of the answer; `fallback` when it is missing or not one.
qint64 logCount(const json::object &answer, std::string_view key, qint64 fallback)
{
    return asInt(member(answer, key)).value_or(fallback);
}

} // namespace

QString SettingsPage::_logTime(const json::value &createdAt)
{
    // The first 10 characters are the date and index 10 is a separator, so the time starts at
    // index 11. Five characters from there turn "08:30:12" into "08:30". A text of 10 characters
    // or fewer has no time part and is shown as a date alone.
    const QString text = asStr(createdAt);
    if (text.size() <= 10)
        return fmtDate(createdAt);
    return fmtDate(createdAt) + u' ' + text.mid(11, 5);
}

QCoro::Task<> SettingsPage::_loadLogs()
{
    auto alive = _life.watch();
    co_await _logList->load();
    // The flag is set after the load has finished and only if the page still exists, since _loaded
    // is one of its members.
    if (!alive.expired())
        _loaded[u"logs"_s] = true;
}

QCoro::Task<ListPage> SettingsPage::_logsPage(qint64 page)
{
    // Blank filters are left out instead of being sent empty: a module of " auth " with an action
    // of only spaces gives the single pair module=auth.
    SettingsRepository::Filters filters;
    const QString module = _logModule->text().trimmed();
    if (!module.isEmpty())
        filters.append(qMakePair(u"module"_s, module));
    const QString action = _logAction->text().trimmed();
    if (!action.isEmpty())
        filters.append(qMakePair(u"action"_s, action));
    // This is a plain function that returns the task, so the filters are read at the call and
    // later typing does not affect the request. The page number is captured by value because the
    // lambda runs when the answer arrives.
    return readAs<Object>(_repo->systemLogs(std::move(filters), page), [page](Object answer) {
        ListPage shown;
        shown.rows = strictList(member(answer, "logs"), "system logs");
        shown.total = logCount(answer, "total", 0);
        // The page is the one that was asked for, not a figure from the answer; the footer's
        // arrows count from it.
        shown.page = page;
        // Moved last, because the rows and the total above are read from the same object. The
        // answer goes along since the footer still needs its "total_pages".
        shown.answer = std::move(answer);
        return shown;
    });
}

QWidget *SettingsPage::_logFilters()
{
    auto *filters = new QWidget;
    auto *filterLine = new QHBoxLayout(filters);
    filterLine->setContentsMargins(0, 0, 0, 0);
    filterLine->setSpacing(8);
    filterLine->addWidget(
        logFilterField(_logModule, settingsText(u"admin.app.settings.filter_module"_s, u"Module"_s),
                       u"logModule"_s),
        1);
    filterLine->addWidget(
        logFilterField(_logAction,
                       settingsText(u"admin.app.settings.filter_action"_s, u"Hành động"_s),
                       u"logAction"_s),
        1);
    // The stored texts are already up to date when this is pressed, so restarting the list is
    // enough for the new filters to be used.
    auto *filter = new WebButton(settingsText(u"admin.app.common.loc"_s, u"Lọc"_s),
                                 [this] { _logList->restart(); }, {.color = kLogFilterColor});
    filter->setObjectName(u"logFilter"_s);
    filterLine->addWidget(filter);
    return filters;
}

QWidget *SettingsPage::_logsTab()
{
    return _listBody(_logList);
}

QWidget *SettingsPage::_logsTable(const ListPage &shown)
{
    auto *body = new QWidget;
    auto *card = new QVBoxLayout(body);
    card->setContentsMargins(0, 0, 0, 0);
    QList<WebRow> rows;
    for (const json::object &r : shown.rows) {
        // A null user name falls back to the user id, and a null description to the action code.
        // Only null triggers this: an empty string is shown as it is.
        const json::value &user = member(r, "user_name");
        const json::value &what = member(r, "description");
        rows << WebRow{WebCell(_logTime(member(r, "created_at"))),
                       WebCell(asStr(user.is_null() ? member(r, "user_id") : user)),
                       WebCell(asStr(member(r, "module"))),
                       WebCell(asStr(what.is_null() ? member(r, "action") : what))};
    }
    // The headers must stay in the order of the cells built above: time, user, module, action.
    auto *table = new WebTable(
        {{settingsText(u"admin.app.settings.log_time"_s, u"Thời gian"_s), 2},
         {settingsText(u"admin.app.settings.log_user"_s, u"Người dùng"_s), 2},
         {u"Module"_s, 2},
         {settingsText(u"admin.app.settings.log_action"_s, u"Hành động"_s), 4}},
        std::move(rows),
        {.emptyText = settingsText(u"admin.app.settings.no_logs"_s, u"Chưa có log."_s)});
    table->setObjectName(u"logTable"_s);
    card->addWidget(table);

    // The log's own footer: its count and page figures, then the arrows.
    const qint64 page = shown.page;
    // Without a usable page count this is 1, so on page 1 the next arrow has nowhere to go.
    const qint64 pages = logCount(shown.answer, "total_pages", 1);
    // The names must match the placeholders in the text: total 120, page 2 and pages 6 give "120
    // bản ghi — trang 2/6".
    TParams params;
    params.append(qMakePair(u"total"_s, json::value(shown.total)));
    params.append(qMakePair(u"page"_s, json::value(page)));
    params.append(qMakePair(u"pages"_s, json::value(pages)));
    auto *footer = new QWidget;
    auto *footLine = new QHBoxLayout(footer);
    footLine->setContentsMargins(0, 4, 0, 0);
    QLabel *count = kitLabel(
        t(u"admin.app.settings.log_total"_s, u"{total} bản ghi — trang {page}/{pages}"_s, params));
    count->setObjectName(u"logTotal"_s);
    footLine->addWidget(count, 1);
    // At either end the arrow gets a null handler in place of a page change. On page 3 of 3,
    // previous leads to page 2 and next has no handler; on page 1, previous has none.
    auto *previous = new WebButton(
        {},
        page > 1 ? std::function<void()>([this, page] { _logList->goToPage(page - 1); }) : nullptr,
        {.icon = Glyph::chevronLeft, .outlined = true});
    previous->setObjectName(u"logPrevious"_s);
    previous->setToolTip(settingsText(u"admin.app.common.trang_truoc"_s, u"Trang trước"_s));
    // The button shows only an icon and its label is empty, so the tooltip text also serves as its
    // accessible name.
    previous->setAccessibleName(previous->toolTip());
    auto *next = new WebButton(
        {},
        page < pages ? std::function<void()>([this, page] { _logList->goToPage(page + 1); })
                     : nullptr,
        {.icon = Glyph::chevronRight, .outlined = true});
    next->setObjectName(u"logNext"_s);
    next->setToolTip(settingsText(u"admin.app.common.trang_sau"_s, u"Trang sau"_s));
    next->setAccessibleName(next->toolTip());
    footLine->addWidget(previous);
    footLine->addWidget(next);
    card->addWidget(footer);
    return body;
}
