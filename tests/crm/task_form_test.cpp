/*
 * Qt Test cases for the task form and for the tables that give a status or priority its label and
 * colour. TaskFormFixture opens the form with fixed lookups and an optional task; the tests change
 * fields by object name, press save and compare the JSON that reached the scripted server. A task
 * with an id is sent as PATCH to its own path, while a new one, or one without an id, is sent as
 * POST. The outcome from open() stays unset while the form is up, and is then read to see what was
 * saved.
 */
#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "modules/crm/tasks/task_form.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kTasks = u"/api/v1/crm/tasks"_s;
using Saved = std::optional<json::object>;

// The second project has no id, so it could not be saved as a choice;
// newTaskStartsEmptyAndLeavesAssigneeOut expects it to be left out of the box.
json::object taskLookups()
{
    return parseJson(R"({
      "projects": [{"id": 4, "name": "Hội nghị Biển Xanh"}, {"name": "không có mã"}],
      "staff": [{"id": 3, "name": "Nguyễn Thị Lan"}, {"id": 5, "name": "Trần Minh Quân"}]
    })")
        ->as_object();
}

// The start has a time and the due date has none, and the flags are numbers, so an edit shows how
// the form carries such values over.
json::object taskRow()
{
    return parseJson(R"({
      "id": 8, "name": "Gửi hợp đồng", "description": "Bản nháp", "status": 3, "priority": 4,
      "project_id": 4, "assigned": 5, "startdate": "2025-03-07 08:30:00", "duedate": "2025-03-10",
      "is_public": 1, "billable": 0, "rel_type": "contact", "rel_id": 31, "rel_name": "Phạm Thu Hà"
    })")
        ->as_object();
}

struct TaskFormFixture : CrmFormWindow {
    // The outcome has two layers. out->value is unset while the form is open; once it has closed,
    // *out->value is empty if nothing was saved and otherwise holds the saved object.
    std::shared_ptr<Outcome<Saved>> open(std::optional<json::object> task = std::nullopt)
    {
        return openForm(savedAnswer(showTaskForm(&window, repo, taskLookups(), std::move(task))),
                        u"taskForm"_s);
    }
    // value(0) yields a null pointer, not an assertion, when no widget of that name is on screen.
    void press(const QString &name) const { pressButton(shown(form, name).value(0), name); }
    // Counts the buttons for linking a record: 3 while nothing is linked, 0 once a chip has taken
    // their place. The cast gives QCOMPARE the same type on both sides.
    int relButtons() const
    {
        return int(shown(form, u"taskRel_company"_s).size() +
                   shown(form, u"taskRel_contact"_s).size() +
                   shown(form, u"taskRel_lead"_s).size());
    }
};

} // namespace

class TaskFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test and each data row. A notice left on screen could otherwise be taken by
    // the next test for its own.
    void cleanup() { hideSnack(); }
    void statusAndPriorityTables_data();
    void statusAndPriorityTables();
    void newTaskStartsEmptyAndLeavesAssigneeOut();
    void editSendsClearedValues();
    void flagsReadBack_data();
    void flagsReadBack();
    void pickedRecordBecomesTheChip();
    void datePickerWritesTheDateAlone();
    void blankNameIsRefused();
    void refusedSaveKeepsEntriesAndIgnoresEscape();
    void taskWithoutIdIsCreated();
};

