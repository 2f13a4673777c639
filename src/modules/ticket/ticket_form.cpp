/*
 * Runs the dialog that creates a ticket. _ticketDialog first fetches whichever lists the page does
 * not hold yet, then builds the fields over a shared TicketFormState, and last gives the dialog a
 * save step that turns this state into JSON for the repository. Dropdown picks are written into
 * the state as they happen, while text is read from its widgets at save time. After a wait the
 * code checks that the page still exists before it touches a member.
 */
#include "modules/ticket/ticket_page.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/frames/lazy_tabs.h"
#include "core/frames/list_frame.h"
#include "core/frames/save_dialog.h"
#include "core/kit/form_kit.h"
#include "modules/ticket/ticket_repository.h"
#include "modules/ticket/ticket_ui.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What the person typed and chose, alive while the form is open.
struct TicketFormState {
    QLineEdit *name = nullptr;
    QLineEdit *email = nullptr;
    QLineEdit *subject = nullptr;
    QLineEdit *cc = nullptr;
    QPlainTextEdit *message = nullptr;
    // Empty means nothing was picked. body() sends that as null for department, priority and
    // service, but as 0 for assigned.
    std::optional<qint64> department;
    std::optional<qint64> priority;
    std::optional<qint64> service;
    std::optional<qint64> assigned;

    // Reads the widgets at the moment of the call, so a second save attempt sends the corrected
    // fields. Text is trimmed: "  Login " goes out as "Login", and blanks alone as an empty
    // string.
    json::object body() const
    {
        const auto idOrNull = [](const std::optional<qint64> &id) {
            return id ? json::value(*id) : json::value(nullptr);
        };
        json::object b;
        b["name"] = toJson(name->text().trimmed());
        b["email"] = toJson(email->text().trimmed());
        b["subject"] = toJson(subject->text().trimmed());
        b["message"] = toJson(message->toPlainText().trimmed());
        b["department_id"] = idOrNull(department);
        b["priority_id"] = idOrNull(priority);
        b["service_id"] = idOrNull(service);
        b["assigned_to"] = assigned.value_or(0);
        b["cc"] = toJson(cc->text().trimmed());
        return b;
    }
};

// Builds a dropdown with nothing chosen that writes each pick through target, which must outlive
// the box. A change that carries no value is ignored, so the earlier pick stays. Picking the row
// with id 4 stores 4.
FormDropdown<qint64> *ticketFormChoice(const QList<json::object> &rows, const QString &name,
                                       std::optional<qint64> *target)
{
    FormDropdown<qint64>::Options options;
    for (const json::object &r : rows)
        options.append({asInt(member(r, "id")).value_or(0), asStr(member(r, "name"))});
    auto *box =
        formDropdown<qint64>(std::nullopt, std::move(options), [target](std::optional<qint64> v) {
            if (v)
                *target = v;
        });
    box->setObjectName(name);
    return box;
}

// Takes the body by value so that the coroutine owns it for as long as the request runs.
QCoro::Task<> ticketCreate(TicketRepository *repo, json::object body)
{
    co_await repo->createTicket(std::move(body)); // the new id is not used
}

QLineEdit *ticketFormLine(const QString &name)
{
    auto *line = new QLineEdit;
    line->setObjectName(name);
    return line;
}

} // namespace

QCoro::Task<> TicketPage::_ticketDialog()
{
    auto alive = _life.watch();
    // The missing lists, one after the other; what arrived stays when a later one fails.
    try {
        if (!_knownServices) {
            Rows rows = co_await _repo->services();
            if (alive.expired())
                co_return;
            // The services tab may have filled this cache during the wait; its rows then stay and
            // this answer is dropped.
            if (!_knownServices)
                _knownServices = std::move(rows);
        }
        if (!_knownPriorities) {
            Rows rows = co_await _repo->priorities();
            if (alive.expired())
                co_return;
            if (!_knownPriorities)
                _knownPriorities = std::move(rows);
        }
        // The whole answer is kept, not only its departments, because the staff list below is read
        // from it.
        if (!_knownDepartments) {
            Object answer = co_await _repo->departments();
            if (alive.expired())
                co_return;
            if (!_knownDepartments)
                _knownDepartments = std::move(answer);
        }
    } catch (const ApiException &e) {
        if (!alive.expired())
            _apiErr(e.message());
        co_return;
    }

    // Read from the ticket list's current answer, so the choices are empty while that list has
    // shown nothing.
    const Rows departments =
        _tickets->shown() ? asList(member(_tickets->shown()->answer, "departments")) : Rows{};
    const Rows staff = asList(member(*_knownDepartments, "staff_list"));
    const Rows priorities = *_knownPriorities;
    const Rows services = *_knownServices;

    // The save step holds a share of this state, since the dropdown handlers write into it through
    // raw pointers.
    auto state = std::make_shared<TicketFormState>();
    auto *dialog = new SaveDialog(ticketText(u"ticket.add"_s, u"Tạo ticket"_s), 560, window());
    dialog->setObjectName(u"ticketForm"_s);
    auto *fields = new QWidget;
    auto *column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 8, 0);
    state->name = ticketFormLine(u"formName"_s);
    state->email = ticketFormLine(u"formEmail"_s);
    state->subject = ticketFormLine(u"formSubject"_s);
    state->cc = ticketFormLine(u"formCc"_s);
    state->message = new QPlainTextEdit;
    state->message->setObjectName(u"formMessage"_s);
    state->message->setTabChangesFocus(true);
    // Four text lines plus 16 pixels: a line spacing of 18 gives a height of 88.
    state->message->setFixedHeight(state->message->fontMetrics().lineSpacing() * 4 + 16);
    TicketFormState *s = state.get();
    column->addWidget(formField(ticketText(u"ticket.field_name"_s, u"Tên khách"_s), s->name));
    column->addWidget(formField(u"Email"_s, s->email));
    column->addWidget(formField(ticketText(u"ticket.col_subject"_s, u"Chủ đề"_s), s->subject,
                                {.required = true}));
    column->addWidget(formField(ticketText(u"ticket.col_department"_s, u"Phòng ban"_s),
                                ticketFormChoice(departments, u"formDepartment"_s, &s->department),
                                {.required = true}));
    column->addWidget(formField(ticketText(u"ticket.col_priority"_s, u"Ưu tiên"_s),
                                ticketFormChoice(priorities, u"formPriority"_s, &s->priority),
                                {.required = true}));
    column->addWidget(formField(ticketText(u"ticket.col_service"_s, u"Dịch vụ"_s),
                                ticketFormChoice(services, u"formService"_s, &s->service)));
    column->addWidget(formField(ticketText(u"ticket.col_assigned"_s, u"Phụ trách"_s),
                                ticketFormChoice(staff, u"formAssigned"_s, &s->assigned)));
    column->addWidget(formField(u"CC"_s, s->cc));
    column->addWidget(formField(ticketText(u"ticket.field_message"_s, u"Nội dung"_s), s->message,
                                {.required = true}));
    // The dialog's own body scrolls when the window is short.
    dialog->body()->addWidget(fields);

    dialog->setCreates();
    dialog->setSave([repo = _repo, state] { return ticketCreate(repo, state->body()); },
                    _refusedNotice());
    const DialogEnd saved = co_await openSaveDialog(dialog);
    // Two answers are kept apart: a change on the server is enough to refresh the page's data,
    // while the success notice also needs saved to be true.
    if (!saved.changedServer() || alive.expired())
        co_return;
    _ticketsChanged();
    if (saved)
        _toast(ticketText(u"ticket.created"_s, u"Đã tạo ticket."_s));
}
