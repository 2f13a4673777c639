/*
 * Drives the reminder form as a user would and compares the JSON it sends with the expected text.
 * Most tests create a ReminderDesk, open the form through reminderOpenForm, change some fields and
 * get the sent body from reminderSaved. The body is compared as text, so the order of its members
 * counts as much as their values. Two data-driven tests call the page's static parsers directly
 * and need no desk. The last tests cover what happens around a save: a refusal, categories that
 * fail to load, and a dashboard that has to be read again.
 */
#include "reminder_test_fixture.h"

#include "core/frames/lazy_tabs.h"
#include "core/kit/choice_chip.h"
#include "core/kit/form_kit.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;
using namespace remindertest;

namespace {

// Ids 1 and 2 are the known categories; recordValuesShownAndKept relies on 99 not being among
// them.
const QByteArray kReminderCats = R"([{"id":1,"name":"Pháp lý"},{"id":2,"name":"Lễ"}])";

// The list with one record, the form opened on it (or on a new reminder when `record` is empty).
void reminderOpenForm(ReminderDesk &d, const QByteArray &record)
{
    // The record is wrapped as text, so `{"id":3}` becomes `[{"id":3}]`. It has to be one complete
    // JSON object.
    const QByteArray list = record.isEmpty() ? QByteArray("[]") : "[" + record + "]";
    d.server.on("GET", kRemindersPath, Reply::ok(testjson::parsed(list.constData())));
    d.server.on("GET", kCategoriesPath, Reply::ok(testjson::parsed(kReminderCats.constData())));
    // Opens the list at index 1. The dashboard is at index 0, where saveDropsTheDashboard starts.
    d.open(1);
    const QString button = record.isEmpty() ? u"addReminder"_s : u"editReminder"_s;
    QTRY_VERIFY(d.shown(button));
    d.click(button);
    QTRY_VERIFY(d.dialog(u"reminderDialog"_s));
}

// Presses save in the form that is already open and returns the body of the last matching request.
// The method and path belong to the case: POST to the collection for a new reminder, PUT to the
// record for an existing one.
QString reminderSaved(ReminderDesk &d, const QByteArray &method, const QString &path)
{
    d.server.on(method, path, Reply::ok());
    // From here on the list is empty, so the read that follows a successful save gets no record
    // back.
    d.server.on("GET", kRemindersPath, Reply::ok(json::array{}));
    d.click(u"dialogSave"_s);
    // The QTRY macros leave a function with a bare return, which one that returns a QString cannot
    // do. So this waits up to five seconds itself and returns a text that no expected body equals,
    // which makes the caller's comparison fail with a readable message.
    if (!QTest::qWaitFor([&] { return !d.sent(method, path).isEmpty(); }, 5000))
        return u"<nothing sent>"_s;
    return d.sent(method, path).last().bodyText();
}

} // namespace

class ReminderFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void recipients_data();
    void recipients();
    void lunarPrefill_data();
    void lunarPrefill();
    void untouchedNewFormBody();
    void lunarRecordSavedUnchanged();
    void switchingCalendarsKeepsWhatWasTyped();
    void intervalOnlyForByInterval();
    void recordValuesShownAndKept();
    void refusalKeepsTheForm();
    void categoriesFailing();
    void saveDropsTheDashboard();
};

void ReminderFormTest::recipients_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("parsed");
    // Lines are trimmed and blank ones dropped. A bare address gets an empty name, not a missing
    // one.
    QTest::newRow("blank line between")
        << u"a@x.vn\n\n  b@x.vn "_s
        << uR"([{"name":"","email":"a@x.vn"},{"name":"","email":"b@x.vn"}])"_s;
    QTest::newRow("name and address")
        << u"  Chị Hoa  < hoa@x.vn > "_s << uR"([{"name":"Chị Hoa","email":"hoa@x.vn"}])"_s;
    // The last pair of brackets holds the address; an earlier pair stays part of the name.
    QTest::newRow("two bracket pairs")
        << u"A <a@x> B <b@x>"_s << uR"([{"name":"A <a@x> B","email":"b@x"}])"_s;
    // With nothing between the brackets there is no address to take out, so the whole line is kept
    // as the address and what was typed is not lost.
    QTest::newRow("empty brackets") << u"Lan <>"_s << uR"([{"name":"","email":"Lan <>"}])"_s;
    QTest::newRow("nothing") << u"\n  \n"_s << u"[]"_s;
}

void ReminderFormTest::recipients()
{
    QFETCH(QString, text);
    QFETCH(QString, parsed);
    QCOMPARE(testjson::text(ReminderPage::parseRecipients(text)), parsed);
}

