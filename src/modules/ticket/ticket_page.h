#pragma once

// The support desk: seven tabs (dashboard, tickets, departments, priorities, statuses,
// services, predefined replies) over one TicketRepository. A tab loads its data the first time
// it is shown. The dashboard is the page's own, its failed load shows in the red line under the
// tab bar; the other tabs are list frames that keep their rows across tab changes and show a
// failed load in their own card. A failed action is the plain notice.
//
//   new TicketPage(ctx, u"admin/ticket/tickets"_s, repos.ticket, 1);

#include "core/base/async.h"
#include "tenant/module_context.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class LazyTabFrame;
class ListFrame;
struct ListPage;
class QLineEdit;
class TicketRepository;
template<typename T>
class FormDropdown;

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

    // ---- Frame and dashboard (ticket_page.cpp) ----
    void _redraw(int tab);
    void _toast(const QString &text);
    void _apiErr(const QString &message);
    // The refusal of a dialog's save, shown as _apiErr while the page stands.
    std::function<void(const QString &)> _refusedNotice();
    void _loadDashboard();
    QCoro::Task<> _fetchDashboard();
    QWidget *_dashTab();
    QWidget *_stat(const QString &label, const QString &value);
    // A list tab's frame, which outlives the tab's content: switching tabs loads nothing again.
    ListFrame *_listFrame(std::function<QCoro::Task<ListPage>(qint64 page)> fetch,
                          std::function<QWidget *(const ListPage &)> table);
    // The tab of `list`, with `above` (an add button, the filters) over it.
    QWidget *_listTab(QWidget *above, ListFrame *list, int spacing = 12);
    // The list of tab `tab` (1 to 6).
    ListFrame *_list(int tab) const;
    // Deletes the row `id` of the list of `tab` after the question `question`; true when it
    // went.
    QCoro::Task<bool> _deleteRow(int tab, QString question, std::optional<qint64> id,
                                 std::function<QCoro::Task<>(qint64)> remove);

    // ---- Ticket list (ticket_list_tab.cpp) ----
    QWidget *_ticketsTab();
    QWidget *_ticketFilters();
    QWidget *_ticketsTable(const ListPage &shown);
    void _fillFilters(const ListPage &shown);
    QCoro::Task<> _deleteTicket(Object row);
    // The dashboard asks again when shown, the list loads its page again.
    void _ticketsChanged();
    bool _canCreate() const;

    // ---- Conversation (ticket_sheet_open.cpp) ----
    QCoro::Task<> _openTicket(qint64 id);

    // ---- Form (ticket_form.cpp) ----
    QCoro::Task<> _ticketDialog();

    // ---- Departments (ticket_departments_tab.cpp) ----
    QWidget *_deptTab();
    QWidget *_deptTable(const ListPage &shown);
    QCoro::Task<> _deptDialog(std::optional<Object> department);
    QCoro::Task<> _deptStaffDialog(Object department, Rows staff);

    // ---- Priorities, statuses, services (ticket_lookups_tab.cpp) ----
    QWidget *_lookupTab(int kind);
    QWidget *_lookupTable(int kind, const Rows &rows);
    QCoro::Task<Rows> _lookupRows(int kind);
    QCoro::Task<> _lookupDialog(int kind, std::optional<Object> row);
    QCoro::Task<> _deleteLookup(int kind, Object row);
    QCoro::Task<> _toggleClosed(Object status);
    bool _canKind(int kind) const;

    // ---- Predefined replies (ticket_predefined_tab.cpp) ----
    QWidget *_predefinedTab();
    QWidget *_predefinedTable(const Rows &replies);
    QCoro::Task<> _predefinedDialog(std::optional<Object> reply);
    QCoro::Task<> _deletePredefined(Object reply);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    TicketRepository *_repo;
    ActionRunner *_actions;
    LazyTabFrame *_frame = nullptr;

    std::optional<Object> _dashboard;
    ListFrame *_tickets = nullptr;
    ListFrame *_departments = nullptr;
    ListFrame *_priorities = nullptr;
    ListFrame *_statuses = nullptr;
    ListFrame *_services = nullptr;
    ListFrame *_predefined = nullptr;

    // The lists the ticket form offers, as their tabs or the form itself last had them.
    std::optional<Rows> _knownPriorities;
    std::optional<Rows> _knownServices;
    std::optional<Object> _knownDepartments;

    // The ticket list's filters, kept across its loads; the search is the list's term.
    QWidget *_filters = nullptr;
    FormDropdown<qint64> *_statusBox = nullptr;
    FormDropdown<qint64> *_departmentBox = nullptr;
    qint64 _statusFilter = 0;
    qint64 _departmentFilter = 0;
};