void TaskFormTest::statusAndPriorityTables_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QColor>("statusColour");
    QTest::addColumn<QString>("priority");
    QTest::addColumn<QColor>("priorityColour");
    const QColor grey(0x6C, 0x75, 0x7D);
    const QColor teal(0x17, 0xA2, 0xB8);
    const QColor amber(0xFF, 0xC1, 0x07);
    // The two tables share colours but not their order: 2 is teal as a status and grey as a
    // priority.
    QTest::newRow("1") << qint64(1) << u"Cần làm"_s << grey << u"Thấp"_s << teal;
    QTest::newRow("2") << qint64(2) << u"Đang làm"_s << teal << u"Trung bình"_s << grey;
    QTest::newRow("3") << qint64(3) << u"Chờ phản hồi"_s << amber << u"Cao"_s << amber;
    QTest::newRow("4") << qint64(4) << u"Hoàn tất"_s << QColor(0x28, 0xA7, 0x45) << u"Khẩn cấp"_s
                       << QColor(0xDC, 0x35, 0x45);
    // Outside 1 to 4 the label is that of 4, but the colour is grey, so an unknown status reads
    // "Hoàn tất" without the green of a finished one.
    QTest::newRow("0") << qint64(0) << u"Hoàn tất"_s << grey << u"Khẩn cấp"_s << grey;
    QTest::newRow("7") << qint64(7) << u"Hoàn tất"_s << grey << u"Khẩn cấp"_s << grey;
}

void TaskFormTest::statusAndPriorityTables()
{
    QFETCH(qint64, value);
    QFETCH(QString, status);
    QFETCH(QColor, statusColour);
    QFETCH(QString, priority);
    QFETCH(QColor, priorityColour);
    QCOMPARE(taskStatusLabel(value), status);
    // Comparing rgb() looks at the colour channels alone, not at how each QColor stores them.
    QCOMPARE(taskStatusColor(value).rgb(), statusColour.rgb());
    QCOMPARE(taskPriorityLabel(value), priority);
    QCOMPARE(taskPriorityColor(value).rgb(), priorityColour.rgb());
}

void TaskFormTest::newTaskStartsEmptyAndLeavesAssigneeOut()
{
    TaskFormFixture f;
    auto out = f.open();
    QCOMPARE(f.form->windowTitle(), u"Thêm công việc"_s);
    QCOMPARE(f.shownIn(u"taskPriority"_s), u"Trung bình"_s);
    QCOMPARE(f.shownIn(u"taskStatus"_s), u"Cần làm"_s);
    QCOMPARE(f.shownIn(u"taskAssigned"_s), u"— Chưa giao —"_s);
    QCOMPARE(f.shownIn(u"taskProject"_s), u"— Không có —"_s);
    // A project without an id is not offered.
    QCOMPARE(f.find<QComboBox>(u"taskProject"_s)->count(), 2);
    QCOMPARE(f.find<QLineEdit>(u"taskStart"_s)->text(), QString());
    QCOMPARE(f.find<QLineEdit>(u"taskDue"_s)->text(), QString());
    QCOMPARE(f.relButtons(), 3);
    QVERIFY(!f.find<QCheckBox>(u"taskPublic"_s)->isChecked());
    QVERIFY(!f.find<QCheckBox>(u"taskBillable"_s)->isChecked());
    QTRY_COMPARE(f.form->focusWidget(), f.find<QWidget>(u"taskName"_s));

    f.server.on("POST", kTasks, Reply::ok(json::object{{"id", 90}}));
    // The spaces around the name must be gone from the body sent below.
    f.find<QLineEdit>(u"taskName"_s)->setText(u"  Gọi lại khách  "_s);
    f.press(u"taskFormSave"_s);
    QTRY_VERIFY(out->value);
    QCOMPARE(asInt(member(**out->value, "id")), 90);
    // The whole text is compared, key order included. Unset fields go out as 0 or an empty string,
    // and priority 2 and status 1 are the defaults seen above. The key "assigned" is missing
    // because nobody was chosen.
    QCOMPARE(f.sentBody("POST", kTasks),
             u"{\"name\":\"Gọi lại khách\",\"description\":\"\",\"project_id\":0,\"priority\":2,"
             u"\"status\":1,\"startdate\":\"\",\"duedate\":\"\",\"is_public\":false,"
             u"\"billable\":false,\"rel_type\":\"\",\"rel_id\":0}"_s);
}

