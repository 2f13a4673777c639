/*
 * Holds the departments part of `TicketPage`: the tab, its table, the dialog that adds or edits a
 * department and the one that picks its staff. A single list answer feeds it, with the departments
 * as rows and, beside them, the `assigned` map from department id to staff ids and the
 * `staff_list` of people to choose from. Both dialogs follow one course: watch the page's life,
 * wait for the dialog, then, if the server changed and the page still lives, forget
 * `_knownDepartments` and load the list again.
 */
#include "modules/ticket/ticket_page.h"

#include "core/base/api_client.h"
#include "core/base/form_readings.h"
#include "core/base/json_utils.h"
#include "core/base/literal_caption.h"
#include "core/frames/lazy_tabs.h"
#include "core/frames/list_frame.h"
#include "core/frames/save_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/ticket/ticket_repository.h"
#include "modules/ticket/ticket_ui.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One right covers adding, editing, deleting and choosing staff; without it the table is still
// drawn, but its rows get no usable buttons.
const QString kDeptRight = u"ticket.departments.manage"_s;

// The staff ids a department has, in the server's order, each once; unreadable ids and 0 left
// out.
QList<qint64> deptAssignedIds(const json::object &assigned, const json::object &department)
{
    QList<qint64> ids;
    // Object keys in JSON are text, so the id is looked up as a string. With `{"5": [3, 3, 0,
    // 8]}`, department 5 yields 3 and 8.
    const json::value &list = member(assigned, asStr(member(department, "id")).toStdString());
    // Also covers a department that has no entry in the map: it simply has no staff.
    if (!list.is_array())
        return ids;
    for (const json::value &v : list.get_array()) {
        const qint64 id = asInt(v).value_or(0);
        if (id != 0 && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

// A whole number typed in an order field; 0 when it is not one.
qint64 deptOrderNumber(const QString &text)
{
    bool ok = false;
    // " 12 " gives 12; an empty field, "1.5" or an overflowing number gives 0.
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// Holds a share of the list, so the ids stay alive during the request even if the boxes and the
// callback that also hold it are gone.
QCoro::Task<> deptSaveStaff(TicketRepository *repo, qint64 id, std::shared_ptr<QList<qint64>> ids)
{
    co_await repo->updateDepartmentStaff(id, *ids);
}

QCoro::Task<> deptSave(TicketRepository *repo, json::object body)
{
    co_await repo->saveDepartment(std::move(body));
}

} // namespace

// `add` stays null for a user without the right, and the tab is then built without an add row.
QWidget *TicketPage::_deptTab()
{
    QWidget *add = nullptr;
    if (_ctx.can(kDeptRight))
        add =
            ticketAddRow(ticketText(u"ticket.add_dept"_s, u"Thêm phòng ban"_s), u"addDepartment"_s,
                         [this] { runDetached(_deptDialog(std::nullopt), {}, &_life); });
    return _listTab(add, _departments);
}

// Draws the rows of one load. The assignments and the staff come from that same answer, so the
// count and the people offered by the staff button belong together.
QWidget *TicketPage::_deptTable(const ListPage &shown)
{
    const bool can = _ctx.can(kDeptRight);
    const json::object assigned = asMap(member(shown.answer, "assigned"));
    const Rows staff = asList(member(shown.answer, "staff_list"));
    QList<WebRow> rows;
    for (const json::object &d : shown.rows) {
        const json::value &list = member(assigned, asStr(member(d, "id")).toStdString());
        // A missing or malformed entry counts as 0, not as an error.
        const qsizetype count = list.is_array() ? qsizetype(list.get_array().size()) : 0;
        // The fallback is true: a record without the flag reads as active. The edit dialog uses
        // the same fallback, so its tick agrees with this badge.
        const bool active = asFlag(member(d, "is_active"), true);
        // Buttons need the right and a readable id, since edit, delete and staff requests all
        // address the department by it.
        const bool usable = can && rowId(d).has_value();
        QList<QWidget *> first;
        if (usable)
            first << ticketRowButton(
                TicketGlyph::users, AppColor::info,
                ticketText(u"ticket.col_staff"_s, u"Nhân viên"_s), u"deptStaff"_s,
                [this, d, staff] { runDetached(_deptStaffDialog(d, staff), {}, &_life); });
        QWidget *buttons = ticketRowActions(
            usable, u"editDept"_s, [this, d] { runDetached(_deptDialog(d), {}, &_life); },
            u"deleteDept"_s,
            [this, d] {
                runDetached(withoutAnswer(_deleteRow(
                                2, ticketDeleteQuestion(d), rowId(d),
                                [repo = _repo](qint64 id) { return repo->deleteDepartment(id); })),
                            {}, &_life);
            },
            first);
        WebRow row;
        row << WebCell(asStr(member(d, "name")));
        row << WebCell(asStr(member(d, "email")));
        row << WebCell(QString::number(count));
        row << WebCell::badge(ticketActiveText(active), ticketActiveColor(active));
        row << WebCell::widget(buttons);
        rows << row;
    }
    auto *table = new WebTable(
        {{ticketText(u"common.ten"_s, u"Tên"_s), 2},
         {u"Email"_s, 1},
         {ticketText(u"ticket.col_staff"_s, u"Nhân viên"_s), 1},
         {ticketText(u"ticket.col_status"_s, u"Trạng thái"_s), 1},
         {ticketText(u"common.thao_tac"_s, u"Thao tác"_s), 1}},
        std::move(rows), {.emptyText = ticketText(u"ticket.empty_dept"_s, u"Chưa có phòng ban"_s)});
    table->setObjectName(u"departmentsTable"_s);
    return table;
}

// Serves adding and editing. With no department the row is an empty object, so the text fields
// open blank and the active box opens ticked through the same fallback as in the table.
QCoro::Task<> TicketPage::_deptDialog(std::optional<Object> department)
{
    auto alive = _life.watch();
    const Object row = department.value_or(Object{});
    const QString title = department ? ticketText(u"ticket.edit_dept"_s, u"Sửa phòng ban"_s)
                                     : ticketText(u"ticket.add_dept"_s, u"Thêm phòng ban"_s);
    auto *dialog = new SaveDialog(title, 400, window());
    dialog->setObjectName(u"departmentDialog"_s);
    auto *name = new QLineEdit(asStr(member(row, "name")));
    name->setObjectName(u"deptName"_s);
    auto *email = new QLineEdit(asStr(member(row, "email")));
    email->setObjectName(u"deptEmail"_s);
    email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    auto *order = new QLineEdit(asStr(member(row, "sort_order")));
    order->setObjectName(u"deptOrder"_s);
    order->setInputMethodHints(Qt::ImhDigitsOnly);
    auto *active = new QCheckBox(ticketText(u"reminder.status_on"_s, u"Đang bật"_s));
    active->setObjectName(u"deptActive"_s);
    active->setChecked(asFlag(member(row, "is_active"), true));
    dialog->body()->addWidget(
        formField(ticketText(u"common.ten"_s, u"Tên"_s), name, {.required = true}));
    dialog->body()->addWidget(formField(u"Email"_s, email));
    dialog->body()->addWidget(formField(ticketText(u"common.thu_tu"_s, u"Thứ tự"_s), order));
    dialog->body()->addWidget(active);

    // Read before the dialog opens and kept apart from the fields, because the id is not something
    // the user edits.
    const std::optional<qint64> id = department ? asInt(member(row, "id")) : std::nullopt;
    const bool editing = department.has_value();
    dialog->setCreates(!editing);
    // The callback reads the widgets at the press, not now. It holds bare pointers to them, which
    // is sound as long as they live in the dialog that calls it.
    dialog->setSave(
        [repo = _repo, editing, id, name, email, order, active] {
            json::object body;
            // Adding and editing share one repository call; the presence of the "id" key is what
            // sets them apart, so a new department must be sent without it.
            if (editing)
                body["id"] = id.value_or(0);
            body["name"] = toJson(name->text().trimmed());
            body["email"] = toJson(email->text().trimmed());
            body["sort_order"] = deptOrderNumber(order->text());
            body["is_active"] = active->isChecked() ? 1 : 0;
            return deptSave(repo, std::move(body));
        },
        _refusedNotice());
    // Cancelling leaves the list alone. The life check has to come before the members below are
    // used, as the page may have closed during the wait.
    if (!(co_await openSaveDialog(dialog)).changedServer() || alive.expired())
        co_return;
    // Dropped before the load, so that nothing running during the wait can pick up the departments
    // remembered from before the save.
    _knownDepartments.reset();
    co_await _departments->load();
}

// Opens without a request of its own: the people come from the table's answer and the ticks from
// the list as it stands now.
QCoro::Task<> TicketPage::_deptStaffDialog(Object department, Rows staff)
{
    auto alive = _life.watch();
    // Copied, because the list may load again while the dialog is open; an empty answer stands in
    // when nothing has been shown yet.
    const Object answer = _departments->shown() ? _departments->shown()->answer : Object{};
    // The shared working copy: the boxes change it and the save reads it. An assigned id whose
    // person is missing from `staff` has no box, so it stays in the list and is sent back
    // unchanged.
    auto selected = std::make_shared<QList<qint64>>(
        deptAssignedIds(asMap(member(answer, "assigned")), department));
    const QString title = ticketText(u"ticket.col_staff"_s, u"Nhân viên"_s) + u" — "_s +
                          asStr(member(department, "name"));
    auto *dialog = new SaveDialog(title, 428, window());
    dialog->setObjectName(u"staffDialog"_s);
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    for (const json::object &s : staff) {
        const qint64 sid = asInt(member(s, "id")).value_or(0);
        // A name such as "Lan & Minh" is shown as it stands, not as a shortcut.
        auto *box = new QCheckBox(literalCaption(asStr(member(s, "name"))));
        box->setObjectName(u"staffCheck"_s);
        // Screen readers get the plain name, without the treatment the visible caption needs.
        box->setAccessibleName(asStr(member(s, "name")));
        // Set before the signal is connected, so filling in the opening state does not touch
        // `selected`.
        box->setChecked(selected->contains(sid));
        box->setAccessibleDescription(asStr(member(s, "email")));
        // From 3 and 8, ticking 5 gives 3, 8, 5 and then unticking 3 gives 8, 5. The check for an
        // id already present keeps the list free of duplicates.
        QObject::connect(box, &QCheckBox::toggled, box, [selected, sid](bool on) {
            if (on && !selected->contains(sid))
                selected->append(sid);
            else if (!on)
                selected->removeAll(sid);
        });
        auto *mail = new QLabel(asStr(member(s, "email")));
        // Otherwise `QLabel` would guess the format and might render server text that looks like
        // markup.
        mail->setTextFormat(Qt::PlainText);
        mail->setContentsMargins(24, 0, 0, 4);
        QPalette grey = mail->palette();
        grey.setColor(QPalette::WindowText, AppColor::secondary);
        mail->setPalette(grey);
        // Left alignment keeps the box as wide as its caption, so a click in the empty space
        // beside it does not toggle anyone.
        rows->addWidget(box, 0, Qt::AlignLeft);
        rows->addWidget(mail);
    }
    rows->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);
    // A fixed size keeps the dialog the same for three people or three hundred; longer lists
    // scroll.
    scroll->setFixedSize(380, 320);
    dialog->body()->addWidget(scroll);

    const qint64 id = asInt(member(department, "id")).value_or(0);
    // Sends the full set of ids and not the differences, so unticking everyone sends an empty
    // list.
    dialog->setSave([repo = _repo, id, selected] { return deptSaveStaff(repo, id, selected); },
                    _refusedNotice());
    if (!(co_await openSaveDialog(dialog)).changedServer() || alive.expired())
        co_return;
    // Same order as after the department dialog: forget first, then load, which also refreshes the
    // staff counts.
    _knownDepartments.reset();
    co_await _departments->load();
}
