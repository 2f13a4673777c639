/*
 * Builds the ticket list tab: the filter bar, the table with its page buttons, and the delete
 * step. The bar writes its choices into page members and restarts the list, whose fetch reads
 * those members again. A loaded answer then feeds both the table and the choices of the two filter
 * boxes, so they follow what the server last sent. Creating or deleting a ticket also empties the
 * stored dashboard, because its counters come from a separate request.
 */
#include "modules/ticket/ticket_page.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/frames/lazy_tabs.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/ticket/ticket_repository.h"
#include "modules/ticket/ticket_ui.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// More page buttons than this would be a server fault; the row stops there.
constexpr qint64 kTicketMaxPageButtons = 500;

// Puts an entry with value 0 in front of the rows. The list's fetch turns a filter below 1 into no
// filter, so picking this entry asks for all tickets.
FormDropdown<qint64>::Options ticketFilterOptions(const QList<json::object> &rows)
{
    FormDropdown<qint64>::Options options{{0, ticketText(u"common.tat_ca"_s, u"Tất cả"_s)}};
    for (const json::object &r : rows)
        options.append({asInt(member(r, "id")).value_or(0), asStr(member(r, "name"))});
    return options;
}

} // namespace

bool TicketPage::_canCreate() const
{
    return _ctx.can(u"ticket.tickets.create"_s);
}

// Drops the stored dashboard, so that its tab no longer counts as loaded and its numbers are
// fetched again, then reloads the ticket list itself.
void TicketPage::_ticketsChanged()
{
    _dashboard.reset();
    _tickets->reload();
}

// The filters stay as they are through every load and failure of the list; a filter change or
// a search starts again on page 1, since the page asked before may not exist among the
// filtered tickets.
QWidget *TicketPage::_ticketFilters()
{
    // Built once and reused, so the search text and both choices survive a rebuild of the tab.
    if (_filters)
        return _filters;
    _filters = new QWidget(this);
    _filters->setObjectName(u"ticketFilters"_s);
    auto *flow = new FlowLayout(8, 8, _filters);
    flow->setContentsMargins(0, 0, 0, 0);

    // Makes one filter box bound to a page member. The box is created with the "all" entry alone;
    // its real choices arrive through _fillFilters once an answer is there.
    const auto filter = [this](const QString &name, const QString &label, qint64 *target) {
        auto *box = formDropdown<qint64>(*target, ticketFilterOptions({}),
                                         [this, target](std::optional<qint64> v) {
                                             *target = v.value_or(0);
                                             // The member has to be set before this call, since
                                             // the fetch behind it reads the filter from there.
                                             _tickets->restart();
                                         });
        box->setObjectName(name);
        box->setAccessibleName(label);
        box->setToolTip(label);
        box->setFixedWidth(180);
        return box;
    };
    _statusBox = filter(u"statusFilter"_s, ticketText(u"ticket.col_status"_s, u"Trạng thái"_s),
                        &_statusFilter);
    flow->addWidget(_statusBox);
    _departmentBox =
        filter(u"departmentFilter"_s, ticketText(u"ticket.col_department"_s, u"Phòng ban"_s),
               &_departmentFilter);
    flow->addWidget(_departmentBox);
    // The list may have loaded before this bar existed, and _fillFilters skipped the boxes then,
    // so they are filled here.
    if (_tickets->shown())
        _fillFilters(*_tickets->shown());

    const QString searchLabel = ticketText(u"common.tim_kiem"_s, u"Tìm kiếm"_s);
    QLineEdit *search = _tickets->searchBox(u"ticketSearch"_s, searchLabel, 220);
    search->setAccessibleName(searchLabel);
    flow->addWidget(search);

    if (_canCreate()) {
        const QString addLabel = ticketText(u"ticket.add"_s, u"Tạo ticket"_s);
        auto *add = new WebButton(addLabel, [this] { runDetached(_ticketDialog(), {}, &_life); },
                                  {.icon = Glyph::plus});
        add->setObjectName(u"addTicketButton"_s);
        add->setAccessibleName(addLabel);
        flow->addWidget(add);
    }
    return _filters;
}

// Runs after each load of the ticket list. The boxes are still null if the bar has not been built,
// hence the checks. The stored filter is passed along so that new choices do not lose the current
// selection.
void TicketPage::_fillFilters(const ListPage &shown)
{
    if (_statusBox)
        _statusBox->rebuild(_statusFilter,
                            ticketFilterOptions(asList(member(shown.answer, "statuses"))));
    if (_departmentBox)
        _departmentBox->rebuild(_departmentFilter,
                                ticketFilterOptions(asList(member(shown.answer, "departments"))));
}

QWidget *TicketPage::_ticketsTab()
{
    return _listTab(keptInTab(_ticketFilters(), this), _tickets, 8);
}