void TaskFormTest::editSendsClearedValues()
{
    TaskFormFixture f;
    auto out = f.open(taskRow());
    QCOMPARE(f.form->windowTitle(), u"Sửa công việc"_s);
    // The boxes start from the numbers in taskRow: priority 4, status 3, assignee 5 and project 4,
    // the last two named through the lookups.
    QCOMPARE(f.shownIn(u"taskPriority"_s), u"Khẩn cấp"_s);
    QCOMPARE(f.shownIn(u"taskStatus"_s), u"Chờ phản hồi"_s);
    QCOMPARE(f.shownIn(u"taskAssigned"_s), u"Trần Minh Quân"_s);
    QCOMPARE(f.shownIn(u"taskProject"_s), u"Hội nghị Biển Xanh"_s);
    QCOMPARE(f.find<QLineEdit>(u"taskStart"_s)->text(), u"2025-03-07 08:30:00"_s);
    QTRY_COMPARE(f.chipText(), u"Liên hệ: Phạm Thu Hà"_s);
    QCOMPARE(f.relButtons(), 0);

    f.choose(u"taskAssigned"_s, u"— Chưa giao —"_s);
    f.choose(u"taskProject"_s, u"— Không có —"_s);
    // Removing the chip unlinks the record and brings the three link buttons back.
    f.press(u"crmChipRemove"_s);
    QTRY_COMPARE(f.relButtons(), 3);
    f.find<QLineEdit>(u"taskDue"_s)->findChild<QAction *>(u"crmDateClear"_s)->trigger();

    const QString path = kTasks + u"/8"_s;
    f.server.on("PATCH", path, Reply::ok(json::object{{"id", 8}}));
    f.press(u"taskFormSave"_s);
    QTRY_VERIFY(out->value);
    // Cleared fields are sent as 0 or an empty string, since a missing key would not tell the
    // server to clear them. That includes "assigned":0, which a new task leaves out. The untouched
    // start keeps its time.
    QCOMPARE(f.sentBody("PATCH", path),
             u"{\"name\":\"Gửi hợp đồng\",\"description\":\"Bản nháp\",\"project_id\":0,"
             u"\"priority\":4,\"status\":3,\"startdate\":\"2025-03-07 08:30:00\",\"duedate\":\"\","
             u"\"is_public\":true,\"billable\":false,\"rel_type\":\"\",\"rel_id\":0,"
             u"\"assigned\":0}"_s);
}

void TaskFormTest::flagsReadBack_data()
{
    // The value is raw JSON, so the same flag can arrive as a number, a boolean or text. An empty
    // value means that the key is missing.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("true, as the console writes it") << QByteArray("true") << true;
    QTest::newRow("text 1") << QByteArray(R"("1")") << true;
    QTest::newRow("text true") << QByteArray(R"("true")") << true;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("false") << QByteArray("false") << false;
    QTest::newRow("missing") << QByteArray() << false;
}

void TaskFormTest::flagsReadBack()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, ticked);
    json::object task = taskRow();
    // In the missing case is_public stays out and billable keeps the 0 from taskRow, so both boxes
    // must be unticked.
    task.erase("is_public");
    if (!value.isEmpty()) {
        task["is_public"] = *parseJson(value);
        task["billable"] = *parseJson(value);
    }
    TaskFormFixture f;
    f.open(task);
    QCOMPARE(f.find<QCheckBox>(u"taskPublic"_s)->isChecked(), ticked);
    QCOMPARE(f.find<QCheckBox>(u"taskBillable"_s)->isChecked(), ticked);
    // Saved unchanged, a set flag stays set.
    const QString path = kTasks + u"/8"_s;
    f.server.on("PATCH", path, Reply::ok(json::object{{"id", 8}}));
    f.press(u"taskFormSave"_s);
    QTRY_VERIFY(!f.sentBody("PATCH", path).isEmpty());
    // Whatever type was read, the flag is written back as a JSON boolean: the text "1" comes in
    // and true goes out.
    QVERIFY(f.sentBody("PATCH", path)
                .contains(ticked ? u"\"is_public\":true"_s : u"\"is_public\":false"_s));
}