// Dates come in as year, month, day, while the expected lists run day, month, year. A part that is
// missing gives an empty text.
void ReminderFormTest::lunarPrefill_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QStringList>("dayMonthYear");
    QTest::newRow("full") << u"2024-08-15"_s << QStringList{u"15"_s, u"8"_s, u"2024"_s};
    QTest::newRow("leading zeros") << u"2025-03-05"_s << QStringList{u"5"_s, u"3"_s, u"2025"_s};
    QTest::newRow("partial") << u"2024-08"_s << QStringList{QString(), u"8"_s, u"2024"_s};
    QTest::newRow("year only") << u"2024"_s << QStringList{QString(), QString(), u"2024"_s};
    // Three characters are too few for a year, so it stays empty too.
    QTest::newRow("short") << u"202"_s << QStringList{QString(), QString(), QString()};
    // The year is taken over as text without a check, whereas a day or month that is not a number
    // becomes empty.
    QTest::newRow("not numbers") << u"abcd-ef-gh"_s << QStringList{QString(), QString(), u"abcd"_s};
}

void ReminderFormTest::lunarPrefill()
{
    QFETCH(QString, date);
    QFETCH(QStringList, dayMonthYear);
    const ReminderPage::LunarFields f = ReminderPage::lunarPrefill(date);
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    QCOMPARE((QStringList{f.day, f.month, f.year}), dayMonthYear);
}

void ReminderFormTest::untouchedNewFormBody()
{
    ReminderDesk d;
    reminderOpenForm(d, {});
    QVERIFY(d.shown(u"formEventDate"_s));
    QVERIFY(!d.shown(u"formLunarDay"_s));
    QVERIFY(!d.shown(u"formInterval"_s));
    QVERIFY(d.shown<ChoiceChip>(u"leadChip_1d"_s)->chosen());
    QVERIFY(!d.shown<ChoiceChip>(u"leadChip_3d"_s)->chosen());
    // One chip for each of the two codes makes the sum 2.
    QCOMPARE(d.shownCount<ChoiceChip>(u"leadChip_1mo"_s) +
                 d.shownCount<ChoiceChip>(u"leadChip_30m"_s),
             2);
    QVERIFY(d.shown<QCheckBox>(u"formActive"_s)->isChecked());
    // The defaults in full: one day ahead, by email, yearly, priority 2, active. An empty title
    // and date are sent as empty texts and a missing category as null, while the lunar fields and
    // the interval do not appear at all.
    QCOMPARE(
        reminderSaved(d, "POST", kRemindersPath),
        uR"({"title":"","description":"","category_id":null,"calendar_type":"solar","repeat_type":"yearly","notify_before":["1d"],"notify_channels":["email"],"recipients":[],"priority":2,"status":1,"event_date":""})"_s);
    QTRY_VERIFY(!d.dialog(u"reminderDialog"_s));
    // One read when the page opened and one after the save.
    QTRY_COMPARE(d.sent("GET", kRemindersPath).size(), 2);
}

void ReminderFormTest::lunarRecordSavedUnchanged()
{
    ReminderDesk d;
    // The record mixes types on purpose of the check: a text id, the priority as "1" and the
    // channels as JSON inside a string. The empty lead list must stay empty and not fall back to
    // the `1d` of a new form.
    reminderOpenForm(
        d,
        R"({"id":"12","title":"Giỗ Tổ","calendar_type":"lunar","event_date":"2024-08-15","repeat_type":"yearly","notify_before":[],"notify_channels":"[\"web\"]","priority":"1","status":1,"category_id":2})");
    QVERIFY(!d.shown(u"formEventDate"_s));
    QCOMPARE(d.shown<QLineEdit>(u"formLunarDay"_s)->text(), u"15"_s);
    QCOMPARE(d.shown<QLineEdit>(u"formLunarMonth"_s)->text(), u"8"_s);
    QCOMPARE(d.shown<QLineEdit>(u"formLunarYear"_s)->text(), u"2024"_s);
    QCOMPARE(d.shown<QComboBox>(u"formCategory"_s)->currentText(), u"Lễ"_s);
    // The date 2024-08-15 goes out as the numbers 15, 8 and 2024 in three lunar members, without
    // `event_date`. Priority and channels are sent as a number and a real list.
    QCOMPARE(
        reminderSaved(d, "PUT", u"/api/v1/reminder/reminders/12"_s),
        uR"({"title":"Giỗ Tổ","description":"","category_id":2,"calendar_type":"lunar","repeat_type":"yearly","notify_before":[],"notify_channels":["web"],"recipients":[],"priority":1,"status":1,"lunar_day":15,"lunar_month":8,"lunar_year":2024})"_s);
}

