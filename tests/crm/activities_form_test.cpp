/*
 * Drives the CRM activity form through its own widgets against a scripted server, then checks what
 * is shown, what is posted and what the caller gets back. Cases that need the form build a fresh
 * ActivityFormFixture, open the form with or without a preset record, and reach the widgets by
 * object name. A reply has to be scripted before the press that sends its request. The outcome
 * from open() stays empty until the form is finished, and then holds either the saved object or
 * nothing. The label cases call the mapping function directly, with no window.
 */
#include "crm_test_fixture.h"

#include "core/desktop/notices.h"
#include "modules/crm/activities/activity_form.h"
#include "support/held_clock.h"
#include "support/notice_probe.h"
#include "support/widget_driver.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

const QString kActivities = u"/api/v1/crm/activities"_s;
using Saved = std::optional<json::object>;

// Wraps id and name pairs in the list answer the record picker reads: {{5, "Biển Xanh"}} becomes
// {"items":[{"id":5,"name":"Biển Xanh"}]}.
Reply pickRows(std::initializer_list<std::pair<int, const char *>> rows)
{
    json::array items;
    for (const auto &[id, name] : rows)
        items.push_back(json::object{{"id", id}, {"name", name}});
    return Reply::ok(json::object{{"items", std::move(items)}});
}

// Uses the same minute format as the form's date field, so the two can be compared as text.
QString minuteNow()
{
    return localNow().toString(u"yyyy-MM-dd HH:mm"_s);
}

struct ActivityFormFixture : CrmFormWindow {
    // The result has two levels of optional: the outer one is filled once the form is finished,
    // the inner one holds the saved object or is empty after a cancel. Without a preset the form
    // starts with no related record.
    std::shared_ptr<Outcome<Saved>> open(std::optional<json::object> preset = std::nullopt)
    {
        return openForm(savedAnswer(showActivityForm(&window, repo, std::move(preset))),
                        u"activityForm"_s);
    }
    QLineEdit *subject() const { return find<QLineEdit>(u"activitySubject"_s); }
    QLineEdit *date() const { return find<QLineEdit>(u"activityDate"_s); }
    // Takes the first visible widget of that name; value(0) yields null when there is none.
    void press(const QString &name) const { pressButton(shown(form, name).value(0), name); }
    bool chipRemovable() const { return !shown(form, u"crmChipRemove"_s).isEmpty(); }
    // Counts only the visible relation buttons: 3 while a record can still be chosen, 0 once a
    // complete preset has settled it.
    int relButtons() const
    {
        return int(shown(form, u"activityRel_company"_s).size() +
                   shown(form, u"activityRel_contact"_s).size() +
                   shown(form, u"activityRel_lead"_s).size());
    }
    // Chooses the row `label` in the record picker that the relation button opened.
    void pickInPicker(const QString &label) const
    {
        QDialog *picker = nullptr;
        [&] { QTRY_VERIFY((picker = dialog(u"recordPicker"_s))); }();
        // The dialog can be up before its rows are, so wait for the first row before searching by
        // label.
        QTRY_VERIFY(!shown<QPushButton>(picker, u"pickerRow"_s).isEmpty());
        // The text must match exactly, and the first match is pressed; the loop ends there because
        // the press may close the picker.
        for (QPushButton *row : shown<QPushButton>(picker, u"pickerRow"_s))
            if (row->text() == label)
                return pressButton(row, u"pickerRow"_s);
        QFAIL("no such picker row");
    }
    void clickDate() const
    {
        QTest::mouseClick(date(), Qt::LeftButton, {}, date()->rect().center());
    }
};

} // namespace

class ActivitiesFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, so a notice left by one case
    // cannot satisfy noticeText() in the next.
    void cleanup() { hideSnack(); }
    void presetRecordIsFixedAndSentInOrder();
    void checksRunBeforeAnyRequest_data();
    void checksRunBeforeAnyRequest();
    void pickedRecordCanBeRemovedAndChosenAgain();
    void presetWithoutIdLetsPickButKeepsItFixed();
    void dateAndTimePickers_data();
    void dateAndTimePickers();
    void refusedSaveKeepsValuesAndIgnoresEscapeMeanwhile();
    void typeLabels_data();
    void typeLabels();
};

