/*
 * Puts the ticket page together: one dashboard tab and six list tabs inside a lazy tab frame, with
 * the helpers they share. The constructor creates the list frames once and keeps them for the
 * page's life, while the tab content around them can be rebuilt. Each frame gets a fetch step that
 * turns the repository's answer into a ListPage and a table step that draws it; some also store
 * their answer for the ticket form. Network work runs in coroutines that watch _life, which the
 * destructor ends, so a late answer does not touch a destroyed page.
 */
#include "modules/ticket/ticket_page.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/lazy_tabs.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "core/kit/plain_notice.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_card.h"
#include "modules/ticket/ticket_repository.h"
#include "modules/ticket/ticket_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A counter's value: its text form, 0 when missing.
QString dashCounter(const json::object &stats, std::string_view key)
{
    // A null value is shown as 0, so an empty stats object gives a row of zeros instead of blank
    // cards.
    const json::value &v = member(stats, key);
    return v.is_null() ? u"0"_s : asStr(v);
}

QWidget *dashRecentRow(const json::object &r)
{
    auto *row = new QWidget;
    row->setObjectName(u"recentTicket"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title =
        kitLabel(u'#' + asStr(member(r, "id")) + u' ' + asStr(member(r, "subject")), 14, {}, true);
    title->setWordWrap(true);
    texts->addWidget(title);
    auto *sub = kitLabel(asStr(member(r, "name")) + u" · "_s + asStr(member(r, "department_name")),
                         12, AppColor::secondary);
    sub->setWordWrap(true);
    texts->addWidget(sub);
    line->addLayout(texts, 1);
    auto *badge = new WebBadge(asStr(member(r, "status_name")),
                               ticketColor(asStr(member(r, "status_color"))));
    badge->setObjectName(u"recentStatus"_s);
    line->addWidget(badge, 0, Qt::AlignVCenter);
    return row;
}

} // namespace