// Turns one loaded page into the table, and wraps it with a row of page buttons when there is more
// than one page. The cells of a row must follow the order of cols further down.
QWidget *TicketPage::_ticketsTable(const ListPage &shown)
{
    const bool canDelete = _ctx.can(u"ticket.tickets.delete"_s);
    QList<WebRow> rows;
    rows.reserve(shown.rows.size());
    for (const json::object &r : shown.rows) {
        const std::optional<qint64> id = rowId(r);
        auto *buttons = new QWidget;
        auto *line = new QHBoxLayout(buttons);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        // A row without a usable id gets no buttons, as neither opening nor deleting could name
        // the ticket. The handlers copy what they need, because they run long after this loop.
        if (id) {
            line->addWidget(ticketRowButton(
                Glyph::eye, AppColor::info, ticketText(u"common.xem"_s, u"Xem"_s), u"viewTicket"_s,
                [this, id] { runDetached(_openTicket(*id), {}, &_life); }));
            if (canDelete)
                line->addWidget(ticketRowButton(
                    Glyph::trash, AppColor::danger, ticketText(u"common.xoa"_s, u"Xóa"_s),
                    u"deleteTicket"_s, [this, r] { runDetached(_deleteTicket(r), {}, &_life); }));
        }
        line->addStretch(1);
        WebRow row;
        row << WebCell(u'#' + asStr(member(r, "id")));
        row << WebCell(asStr(member(r, "subject")));
        row << WebCell(asStr(member(r, "name")) + u'\n' + asStr(member(r, "email")));
        row << WebCell(asStr(member(r, "department_name")));
        row << WebCell::badge(asStr(member(r, "priority_name")),
                              ticketColor(asStr(member(r, "priority_color"))));
        row << WebCell::badge(asStr(member(r, "status_name")),
                              ticketColor(asStr(member(r, "status_color"))));
        row << WebCell(asStr(member(r, "assigned_name")));
        row << WebCell::widget(buttons);
        rows << row;
    }
    const QList<WebCol> cols{
        {u"#"_s, 1},
        {ticketText(u"ticket.col_subject"_s, u"Chủ đề"_s), 2},
        {ticketText(u"ticket.col_from"_s, u"Khách"_s), 1},
        {ticketText(u"ticket.col_department"_s, u"Phòng ban"_s), 1},
        {ticketText(u"ticket.col_priority"_s, u"Ưu tiên"_s), 1},
        {ticketText(u"ticket.col_status"_s, u"Trạng thái"_s), 1},
        {ticketText(u"ticket.col_assigned"_s, u"Phụ trách"_s), 1},
        {ticketText(u"common.thao_tac"_s, u"Thao tác"_s), 1},
    };
    auto *table =
        new WebTable(cols, std::move(rows),
                     {.onRowTap =
                          [this, items = shown.rows](int i) {
                              if (i < 0 || i >= items.size())
                                  return;
                              if (const std::optional<qint64> id = rowId(items.at(i)))
                                  runDetached(_openTicket(*id), {}, &_life);
                          },
                      .emptyText = ticketText(u"ticket.empty"_s, u"Chưa có ticket nào"_s)});
    table->setObjectName(u"ticketsTable"_s);

    // A missing lastPage counts as 1 and gives the bare table. With 3 the buttons run from 1 to 3;
    // with 800 they stop at 500.
    const qint64 lastPage =
        qMin(asInt(member(shown.answer, "lastPage")).value_or(1), kTicketMaxPageButtons);
    if (lastPage <= 1)
        return table;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(table);
    auto *pages = new QWidget;
    pages->setObjectName(u"ticketPages"_s);
    auto *flow = new FlowLayout(6, 6, pages);
    flow->setContentsMargins(0, 0, 0, 0);
    for (qint64 n = 1; n <= lastPage; ++n) {
        auto *b = new WebButton(QString::number(n), [this, n] { _tickets->goToPage(n); },
                                {.outlined = true});
        b->setObjectName(u"ticketPageButton"_s);
        b->setAccessibleName(QString::number(n));
        flow->addWidget(b);
    }
    column->addWidget(pages);
    return content;
}

// Asks first, with a question that ends in "#12?" for ticket 12, and deletes through the list of
// tab 1. The row is taken by value because the coroutine outlives the click that started it.
QCoro::Task<> TicketPage::_deleteTicket(Object row)
{
    auto alive = _life.watch();
    const QString question = ticketText(u"ticket.confirm_delete"_s, u"Xóa ticket"_s) + u" #"_s +
                             asStr(member(row, "id")) + u'?';
    QCoro::Task<bool> deleting = _deleteRow(
        1, question, rowId(row), [repo = _repo](qint64 id) { return repo->deleteTicket(id); });
    const bool gone = co_await std::move(deleting);
    // Only a confirmed removal makes the dashboard's counters stale, and the page may have closed
    // while the question was open.
    if (gone && !alive.expired())
        _dashboard.reset();
}