void ActivitiesFormTest::presetRecordIsFixedAndSentInOrder()
{
    ActivityFormFixture f;
    // The clock is read on both sides of open() because the minute may turn in between: opened
    // around 09:05:59, the field may rightly show 09:05 or 09:06.
    const QString before = minuteNow();
    auto out = f.open(json::object{{"type", "company"}, {"id", 12}, {"name", "ACME"}});
    const QString after = minuteNow();
    QCOMPARE(f.find<QComboBox>(u"activityType"_s)->currentText(), u"Gọi điện"_s);
    QVERIFY(f.date()->text() == before || f.date()->text() == after);
    QCOMPARE(f.chipText(), u"Công ty: ACME"_s);
    QVERIFY(!f.chipRemovable());
    QCOMPARE(f.relButtons(), 0);
    QTRY_COMPARE(f.form->focusWidget(), f.subject());
    // Kept for the expected body: the date sent is the one filled in at opening, not the time of
    // saving.
    const QString opened = f.date()->text();

    f.server.on("POST", kActivities, Reply::ok(json::object{{"id", 90}, {"subject", "Gọi lại"}}));
    f.subject()->setText(u"  Gọi lại  "_s);
    f.press(u"activityFormSave"_s);
    QTRY_VERIFY(out->value);
    QCOMPARE(asInt(member(**out->value, "id")), 90);
    // The body is compared as raw text, so key order counts too. It also pins the defaults (type
    // call, empty description, completed false) and the trimming of the spaces around the subject.
    const QString expected = u"{\"type\":\"call\",\"subject\":\"Gọi lại\",\"rel_type\":\"company\","
                             u"\"rel_id\":12,\"date\":\""_s +
                             opened + u"\",\"description\":\"\",\"completed\":false}"_s;
    QCOMPARE(f.server.requestsTo("POST", kActivities).at(0).bodyText(), expected);
}

void ActivitiesFormTest::checksRunBeforeAnyRequest_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<bool>("preset");
    QTest::addColumn<QString>("notice");
    const QString noSubject = u"Vui lòng nhập chủ đề."_s;
    const QString noRecord =
        u"Vui lòng chọn công ty, liên hệ hoặc lead mà hoạt động này liên quan."_s;
    // Both checks would refuse this input; expecting only the subject notice fixes their order.
    QTest::newRow("blank subject, no record: subject first") << u"   "_s << false << noSubject;
    QTest::newRow("blank subject with a record") << u""_s << true << noSubject;
    QTest::newRow("subject, no record") << u"Họp"_s << false << noRecord;
}

void ActivitiesFormTest::checksRunBeforeAnyRequest()
{
    QFETCH(QString, subject);
    QFETCH(bool, preset);
    QFETCH(QString, notice);
    ActivityFormFixture f;
    // The explicit optional gives both arms of the conditional a common type.
    auto out = f.open(preset ? std::optional<json::object>(json::object{
                                   {"type", "lead"}, {"id", 4}, {"name", "Khách đoàn"}})
                             : std::nullopt);
    f.subject()->setText(subject);
    f.press(u"activityFormSave"_s);
    QTRY_COMPARE(noticeText(), notice);
    QVERIFY(noticeIsError());
    QVERIFY(f.form->isVisible());
    // The refusal happens in the form itself: no request of any kind goes out, and the outcome
    // stays empty because the form is still open.
    QVERIFY(f.server.requests().isEmpty());
    QVERIFY(!out->value);
}

