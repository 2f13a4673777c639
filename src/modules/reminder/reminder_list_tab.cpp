/*
 * Builds the page's list of reminders and carries out what its row buttons ask. The list frame
 * hands the fetched records to _remindersTable, which turns each into a row of seven cells; the
 * last cell makes its edit, test-send and delete buttons late, and just those the user's rights
 * allow. A press goes on to the edit dialog, to _testSend through the _actions runner, or to
 * _deleteReminder, which leaves the question and the removal to the list frame. Button code runs
 * after the table is built, so it works on its own copy of the record.
 */
#include "modules/reminder/reminder_page.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/lazy_tabs.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/reminder/reminder_repository.h"
#include "modules/reminder/reminder_ui.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QColor kReminderListGreen = AppColor::success;
const QColor kReminderListGrey = AppColor::secondary;

// A record with no id gives 0. Row buttons are built just for records where rowId finds an id, so
// _testSend is not expected to meet that fallback.
qint64 reminderListId(const json::object &record)
{
    return asInt(member(record, "id")).value_or(0);
}

} // namespace

QWidget *ReminderPage::_remindersTab()
{
    // Stays null when the user may not create; _listTab then leaves the row out.
    QWidget *add = nullptr;
    if (_canCreate())
        add = reminderAddRow(reminderText(u"reminder.add"_s, u"Thêm lịch nhắc"_s), u"addReminder"_s,
                             [this] { runDetached(_reminderDialog(std::nullopt), {}, &_life); });
    return _listTab(_reminderList, add);
}

QWidget *ReminderPage::_remindersTable(const Rows &reminders)
{
    // Rights and words are read once for the whole table and copied into the button code, so a
    // change in either shows after the table is built again.
    const bool canEdit = _canEdit();
    const bool canDelete = _canDelete();
    const QString editTip = reminderText(u"common.sua"_s, u"Sửa"_s);
    const QString sendTip = reminderText(u"reminder.test_send"_s, u"Gửi thử"_s);
    const QString deleteTip = reminderText(u"common.xoa"_s, u"Xóa"_s);
    const QString onText = reminderText(u"reminder.status_on"_s, u"Đang bật"_s);
    const QString offText = reminderText(u"reminder.status_off"_s, u"Tắt"_s);
    const QString actionsTitle = reminderText(u"common.thao_tac"_s, u"Thao tác"_s);

    QList<WebRow> rows;
    rows.reserve(reminders.size());
    for (const json::object &r : reminders) {
        WebRow row;
        row.reserve(7);
        row << WebCell(asStr(member(r, "title")));
        row << WebCell(asStr(member(r, "category_name")));
        row << WebCell(_repeatLabel(asStr(member(r, "repeat_type"))));
        row << WebCell(asStr(member(r, "next_occurrence_date")));
        const json::value &priority = member(r, "priority");
        row << WebCell::badge(_priorityLabel(priority), priorityColor(priority));
        const bool on = asFlag(member(r, "status"));
        row << WebCell::badge(on ? onText : offText, on ? kReminderListGreen : kReminderListGrey);
        // A record with no id, or a user with neither right, gets the blank cell below, which
        // keeps seven cells under the seven headings.
        if ((canEdit || canDelete) && rowId(r)) {
            // Must agree with what `build` makes: the edit right brings two buttons (edit and test
            // send), the delete right one.
            const int count = (canEdit ? 2 : 0) + (canDelete ? 1 : 0);
            // Everything is captured by value: `r` refers into `reminders`, and this runs after
            // the loop and the function have ended.
            auto build = [this, r, canEdit, canDelete, editTip, sendTip, deleteTip] {
                QList<QWidget *> buttons;
                if (canEdit) {
                    buttons << reminderRowButton(
                        Glyph::pen, AppColor::secondary, editTip, u"editReminder"_s,
                        [this, r] { runDetached(_reminderDialog(r), {}, &_life); });
                    // Two quick presses would send two test notices to real recipients.
                    QWidget *send = reminderRowButton(
                        ReminderGlyph::paperPlane, AppColor::info, sendTip, u"testSendReminder"_s,
                        [this, r] {
                            _actions->run([this, r] { return _testSend(r); },
                                          {.savedWords = reminderText(
                                               u"reminder.test_maybe_sent"_s,
                                               u"Tin nhắn thử có thể đã được gửi."_s)});
                        });
                    _actions->hold(send);
                    buttons << send;
                }
                if (canDelete)
                    buttons << reminderRowButton(Glyph::trash, AppColor::danger, deleteTip,
                                                 u"deleteReminder"_s,
                                                 [this, r] { _deleteReminder(r); });
                return buttons;
            };
            // The table makes the cell when its row shows; the cell makes its buttons when it
            // is painted or reached.
            const QSize size(count * 28 + (count - 1) * 4, 28);
            row << WebCell::lazyWidget(
                [count, build = std::move(build), actionsTitle] {
                    // `build` is copied here, not moved, so the same cell can be made more than
                    // once.
                    return new ReminderRowActions(count, build, actionsTitle);
                },
                size);
        } else {
            row << WebCell();
        }
        rows << std::move(row);
    }
    // The headings follow the order in which the loop adds cells; a new column needs a heading
    // here and a cell there.
    auto *table = new WebTable(
        {{reminderText(u"common.ten"_s, u"Tên"_s), 2},
         {reminderText(u"reminder.col_category"_s, u"Danh mục"_s), 1},
         {reminderText(u"reminder.col_repeat"_s, u"Lặp"_s), 1},
         {reminderText(u"reminder.col_next"_s, u"Lần tới"_s), 1},
         {reminderText(u"reminder.col_priority"_s, u"Ưu tiên"_s), 1},
         {reminderText(u"reminder.col_status"_s, u"Trạng thái"_s), 1},
         {actionsTitle, 1}},
        std::move(rows), {.emptyText = reminderText(u"reminder.empty"_s, u"Chưa có lịch nhắc"_s)});
    table->setObjectName(u"remindersTable"_s);
    return table;
}