void TaskFormTest::pickedRecordBecomesTheChip()
{
    TaskFormFixture f;
    auto out = f.open();
    f.server.on("GET", u"/api/v1/crm/companies/pick"_s,
                Reply::ok(json::object{
                    {"items", json::array{json::object{{"id", 5}, {"name", "Biển Xanh"}}}}}));
    f.press(u"taskRel_company"_s);
    QDialog *picker = nullptr;
    // The macro evaluates its condition again and again while events run, so picker is set as soon
    // as the dialog is there.
    QTRY_VERIFY((picker = f.dialog(u"recordPicker"_s)));
    // The rows come with the server's answer, so they can appear later than the dialog itself.
    QTRY_VERIFY(!CrmWindow::shown<QPushButton>(picker, u"pickerRow"_s).isEmpty());
    pressButton(CrmWindow::shown<QPushButton>(picker, u"pickerRow"_s).at(0), u"pickerRow"_s);
    QTRY_COMPARE(f.chipText(), u"Công ty: Biển Xanh"_s);
    QCOMPARE(f.relButtons(), 0);
    f.find<QLineEdit>(u"taskName"_s)->setText(u"Gặp khách"_s);
    f.server.on("POST", kTasks, Reply::ok(json::object{{"id", 91}}));
    f.press(u"taskFormSave"_s);
    QTRY_VERIFY(out->value);
    // The type comes from the button pressed and the id from the row picked. They end the body
    // because a new task with no assignee has nothing after them.
    QVERIFY(f.sentBody("POST", kTasks).endsWith(u"\"rel_type\":\"company\",\"rel_id\":5}"_s));
}