// Picks a contact, removes it, then picks a company, and checks that only the second choice
// reaches the saved body.
void ActivitiesFormTest::pickedRecordCanBeRemovedAndChosenAgain()
{
    ActivityFormFixture f;
    f.server.on("GET", u"/api/v1/crm/contacts/pick"_s, pickRows({{31, "Phạm Thu Hà"}}));
    f.server.on("GET", u"/api/v1/crm/companies/pick"_s, pickRows({{5, "Biển Xanh"}}));
    f.server.on("POST", kActivities, Reply::ok(json::object{{"id", 91}}));
    auto out = f.open();
    QCOMPARE(f.relButtons(), 3);

    f.press(u"activityRel_contact"_s);
    f.pickInPicker(u"Phạm Thu Hà"_s);
    QTRY_COMPARE(f.chipText(), u"Liên hệ: Phạm Thu Hà"_s);
    QVERIFY(f.chipRemovable());
    f.press(u"crmChipRemove"_s);
    // Removing the chip brings all three relation buttons back, so another kind of record can be
    // chosen.
    QTRY_COMPARE(f.relButtons(), 3);

    f.press(u"activityRel_company"_s);
    f.pickInPicker(u"Biển Xanh"_s);
    QTRY_COMPARE(f.chipText(), u"Công ty: Biển Xanh"_s);

    chooseText(f.find<QComboBox>(u"activityType"_s), u"activityType"_s, u"Cuộc họp"_s);
    f.subject()->setText(u"Họp bàn hợp đồng"_s);
    // Leading spaces and the trailing space and newline are expected to be gone from the posted
    // description.
    f.find<QPlainTextEdit>(u"activityDescription"_s)->setPlainText(u"  Phòng họp tầng 3 \n"_s);
    f.find<QCheckBox>(u"activityCompleted"_s)->setChecked(true);
    f.press(u"activityFormSave"_s);
    QTRY_VERIFY(out->value);
    const json::value body = *f.server.requestsTo("POST", kActivities).at(0).json;
    QCOMPARE(asStr(member(body, "type")), u"meeting"_s);
    QCOMPARE(asStr(member(body, "rel_type")), u"company"_s);
    // Compared as JSON text, so that the id has to be the number 5 and not a quoted string.
    QCOMPARE(jsonText(member(body, "rel_id")), QByteArray("5"));
    QCOMPARE(asStr(member(body, "description")), u"Phòng họp tầng 3"_s);
    QCOMPARE(jsonText(member(body, "completed")), QByteArray("true"));
}

// A preset with a type and name but no id cannot be saved as a relation, so the form still offers
// the buttons. The record picked then is fixed, unlike one picked in a form opened without a
// preset.
void ActivitiesFormTest::presetWithoutIdLetsPickButKeepsItFixed()
{
    ActivityFormFixture f;
    f.server.on("GET", u"/api/v1/crm/companies/pick"_s, pickRows({{12, "ACME"}}));
    f.open(json::object{{"type", "company"}, {"name", "ACME"}});
    QCOMPARE(f.relButtons(), 3);
    f.press(u"activityRel_company"_s);
    f.pickInPicker(u"ACME"_s);
    QTRY_COMPARE(f.chipText(), u"Công ty: ACME"_s);
    QVERIFY(!f.chipRemovable());
}

// With pickDay false the time picker is never reached, so that row leaves timeButton empty.
void ActivitiesFormTest::dateAndTimePickers_data()
{
    QTest::addColumn<bool>("pickDay");
    QTest::addColumn<QString>("timeButton");
    QTest::addColumn<QString>("expected");
    QTest::newRow("date cancelled") << false << QString() << u"2025-03-07 09:05"_s;
    QTest::newRow("time cancelled") << true << u"timePickerCancel"_s << u"2025-03-07 09:05"_s;
    // The day comes from the calendar, the hour is set to 14, and minute 05 is carried over from
    // the old text. Cancelling the time instead, as in the row above, also discards the day
    // already picked.
    QTest::newRow("both chosen") << true << u"timePickerOk"_s << u"2025-04-01 14:05"_s;
}