void ReminderFormTest::switchingCalendarsKeepsWhatWasTyped()
{
    ReminderDesk d;
    reminderOpenForm(d, {});
    typeKeys(d.shown<QLineEdit>(u"formEventDate"_s), u"2027-01-02"_s);
    chooseText(d.shown<QComboBox>(u"formCalendar"_s), u"formCalendar"_s, u"Âm lịch"_s);
    QTRY_VERIFY(d.shown(u"formLunarDay"_s));
    QVERIFY(!d.shown(u"formEventDate"_s));
    typeKeys(d.shown<QLineEdit>(u"formLunarDay"_s), u"10"_s);
    typeKeys(d.shown<QLineEdit>(u"formLunarMonth"_s), u"3"_s);
    // Not a number, to see what is sent for it: the body checked below ends with a null year.
    typeKeys(d.shown<QLineEdit>(u"formLunarYear"_s), u"x"_s);
    chooseText(d.shown<QComboBox>(u"formCalendar"_s), u"formCalendar"_s, u"Dương lịch"_s);
    QTRY_VERIFY(d.shown(u"formEventDate"_s));
    QCOMPARE(d.shown<QLineEdit>(u"formEventDate"_s)->text(), u"2027-01-02"_s);
    chooseText(d.shown<QComboBox>(u"formCalendar"_s), u"formCalendar"_s, u"Âm lịch"_s);
    QTRY_VERIFY(d.shown(u"formLunarDay"_s));
    QCOMPARE(d.shown<QLineEdit>(u"formLunarDay"_s)->text(), u"10"_s);
    const QString body = reminderSaved(d, "POST", kRemindersPath);
    QVERIFY2(body.endsWith(uR"("lunar_day":10,"lunar_month":3,"lunar_year":null})"_s),
             qPrintable(body));
    // The solar date is still held by the form, as the switch back and forth showed, but a lunar
    // reminder must not send it.
    QVERIFY(!body.contains(u"event_date"_s));
}

void ReminderFormTest::intervalOnlyForByInterval()
{
    ReminderDesk d;
    reminderOpenForm(
        d,
        R"({"id":3,"title":"PCCC","repeat_type":"by_interval","repeat_interval":180,"event_date":"2026-01-01","status":1})");
    QVERIFY(d.shown(u"formInterval"_s));
    QCOMPARE(d.shown<QLineEdit>(u"formInterval"_s)->text(), u"180"_s);
    d.shown<QLineEdit>(u"formInterval"_s)->clear();
    typeKeys(d.shown<QLineEdit>(u"formInterval"_s), u"abc"_s);
    const QString withInterval = reminderSaved(d, "PUT", u"/api/v1/reminder/reminders/3"_s);
    // `abc` is no number, so the interval goes out as null and not as the old 180.
    QVERIFY2(withInterval.endsWith(uR"("event_date":"2026-01-01","repeat_interval":null})"_s),
             qPrintable(withInterval));

    // A second desk gives an untouched form and a request log of its own.
    ReminderDesk daily;
    reminderOpenForm(
        daily, R"({"id":3,"title":"PCCC","repeat_type":"by_interval","repeat_interval":180})");
    chooseText(daily.shown<QComboBox>(u"formRepeat"_s), u"formRepeat"_s, u"Hàng ngày"_s);
    QTRY_VERIFY(!daily.shown(u"formInterval"_s));
    const QString body = reminderSaved(daily, "PUT", u"/api/v1/reminder/reminders/3"_s);
    // Once the reminder no longer repeats by interval, the member is left out altogether, unlike
    // the null above.
    QVERIFY2(!body.contains(u"repeat_interval"_s), qPrintable(body));
    QVERIFY(body.contains(uR"("repeat_type":"daily")"_s));
}