// Keeps a plain pointer to repo without owning it, so the repository must outlive the page and the
// dialogs that copy this pointer. The callbacks made here read _statuses and _tickets only when
// they run, which is why they may be created before those members are set.
TicketPage::TicketPage(ModuleContext ctx, QString key, TicketRepository &repo, int initialTab,
                       QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      // Its one-click writes are the status list's closed switches.
      _actions(new ActionRunner(
          this, [this] { return _statuses->load(); }, [this](const QString &m) { _apiErr(m); }))
{
    setObjectName(u"ticketPage"_s);
    // Reads the search term and both filters at fetch time, so changing a member and restarting
    // the list is enough. A filter of 0 is passed as no value, a filter of 3 as 3.
    _tickets = _listFrame(
        [this](qint64 page) {
            const QString search = _tickets->term();
            return readAs<Object>(
                _repo->tickets(
                    page, _statusFilter >= 1 ? std::optional<qint64>(_statusFilter) : std::nullopt,
                    _departmentFilter >= 1 ? std::optional<qint64>(_departmentFilter)
                                           : std::nullopt,
                    search),
                [page](Object answer) {
                    // The rows must be taken out first, as the next line moves the answer away.
                    // The answer travels with the page because the table reads lastPage from it
                    // and the filter boxes read statuses and departments.
                    Rows rows = asList(member(answer, "data"));
                    ListPage shown = wholeList(std::move(rows), std::move(answer));
                    shown.page = page;
                    return shown;
                });
        },
        [this](const ListPage &shown) { return _ticketsTable(shown); });
    _tickets->setOnLoaded([this](const ListPage &shown) { _fillFilters(shown); });
    _departments = _listFrame(
        [this](qint64) {
            return readAs<Object>(_repo->departments(), [](Object answer) {
                Rows rows = asList(member(answer, "departments"));
                return wholeList(std::move(rows), std::move(answer));
            });
        },
        [this](const ListPage &shown) { return _deptTable(shown); });
    // Stores the full answer, since the ticket form reads the staff list from it, not the
    // departments alone.
    _departments->setOnLoaded([this](const ListPage &shown) { _knownDepartments = shown.answer; });
    // Makes the frame for one lookup kind. These lists come whole, so the page number is ignored.
    const auto lookupList = [this](int kind) {
        return _listFrame(
            [this, kind](qint64) {
                return readAs<Rows>(_lookupRows(kind),
                                    [](Rows rows) { return wholeList(std::move(rows)); });
            },
            [this, kind](const ListPage &shown) { return _lookupTable(kind, shown.rows); });
    };
    _priorities = lookupList(3);
    _priorities->setOnLoaded([this](const ListPage &shown) { _knownPriorities = shown.rows; });
    // No copy is stored here: the ticket form has no status field, and the status filter takes its
    // choices from the ticket list's answer.
    _statuses = lookupList(4);
    _services = lookupList(5);
    _services->setOnLoaded([this](const ListPage &shown) { _knownServices = shown.rows; });
    _predefined = _listFrame(
        [this](qint64) {
            return readAs<Rows>(_repo->predefinedReplies(),
                                [](Rows rows) { return wholeList(std::move(rows)); });
        },
        [this](const ListPage &shown) { return _predefinedTable(shown.rows); });

    // Ties a tab to the list with the same index, so that a redraw asked for by that list reaches
    // the right tab.
    const auto listTab = [this](QString label, int index, std::function<QWidget *()> build) {
        return listFrameTab(
            std::move(label), _list(index), [this, index] { _redraw(index); }, std::move(build));
    };
    // The position in this list is the tab number. It has to match the indexes passed to listTab,
    // the cases in _list() and the 0 that _fetchDashboard redraws.
    QList<LazyTab> tabs{
        {ticketText(u"ticket.tab_dashboard"_s, u"Dashboard"_s),
         [this] { return _dashboard.has_value(); }, [this] { _loadDashboard(); },
         [this] { return _dashTab(); }},
        listTab(ticketText(u"ticket.tab_tickets"_s, u"Tickets"_s), 1,
                [this] { return _ticketsTab(); }),
        listTab(ticketText(u"ticket.tab_departments"_s, u"Phòng ban"_s), 2,
                [this] { return _deptTab(); }),
        listTab(ticketText(u"ticket.tab_priorities"_s, u"Mức ưu tiên"_s), 3,
                [this] { return _lookupTab(3); }),
        listTab(ticketText(u"ticket.tab_statuses"_s, u"Trạng thái"_s), 4,
                [this] { return _lookupTab(4); }),
        listTab(ticketText(u"ticket.tab_services"_s, u"Dịch vụ"_s), 5,
                [this] { return _lookupTab(5); }),
        listTab(ticketText(u"ticket.tab_predefined"_s, u"Trả lời sẵn có"_s), 6,
                [this] { return _predefinedTab(); }),
    };
    _frame = new LazyTabFrame(std::move(tabs), initialTab, {.clampFirst = true});
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *header = new PageHeader(ticketText(u"ticket.title"_s, u"Hỗ trợ"_s));
    header->setInset(true);
    outer->addWidget(header);
    outer->addWidget(_frame);
    // Comes last, because starting a tab can call back into the lists and _frame, which must be
    // set by then.
    _frame->start();
}

// This body runs before the members and child widgets are destroyed. Ending _life here makes
// waiting coroutines and notice callbacks see an expired page while tearing down goes on.
TicketPage::~TicketPage()
{
    _life.end();
}

// Skips a tab that is not in front, so an answer arriving late does not rebuild the tab the user
// has moved to.
void TicketPage::_redraw(int tab)
{
    if (_frame->current() == tab)
        _frame->redraw();
}

void TicketPage::_toast(const QString &text)
{
    if (_life.alive())
        showPlainNotice(this, text);
}

void TicketPage::_apiErr(const QString &message)
{
    _toast(message);
}

// The save dialogs are created with the window as parent, not this page, so their callback may run
// after the page is gone. The watch is therefore tested before this is used.
std::function<void(const QString &)> TicketPage::_refusedNotice()
{
    return [this, life = _life.watch()](const QString &message) {
        if (!life.expired())
            _apiErr(message);
    };
}

void TicketPage::_loadDashboard()
{
    _frame->run(_fetchDashboard());
}

// Has no catch of its own: a failed request leaves _dashboard as it was and the exception goes to
// the frame that runs the task.
QCoro::Task<> TicketPage::_fetchDashboard()
{
    auto alive = _life.watch();
    json::object answer = co_await _repo->dashboard();
    if (alive.expired())
        co_return;
    _dashboard = std::move(answer);
    _redraw(0);
}

ListFrame *TicketPage::_listFrame(std::function<QCoro::Task<ListPage>(qint64 page)> fetch,
                                  std::function<QWidget *(const ListPage &)> table)
{
    auto *list = new ListFrame(std::move(fetch), std::move(table),
                               {.card = WebCardOptions{.accent = AppColor::primary}}, this);
    // The frame is a child of the page but in no layout yet. Unless hidden, it would appear in the
    // page's corner until a tab takes it in.
    list->hide();
    return list;
}

// Stacks an optional widget over the list; above may be null, as when the user has no permission
// to add. ticketTabColumn sets column through its reference, so it must be called before column is
// used.
QWidget *TicketPage::_listTab(QWidget *above, ListFrame *list, int spacing)
{
    QVBoxLayout *column = nullptr;
    QWidget *tab = ticketTabColumn(column);
    column->setSpacing(spacing);
    if (above)
        column->addWidget(above);
    column->addWidget(keptInTab(list, this));
    column->addStretch(1);
    return tab;
}

// Maps a tab number to its list. Tab 0 has none and would end in the default branch, so the
// dashboard's index must not be passed.
ListFrame *TicketPage::_list(int tab) const
{
    switch (tab) {
    case 1:
        return _tickets;
    case 2:
        return _departments;
    case 3:
        return _priorities;
    case 4:
        return _statuses;
    case 5:
        return _services;
    default:
        return _predefined;
    }
}

// The shared delete step for a list row: it adds the button texts and hands the question, id and
// remove call to the list. The result tells the caller whether the row is gone.
QCoro::Task<bool> TicketPage::_deleteRow(int tab, QString question, std::optional<qint64> id,
                                         std::function<QCoro::Task<>(qint64)> remove)
{
    const QString del = ticketText(u"common.xoa"_s, u"Xóa"_s);
    ListDelete step{.question = std::move(question),
                    .id = id,
                    .remove = std::move(remove),
                    .title = del,
                    .yes = del,
                    .no = ticketText(u"common.huy"_s, u"Hủy"_s)};
    return _list(tab)->deleteAfterQuestion(std::move(step));
}

QWidget *TicketPage::_stat(const QString &label, const QString &value)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(kitLabel(label, 12, AppColor::secondary));
    auto *number = kitLabel(value, 22, {}, true);
    number->setObjectName(u"statValue"_s);
    column->addWidget(number);
    auto *card = new WebCard(box, {.accent = AppColor::primary});
    card->setFixedWidth(170);
    // Joins both labels for screen readers, for example "Open: 7", as the number alone would say
    // nothing.
    card->setAccessibleName(label + u": "_s + value);
    return card;
}