void TaskFormTest::datePickerWritesTheDateAlone()
{
    TaskFormFixture f;
    f.open(taskRow());
    auto *start = f.find<QLineEdit>(u"taskStart"_s);
    // The field cannot be typed into, so its text changes through the picker or the clear action.
    QVERIFY(start->isReadOnly());
    QTest::mouseClick(start, Qt::LeftButton, {}, start->rect().center());
    QDialog *picker = nullptr;
    QTRY_VERIFY((picker = f.dialog(u"datePicker"_s)));
    auto *calendar = picker->findChild<QCalendarWidget *>(u"dateCalendar"_s);
    // The calendar opens on the date part of "2025-03-07 08:30:00".
    QCOMPARE(calendar->selectedDate(), QDate(2025, 3, 7));
    QCOMPARE(calendar->minimumDate(), QDate(2020, 1, 1));
    QCOMPARE(calendar->maximumDate(), QDate(2100, 1, 1));
    calendar->setSelectedDate(QDate(2025, 3, 9));
    QTest::mouseClick(picker->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    // The picked day replaces the whole text, so the 08:30:00 it held before is gone, and no time
    // picker may follow.
    QTRY_COMPARE(start->text(), u"2025-03-09"_s);
    QVERIFY(!f.dialog(u"timePicker"_s));

    // Cancelling the picker leaves the field as it was.
    QTest::mouseClick(start, Qt::LeftButton, {}, start->rect().center());
    QTRY_VERIFY((picker = f.dialog(u"datePicker"_s)));
    picker->reject();
    QTRY_VERIFY(!f.dialog(u"datePicker"_s));
    QCOMPARE(start->text(), u"2025-03-09"_s);
}

void TaskFormTest::blankNameIsRefused()
{
    TaskFormFixture f;
    auto out = f.open();
    // A name of spaces alone is trimmed to nothing, so it must be refused like an empty one.
    f.find<QLineEdit>(u"taskName"_s)->setText(u"   "_s);
    f.press(u"taskFormSave"_s);
    QTRY_COMPARE(noticeText(), u"Vui lòng nhập tên công việc."_s);
    QVERIFY(noticeIsError());
    QVERIFY(f.form->isVisible());
    // The name is checked before anything is sent, so the server must not have seen a request.
    QVERIFY(f.server.requests().isEmpty());
    QVERIFY(!out->value);
}

void TaskFormTest::refusedSaveKeepsEntriesAndIgnoresEscape()
{
    TaskFormFixture f;
    const QString path = kTasks + u"/8"_s;
    // Held and failing: the first half of the test sees the form while its save is under way, the
    // second half sees it after the refusal.
    f.server.on("PATCH", path, Reply::fail(u"Hạn không hợp lệ"_s).held());
    auto out = f.open(taskRow());
    f.find<QLineEdit>(u"taskName"_s)->setText(u"Gửi hợp đồng bản 2"_s);
    f.press(u"taskFormSave"_s);
    QTRY_COMPARE(f.server.requestsTo("PATCH", path).size(), 1);
    // While the request is out, neither button may be pressed and the chip cannot be removed, so
    // the entries stay as they were sent.
    QVERIFY(!f.find<QAbstractButton>(u"taskFormCancel"_s)->isEnabled());
    QVERIFY(!f.find<QAbstractButton>(u"taskFormSave"_s)->isEnabled());
    QVERIFY(CrmWindow::shown(f.form, u"crmChipRemove"_s).isEmpty());
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    // Escape would normally close a dialog; here the form must stay, because the answer to its
    // save is still to come.
    QTest::keyClick(f.form, Qt::Key_Escape);
    QVERIFY(f.form->isVisible());
    f.server.release();
    QTRY_COMPARE(noticeText(), u"Hạn không hợp lệ"_s);
    QVERIFY(noticeIsError());
    QTRY_VERIFY(f.find<QAbstractButton>(u"taskFormSave"_s)->isEnabled());
    // A refusal hands the form back with the typed name, ready for another try.
    QCOMPARE(f.find<QLineEdit>(u"taskName"_s)->text(), u"Gửi hợp đồng bản 2"_s);
    QTRY_COMPARE(f.chipText(), u"Liên hệ: Phạm Thu Hà"_s);
    QVERIFY(!CrmWindow::shown(f.form, u"crmChipRemove"_s).isEmpty());
    QVERIFY(!out->value);
    // "Hủy" after typing asks first: "no" keeps the form as typed, "yes" closes it unsaved.
    for (const bool drop : {false, true}) {
        f.press(u"taskFormCancel"_s);
        // The pointer clears itself when the dialog is destroyed, so the wait on !question below
        // ends once the question is really gone.
        QPointer<QDialog> question;
        QTRY_VERIFY((question = f.dialog(u"confirmDialog"_s)));
        QCOMPARE(question->findChild<QLabel *>(u"confirmTitle"_s)->text(), u"Bỏ các thay đổi?"_s);
        const QString answer = drop ? u"confirmYes"_s : u"confirmNo"_s;
        pressButton(question->findChild<QAbstractButton *>(answer), answer);
        // Gone once the form has taken the answer.
        QTRY_VERIFY(!question);
        if (!drop) {
            QVERIFY(f.form->isVisible());
            QCOMPARE(f.find<QLineEdit>(u"taskName"_s)->text(), u"Gửi hợp đồng bản 2"_s);
            // Answering "no" must not settle the outcome, since the form is still open.
            QVERIFY(!out->value);
        }
    }
    QTRY_VERIFY(out->value);
    // The outer value is set and the inner one empty: the form has closed and nothing was saved.
    QVERIFY(!*out->value);
    // The one request is the refused save; dropping the changes must not send another.
    QCOMPARE(f.server.requestsTo("PATCH", path).size(), 1);
}

void TaskFormTest::taskWithoutIdIsCreated()
{
    TaskFormFixture f;
    json::object task = taskRow();
    // Without an id there is no path to PATCH, so a task that is otherwise filled in has to go out
    // as a POST.
    task.erase("id");
    task["assigned"] = 0;
    auto out = f.open(task);
    f.server.on("POST", kTasks, Reply::ok(json::object{{"id", 92}}));
    f.press(u"taskFormSave"_s);
    QTRY_VERIFY(out->value);
    // Created: nobody chosen, so no assignee is named.
    QVERIFY(!f.sentBody("POST", kTasks).contains(u"assigned"_s));
}

QTEST_MAIN(TaskFormTest)
#include "task_form_test.moc"
