#include "modules/ticket/ticket_page.h"

#include "core/api_client.h"
#include "core/app_theme.h"
#include "core/flow_layout.h"
#include "core/json_utils.h"
#include "core/lazy_tabs.h"
#include "core/page_header.h"
#include "core/plain_notice.h"
#include "core/question_dialog.h"
#include "core/web_badge.h"
#include "core/web_card.h"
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
    auto *title = ticketLabel(u'#' + asStr(member(r, "id")) + u' ' + asStr(member(r, "subject")),
                              14, {}, true);
    title->setWordWrap(true);
    texts->addWidget(title);
    auto *sub =
        ticketLabel(asStr(member(r, "name")) + u" · "_s + asStr(member(r, "department_name")), 12,
                    AppColor::secondary);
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

TicketPage::TicketPage(ModuleContext ctx, QString key, TicketRepository &repo, int initialTab,
                       QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
    setObjectName(u"ticketPage"_s);
    const auto present = [](const auto &slot) {
        return [&slot] { return slot.value.has_value(); };
    };
    QList<LazyTab> tabs{
        {ticketText(u"ticket.tab_dashboard"_s, u"Dashboard"_s), present(_dashboard),
         [this] { _loadDashboard(); }, [this] { return _dashTab(); }},
        {ticketText(u"ticket.tab_tickets"_s, u"Tickets"_s), present(_tickets),
         [this] { _loadTickets(); }, [this] { return _ticketsTab(); }},
        {ticketText(u"ticket.tab_departments"_s, u"Phòng ban"_s), present(_departments),
         [this] { _loadDepartments(); }, [this] { return _deptTab(); }},
        {ticketText(u"ticket.tab_priorities"_s, u"Mức ưu tiên"_s), present(_priorities),
         [this] { _loadPriorities(); }, [this] { return _lookupTab(3); }},
        {ticketText(u"ticket.tab_statuses"_s, u"Trạng thái"_s), present(_statuses),
         [this] { _loadStatuses(); }, [this] { return _lookupTab(4); }},
        {ticketText(u"ticket.tab_services"_s, u"Dịch vụ"_s), present(_services),
         [this] { _loadServices(); }, [this] { return _lookupTab(5); }},
        {ticketText(u"ticket.tab_predefined"_s, u"Trả lời sẵn có"_s), present(_predefined),
         [this] { _loadPredefined(); }, [this] { return _predefinedTab(); }},
    };
    _frame = new LazyTabFrame(std::move(tabs), initialTab, {.clampFirst = true});
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *header = new PageHeader(ticketText(u"ticket.title"_s, u"Hỗ trợ"_s));
    header->setInset(true);
    outer->addWidget(header);
    outer->addWidget(_frame);
    _frame->start();
}

TicketPage::~TicketPage()
{
    _life.end();
}

void TicketPage::_loadTab(int index)
{
    _frame->loadTab(index);
}

void TicketPage::_redraw(int tab)
{
    if (_frame->current() == tab)
        _frame->redraw();
}

QCoro::Task<> TicketPage::_run(QCoro::Task<> load)
{
    auto alive = _life.watch();
    try {
        co_await std::move(load);
    } catch (const ApiException &e) {
        if (!alive.expired())
            _frame->setError(e.message());
    }
}

