#pragma once

// The support desk: seven tabs (dashboard, tickets, departments, priorities, statuses,
// services, predefined replies) over one TicketRepository. The page owns every tab's data and
// loads a tab's data the first time the tab is shown; a failed load shows in the red line
// under the tab bar, a failed action as the plain notice.
//
//   new TicketPage(ctx, u"admin/ticket/tickets"_s, repos.ticket, 1);

#include "core/async.h"
#include "tenant/module_context.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LazyTabFrame;
class TicketRepository;

// What `_deleteLookup` deletes.
enum class TicketLookupKind { Departments, Priorities, Statuses, Services };

class TicketPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTabCount = 7;

    TicketPage(ModuleContext ctx, QString key, TicketRepository &repo, int initialTab = 0,
               QWidget *parent = nullptr);
    ~TicketPage() override;

    LazyTabFrame *frame() const { return _frame; }

private:
    using Object = boost::json::object;
    using Rows = QList<boost::json::object>;

    // One piece of the page's data; only the newest load's answer is stored.
    template<typename T>
    struct Slot {
        std::optional<T> value;
        quint64 seq = 0;
    };

    // ---- Frame and dashboard (ticket_page.cpp) ----
    void _loadTab(int index);
    void _redraw(int tab);
    QCoro::Task<> _run(QCoro::Task<> load);
    void _start(QCoro::Task<> load);
    void _toast(const QString &text);
    void _apiErr(const QString &message);
    // The refusal of a dialog's save, shown as _apiErr while the page stands.
    std::function<void(const QString &)> _refusedNotice();
    // Runs a write; false when it was refused (its notice is on screen) or the page closed.
    QCoro::Task<bool> _write(QCoro::Task<> write);
    // The "Xóa" question with "Hủy" and "Xóa"; true for yes while the page stands.
    QCoro::Task<bool> _askDelete(QString message);
    // Drops the data of `tab`, shows its loading text and loads it again.
    void _reload(int tab);
    void _loadDashboard();
    void _loadTickets();
    void _loadDepartments();
    void _loadPriorities();
    void _loadStatuses();
    void _loadServices();
    void _loadPredefined();
    QCoro::Task<> _fetchDashboard();
    QCoro::Task<> _fetchTickets();
    QCoro::Task<> _fetchDepartments();
    QCoro::Task<> _fetchRows(int kind);
    Slot<Rows> &_rowsSlot(int kind);
    QWidget *_dashTab();
    QWidget *_stat(const QString &label, const QString &value);

    // ---- Ticket list (ticket_list_tab.cpp) ----
    QWidget *_ticketsTab();
    QWidget *_ticketFilters();
    void _changeList();
    QCoro::Task<> _deleteTicket(Object row);
    bool _canCreate() const;

    // ---- Conversation (ticket_sheet_open.cpp) ----
    QCoro::Task<> _openTicket(qint64 id);

    // ---- Form (ticket_form.cpp) ----
    QCoro::Task<> _ticketDialog();

    // ---- Departments (ticket_departments_tab.cpp) ----
    QWidget *_deptTab();
    QCoro::Task<> _deptDialog(std::optional<Object> department);
    QCoro::Task<> _deptStaffDialog(Object department, Rows staff);
    QCoro::Task<> _deleteLookup(Object row, TicketLookupKind kind);

    // ---- Priorities, statuses, services (ticket_lookups_tab.cpp) ----
    QWidget *_lookupTab(int kind);
    QCoro::Task<> _lookupDialog(int kind, std::optional<Object> row);
    QCoro::Task<> _toggleClosed(Object status);
    bool _canKind(int kind) const;

    // ---- Predefined replies (ticket_predefined_tab.cpp) ----
    QWidget *_predefinedTab();
    QCoro::Task<> _predefinedDialog(std::optional<Object> reply);
    QCoro::Task<> _deletePredefined(Object reply);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    TicketRepository *_repo;
    LazyTabFrame *_frame = nullptr;

    Slot<Object> _dashboard;
    Slot<Object> _tickets;
    Slot<Object> _departmentsAnswer;
    Slot<Rows> _departments;
    Slot<Rows> _priorities;
    Slot<Rows> _statuses;
    Slot<Rows> _services;
    Slot<Rows> _predefined;

    qint64 _statusFilter = 0;
    qint64 _departmentFilter = 0;
    QString _search;
    qint64 _page = 1;
    bool _toggling = false;
};