// The question quotes the title, as in Xóa lịch nhắc "Title"?. The remover captures the repository
// pointer and not the page, so it does not touch the page when it runs.
void ReminderPage::_deleteReminder(Object record)
{
    _reminderList->deleteRow(
        {.question = reminderText(u"reminder.confirm_delete"_s, u"Xóa lịch nhắc"_s) + u" \""_s +
                     asStr(member(record, "title")) + u"\"?"_s,
         .id = rowId(record),
         .remove = [repo = _repo](qint64 id) { return repo->deleteReminder(id); },
         .title = reminderText(u"common.xoa"_s, u"Xóa"_s),
         .yes = reminderText(u"common.xoa"_s, u"Xóa"_s),
         .no = reminderText(u"common.huy"_s, u"Hủy"_s)});
}

// Takes the record by value: the coroutine's frame then owns it across the wait, whatever becomes
// of the caller's copy.
QCoro::Task<> ReminderPage::_testSend(Object record)
{
    // Taken before the wait, since the page may be destroyed while the request is under way; after
    // that no member may be touched.
    auto alive = _life.watch();
    // A failure is the runner's to tell: a test that may have gone says so.
    const Object answer = co_await _repo->testSend(reminderListId(record));
    if (alive.expired())
        co_return;
    // An answer that names no channel counts as a failed test even though the request itself
    // succeeded. Two channels "a" and "b" are shown as "a, b".
    const QString sent = _strs(member(answer, "sent")).join(u", "_s);
    if (sent.isEmpty())
        _toast(reminderText(u"reminder.test_failed"_s, u"Gửi thử thất bại"_s));
    else
        _toast(reminderText(u"reminder.test_sent"_s, u"Đã gửi thử qua:"_s) + u' ' + sent);
}