// An unreadable answer is an ApiException as well: _run shows it in the error line.
void TicketPage::_start(QCoro::Task<> load)
{
    runDetached(_run(std::move(load)), {}, &_life);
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

std::function<void(const QString &)> TicketPage::_refusedNotice()
{
    return [this, life = _life.watch()](const QString &message) {
        if (!life.expired())
            _apiErr(message);
    };
}

QCoro::Task<bool> TicketPage::_write(QCoro::Task<> write)
{
    auto alive = _life.watch();
    try {
        co_await std::move(write);
    } catch (const ApiException &e) {
        if (!alive.expired())
            _apiErr(e.message());
        co_return false;
    }
    co_return !alive.expired();
}

QCoro::Task<bool> TicketPage::_askDelete(QString message)
{
    auto alive = _life.watch();
    const QString del = ticketText(u"common.xoa"_s, u"Xóa"_s);
    const bool yes =
        co_await askYesNo(this, del, message, del, ticketText(u"common.huy"_s, u"Hủy"_s));
    co_return yes && !alive.expired();
}

void TicketPage::_reload(int tab)
{
    switch (tab) {
    case 0:
        _dashboard.value.reset();
        _redraw(0);
        _loadDashboard();
        break;
    case 1:
        _tickets.value.reset();
        _redraw(1);
        _loadTickets();
        break;
    case 2:
        _departments.value.reset();
        _redraw(2);
        _loadDepartments();
        break;
    default:
        _rowsSlot(tab).value.reset();
        _redraw(tab);
        _start(_fetchRows(tab));
        break;
    }
}

void TicketPage::_loadDashboard()
{
    _start(_fetchDashboard());
}

void TicketPage::_loadTickets()
{
    _start(_fetchTickets());
}

void TicketPage::_loadDepartments()
{
    _start(_fetchDepartments());
}

void TicketPage::_loadPriorities()
{
    _start(_fetchRows(3));
}

void TicketPage::_loadStatuses()
{
    _start(_fetchRows(4));
}

void TicketPage::_loadServices()
{
    _start(_fetchRows(5));
}

void TicketPage::_loadPredefined()
{
    _start(_fetchRows(6));
}

QCoro::Task<> TicketPage::_fetchDashboard()
{
    auto alive = _life.watch();
    const quint64 seq = ++_dashboard.seq;
    json::object answer = co_await _repo->dashboard();
    if (alive.expired() || seq != _dashboard.seq)
        co_return;
    _dashboard.value = std::move(answer);
    _redraw(0);
}

QCoro::Task<> TicketPage::_fetchTickets()
{
    auto alive = _life.watch();
    const quint64 seq = ++_tickets.seq;
    const QString search = _search.trimmed();
    json::object answer = co_await _repo->tickets(
        _page, _statusFilter >= 1 ? std::optional<qint64>(_statusFilter) : std::nullopt,
        _departmentFilter >= 1 ? std::optional<qint64>(_departmentFilter) : std::nullopt, search);
    if (alive.expired() || seq != _tickets.seq)
        co_return;
    _tickets.value = std::move(answer);
    _redraw(1);
}

QCoro::Task<> TicketPage::_fetchDepartments()
{
    auto alive = _life.watch();
    const quint64 seq = ++_departmentsAnswer.seq;
    json::object answer = co_await _repo->departments();
    if (alive.expired() || seq != _departmentsAnswer.seq)
        co_return;
    _departments.value = asList(member(answer, "departments"));
    _departmentsAnswer.value = std::move(answer);
    _redraw(2);
}

TicketPage::Slot<TicketPage::Rows> &TicketPage::_rowsSlot(int kind)
{
    switch (kind) {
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

QCoro::Task<> TicketPage::_fetchRows(int kind)
{
    auto alive = _life.watch();
    const quint64 seq = ++_rowsSlot(kind).seq;
    QCoro::Task<Rows> request = kind == 3   ? _repo->priorities()
                                : kind == 4 ? _repo->statuses()
                                : kind == 5 ? _repo->services()
                                            : _repo->predefinedReplies();
    Rows rows = co_await std::move(request);
    if (alive.expired() || seq != _rowsSlot(kind).seq)
        co_return;
    _rowsSlot(kind).value = std::move(rows);
    _redraw(kind);
}

QWidget *TicketPage::_stat(const QString &label, const QString &value)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(ticketLabel(label, 12, AppColor::secondary));
    auto *number = ticketLabel(value, 22, {}, true);
    number->setObjectName(u"statValue"_s);
    column->addWidget(number);
    auto *card = new WebCard(box, {.accent = AppColor::primary});
    card->setFixedWidth(170);
    card->setAccessibleName(label + u": "_s + value);
    return card;
}

QWidget *TicketPage::_dashTab()
{
    const json::object &d = *_dashboard.value;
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
    if (!url.isEmpty()) {
        auto *address = ticketLabel(url, 14);
        address->setObjectName(u"publicUrl"_s);
        address->setWordWrap(true);
        address->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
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