void ActivitiesFormTest::dateAndTimePickers()
{
    QFETCH(bool, pickDay);
    QFETCH(QString, timeButton);
    QFETCH(QString, expected);
    ActivityFormFixture f;
    f.open();
    f.date()->setText(u"2025-03-07 09:05"_s);
    f.clickDate();
    QDialog *picker = nullptr;
    QTRY_VERIFY((picker = f.dialog(u"datePicker"_s)));
    auto *calendar = picker->findChild<QCalendarWidget *>(u"dateCalendar"_s);
    // The calendar starts from the typed date, and further down the time picker starts from the
    // typed 09:05, not from the current time.
    QCOMPARE(calendar->selectedDate(), QDate(2025, 3, 7));
    QCOMPARE(calendar->minimumDate(), QDate(2020, 1, 1));
    QCOMPARE(calendar->maximumDate(), QDate(2100, 1, 1));
    if (!pickDay) {
        picker->reject();
    } else {
        calendar->setSelectedDate(QDate(2025, 4, 1));
        QTest::mouseClick(picker->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        QDialog *time = nullptr;
        QTRY_VERIFY((time = f.dialog(u"timePicker"_s)));
        auto *hour = time->findChild<QSpinBox *>(u"timePickerHour"_s);
        QCOMPARE(hour->value(), 9);
        QCOMPARE(time->findChild<QSpinBox *>(u"timePickerMinute"_s)->value(), 5);
        hour->setValue(14);
        pressButton(time->findChild<QPushButton *>(timeButton), timeButton);
    }
    // Both dialogs must be gone before the text is compared: in the cancelled rows the field
    // already holds the expected value, so an earlier check would prove nothing.
    QTRY_VERIFY(!f.dialog(u"datePicker"_s) && !f.dialog(u"timePicker"_s));
    QTRY_COMPARE(f.date()->text(), expected);
}

void ActivitiesFormTest::refusedSaveKeepsValuesAndIgnoresEscapeMeanwhile()
{
    ActivityFormFixture f;
    // The refusal is held back, which keeps the save in flight until release() and leaves room to
    // test the form meanwhile.
    f.server.on("POST", kActivities, Reply::fail(u"Không lưu được hoạt động"_s).held());
    auto out = f.open(json::object{{"type", "contact"}, {"id", 31}, {"name", "Phạm Thu Hà"}});
    f.subject()->setText(u"Gửi báo giá"_s);
    f.press(u"activityFormSave"_s);
    QTRY_COMPARE(f.server.requestsTo("POST", kActivities).size(), 1);
    QVERIFY(!f.find<QAbstractButton>(u"activityFormCancel"_s)->isEnabled());
    // Makes sure the answer is really waiting at the server, so Escape falls within the save.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QTest::keyClick(f.form, Qt::Key_Escape);
    QVERIFY(f.form->isVisible());
    f.server.release();
    QTRY_COMPARE(noticeText(), u"Không lưu được hoạt động"_s);
    QVERIFY(f.form->isVisible());
    // The button is looked up anew on each try and tested for null before isEnabled() is asked.
    QTRY_VERIFY(f.find<QAbstractButton>(u"activityFormSave"_s) &&
                f.find<QAbstractButton>(u"activityFormSave"_s)->isEnabled());
    QCOMPARE(f.subject()->text(), u"Gửi báo giá"_s);
    QTRY_COMPARE(f.chipText(), u"Liên hệ: Phạm Thu Hà"_s);
    QVERIFY(!out->value);
    // What was typed is dropped only after a yes.
    pressButton(f.find<QAbstractButton>(u"activityFormCancel"_s), u"activityFormCancel"_s);
    QDialog *question = nullptr;
    QTRY_VERIFY((question = f.dialog(u"confirmDialog"_s)));
    QCOMPARE(question->findChild<QLabel *>(u"confirmTitle"_s)->text(), u"Bỏ các thay đổi?"_s);
    pressButton(question->findChild<QAbstractButton *>(u"confirmYes"_s), u"confirmYes"_s);
    QTRY_VERIFY(out->value);
    // The outer optional is filled because the form has closed; the empty inner one tells the
    // caller nothing was saved.
    QVERIFY(!*out->value);
    QCOMPARE(f.server.requestsTo("POST", kActivities).size(), 1);
}

// Matching is case-sensitive: "call" has its own label, while "Call" and the empty string fall
// back to the one for "other".
void ActivitiesFormTest::typeLabels_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("label");
    QTest::newRow("call") << u"call"_s << u"Gọi điện"_s;
    QTest::newRow("email") << u"email"_s << u"Email"_s;
    QTest::newRow("meeting") << u"meeting"_s << u"Cuộc họp"_s;
    QTest::newRow("note") << u"note"_s << u"Ghi chú"_s;
    QTest::newRow("task") << u"task"_s << u"Công việc"_s;
    QTest::newRow("other") << u"other"_s << u"Khác"_s;
    QTest::newRow("empty") << QString() << u"Khác"_s;
    QTest::newRow("unlisted, not a type") << u"Call"_s << u"Khác"_s;
}

void ActivitiesFormTest::typeLabels()
{
    QFETCH(QString, type);
    QFETCH(QString, label);
    QCOMPARE(activityTypeLabel(type), label);
}

// The test class is declared in this .cpp, so its moc output has to be included here, after the
// class.
QTEST_MAIN(ActivitiesFormTest)
#include "activities_form_test.moc"