// Needs a loaded _dashboard, which it dereferences without a test; the tab's has_value check in
// the constructor stands for that.
QWidget *TicketPage::_dashTab()
{
    const json::object &d = *_dashboard;
    QVBoxLayout *column = nullptr;
    QWidget *tab = ticketTabColumn(column);
    const json::object stats = asMap(member(d, "stats"));

    auto *counters = new QWidget;
    counters->setObjectName(u"ticketStats"_s);
    auto *flow = new FlowLayout(12, 12, counters);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(
        _stat(ticketText(u"ticket.stat_total"_s, u"Tổng tickets"_s), dashCounter(stats, "total")));
    flow->addWidget(
        _stat(ticketText(u"ticket.stat_open"_s, u"Đang mở"_s), dashCounter(stats, "open_count")));
    flow->addWidget(_stat(ticketText(u"ticket.stat_unassigned"_s, u"Chưa phân công"_s),
                          dashCounter(stats, "unassigned")));
    flow->addWidget(
        _stat(ticketText(u"ticket.stat_closed"_s, u"Đã đóng"_s), dashCounter(stats, "closed")));
    column->addWidget(counters);

    const QString url = asStr(member(d, "public_url"));
    // Without an address the whole card is left out.
    if (!url.isEmpty()) {
        auto *address = kitLabel(url, 14);
        address->setObjectName(u"publicUrl"_s);
        address->setWordWrap(true);
        address->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // A label takes no focus by default, and selecting text with the keyboard needs it.
        address->setFocusPolicy(Qt::StrongFocus);
        address->setAccessibleName(url);
        column->addWidget(new WebCard(
            address, {.title = ticketText(u"ticket.public_url"_s, u"Public URL ticket"_s),
                      .accent = AppColor::primary}));
    }

    auto *recent = new QWidget;
    recent->setObjectName(u"recentTickets"_s);
    auto *rows = new QVBoxLayout(recent);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const json::object &r : asList(member(d, "recent_tickets")))
        rows->addWidget(dashRecentRow(r));
    column->addWidget(
        new WebCard(recent, {.title = ticketText(u"ticket.recent"_s, u"Tickets gần đây"_s),
                             .accent = AppColor::primary}));
    column->addStretch(1);
    return tab;
}