void ReminderFormTest::recordValuesShownAndKept()
{
    ReminderDesk d;
    // No status: off, as the list shows it. A lead code without a chip stays; priority 7 kept.
    reminderOpenForm(
        d,
        R"({"id":5,"title":"Sinh nhật chị Hoa","category_id":99,"repeat_type":"weird","notify_before":"[\"2w\",\"3d\"]","notify_channels":["telegram"],"recipients":"[{\"name\":\"Hoa\",\"email\":\"hoa@x.vn\"},{\"email\":\"le@x.vn\"},7]","priority":7})");
    // The recipients arrive as JSON inside a string. An entry without a name is shown as a bare
    // address, and the 7, which is no object, is dropped.
    QCOMPARE(d.shown<QPlainTextEdit>(u"formRecipients"_s)->toPlainText(),
             u"Hoa <hoa@x.vn>\nle@x.vn\n"_s);
    QVERIFY(!d.shown<QCheckBox>(u"formActive"_s)->isChecked());
    QVERIFY(d.shown<ChoiceChip>(u"leadChip_3d"_s)->chosen());
    QVERIFY(!d.shown<ChoiceChip>(u"leadChip_1d"_s)->chosen());
    // Category 99 and the repeat type `weird` match no entry, so nothing is selected. Both must
    // still be in the saved body: an empty selection the user did not touch does not wipe the
    // record's value.
    QCOMPARE(d.shown<QComboBox>(u"formCategory"_s)->currentIndex(), -1);
    QCOMPARE(d.shown<QComboBox>(u"formRepeat"_s)->currentIndex(), -1);
    // The user's choices go to the end of the set; unchoosing removes.
    d.click(u"leadChip_0d"_s);
    // The lead codes go from `2w, 3d` to `2w, 3d, 0d` and, with this click, to `2w, 0d`.
    d.click(u"leadChip_3d"_s);
    d.click(u"channelChip_email"_s);
    QCOMPARE(
        reminderSaved(d, "PUT", u"/api/v1/reminder/reminders/5"_s),
        uR"({"title":"Sinh nhật chị Hoa","description":"","category_id":99,"calendar_type":"solar","repeat_type":"weird","notify_before":["2w","0d"],"notify_channels":["telegram","email"],"recipients":[{"name":"Hoa","email":"hoa@x.vn"},{"name":"","email":"le@x.vn"}],"priority":7,"status":0,"event_date":""})"_s);
}

void ReminderFormTest::refusalKeepsTheForm()
{
    ReminderDesk d;
    reminderOpenForm(d, {});
    // The refusal replaces the answer for the save and is set before the press. reminderSaved is
    // not used, as it would register a success.
    d.server.on("POST", kRemindersPath, Reply::fail(u"Thiếu ngày"_s));
    typeKeys(d.shown<QLineEdit>(u"formTitle"_s), u"Gia hạn"_s);
    d.shown<QPlainTextEdit>(u"formRecipients"_s)->setPlainText(u"Lan <lan@x.vn>"_s);
    d.click(u"dialogSave"_s);
    QTRY_COMPARE(noticeText(), u"Thiếu ngày"_s);
    QVERIFY(d.dialog(u"reminderDialog"_s));
    QCOMPARE(d.shown<QLineEdit>(u"formTitle"_s)->text(), u"Gia hạn"_s);
    QCOMPARE(d.shown<QPlainTextEdit>(u"formRecipients"_s)->toPlainText(), u"Lan <lan@x.vn>"_s);
    // Still the one read from opening: a refused save does not load the list again.
    QCOMPARE(d.sent("GET", kRemindersPath).size(), 1);
}

void ReminderFormTest::categoriesFailing()
{
    ReminderDesk d;
    d.server.on("GET", kRemindersPath, Reply::ok(json::array{}));
    // Set up by hand, because reminderOpenForm waits for the dialog, and here it must not appear.
    d.server.on("GET", kCategoriesPath, Reply::fail(u"Không tải được danh mục"_s, 500));
    d.open(1);
    QTRY_VERIFY(d.shown(u"addReminder"_s));
    d.click(u"addReminder"_s);
    QTRY_COMPARE(noticeText(), u"Không tải được danh mục"_s);
    // Checked after the notice has arrived, when the failure has been dealt with; earlier, a
    // missing dialog would prove nothing.
    QVERIFY(!d.dialog(u"reminderDialog"_s));
}

void ReminderFormTest::saveDropsTheDashboard()
{
    ReminderDesk d;
    d.server.on("GET", kDashboardPath, Reply::ok(json::object{}));
    d.server.on("GET", kRemindersPath, Reply::ok(json::array{}));
    d.server.on("GET", kCategoriesPath, Reply::ok(json::array{}));
    d.server.on("POST", kRemindersPath, Reply::ok());
    // Starts on the dashboard so that it has been read once before the save.
    d.open(0);
    QTRY_VERIFY(d.shown(u"bucket_today"_s));
    d.page->frame()->setCurrent(1);
    QTRY_VERIFY(d.shown(u"addReminder"_s));
    d.click(u"addReminder"_s);
    QTRY_VERIFY(d.dialog(u"reminderDialog"_s));
    d.click(u"dialogSave"_s);
    QTRY_COMPARE(d.sent("GET", kRemindersPath).size(), 2);
    // The save by itself does not read the dashboard again while another tab is in front.
    QCOMPARE(d.sent("GET", kDashboardPath).size(), 1);
    d.page->frame()->setCurrent(0);
    // Coming back reads it a second time. Had the save left the old dashboard in place, the count
    // would stay at 1.
    QTRY_COMPARE(d.sent("GET", kDashboardPath).size(), 2);
    QTRY_VERIFY(d.shown(u"bucket_today"_s));
}

QTEST_MAIN(ReminderFormTest)
#include "reminder_form_test.moc"
