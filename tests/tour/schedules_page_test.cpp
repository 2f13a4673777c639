/*
 * Drives the schedules page and its add/edit dialog against a scripted server, checking both what
 * is on screen and which requests go out. A test registers its replies, opens the page through the
 * fixture, waits for the rows, then presses buttons by object name. A reply has to be registered
 * before the step that asks for it. The number of list requests tells whether an action made the
 * page load again. Weekday parsing is checked apart from this, as plain functions with neither
 * page nor server.
 */
#include "support/round_trip.h"
#include "tour_sales_fixture.h"

#include "core/base/json_utils.h"
#include "core/kit/choice_chip.h"
#include "modules/tour/schedules/schedule_form_dialog.h"
#include "modules/tour/schedules/schedules_page.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

#include <QScrollArea>

using namespace Qt::StringLiterals;
using namespace tourtest;

namespace {

// Also the stem of the paths for one record: tests append "/4" or "/42/generate" to it.
const QString kSchedules = u"/api/v1/tour/schedules"_s;
const QString kScheduleForm = u"/api/v1/tour/schedules/form"_s;
// Of the row buttons and the add button, only generate depends on this right;
// generateNeedsRightAndId opens the page without it and still finds edit and add.
const QStringList kGenerateRight{u"tour.departures.manage"_s};

// Builds a complete row whose tour 3 and route 2 both occur in formReply, so the edit dialog can
// name them. Tests overwrite or erase keys to get the odd cases. The half in the child price makes
// a lost fraction visible in a saved body.
json::object scheduleRow(qint64 id, const char *name)
{
    return {{"id", id},
            {"tour_id", 3},
            {"tour_name", "Hạ Long 2 ngày 1 đêm"},
            {"route_id", 2},
            {"name", name},
            {"recurrence_type", "weekly"},
            {"weekdays", "1,3,5"},
            {"monthly_day", 1},
            {"start_date", "2026-06-01"},
            {"end_date", "2026-12-31"},
            {"default_price", 2500000},
            {"default_child_price", 1800000.5},
            {"default_infant_price", 0},
            {"default_slots", 30},
            {"default_state", "open"},
            {"status", "active"}};
}

// The choices for the dialog's boxes. A route carries only its two ends, and the dialog joins
// them, so route 2 reads "Hà Nội → Hạ Long".
Reply formReply()
{
    return Reply::ok(json::object{
        {"tours", json::array{json::object{{"id", 3}, {"name", "Hạ Long 2 ngày 1 đêm"}},
                              json::object{{"id", 5}, {"name", "Sa Pa 3 ngày 2 đêm"}}}},
        {"routes",
         json::array{json::object{{"id", 2}, {"from_name", "Hà Nội"}, {"to_name", "Hạ Long"}}}}});
}

// The form reply is registered on construction, so a test adds just the list and record replies it
// needs, before it calls open().
struct SchedulesFixture : SalesFixture<SchedulesPage> {
    SchedulesFixture() { server.on("GET", kScheduleForm, formReply()); }
    // Hides the base class's open to supply the page's route and, by default, the generate right.
    // Pass an empty list for a user without that right.
    void open(QStringList rights = kGenerateRight)
    {
        SalesFixture::open(std::move(rights), u"admin/tour/schedules"_s);
    }
    WebTable *list() const { return table(u"schedulesTable"_s); }
    // The table may not exist yet, so list() is tested before its row count. A wait that fails
    // returns from this method only, and the test carries on with its next line.
    void loaded(int rows) const { QTRY_VERIFY(list() && list()->rowCount() == rows); }
    QDialog *form() const { return dialog(u"scheduleForm"_s); }
    int lists() const { return count("GET", kSchedules); }
    // Days run from 1 for Monday to 7 for Sunday, as in the stored weekday text.
    ChoiceChip *day(QDialog *d, int n) const
    {
        return d->findChild<ChoiceChip *>(u"scheduleDay"_s + QString::number(n));
    }
    // Index 0 of the result is day 1, Monday. All seven chips must exist in the dialog, hidden or
    // not.
    QList<bool> days(QDialog *d) const
    {
        QList<bool> on;
        for (int n = 1; n <= 7; ++n)
            on << day(d, n)->chosen();
        return on;
    }
    // Opens the edit dialog on a row. The record has to have id 4, because the replies for reading
    // and saving it are tied to that path. The same object serves as list row and as fetched
    // record.
    QDialog *openEdit(const json::object &stored)
    {
        server.on("GET", kSchedules, Reply::ok(json::array{stored}));
        server.on("GET", kSchedules + u"/4"_s, Reply::ok(stored));
        server.on("PUT", kSchedules + u"/4"_s, Reply::ok());
        open();
        loaded(1);
        press(u"editScheduleButton"_s);
        // QTRY_VERIFY expands to a plain return on failure, which does not compile in a function
        // that returns a value, hence the lambda. A failed wait leaves only the lambda, and the
        // caller then gets a null dialog.
        [this] { QTRY_VERIFY(form()); }();
        return form();
    }
    // Presses save and returns the text of the PUT. It waits for a count of exactly 1, so it works
    // once per fixture.
    QString savedBody(QDialog *d)
    {
        press(u"scheduleFormSave"_s, d);
        [this] { QTRY_COMPARE(count("PUT", kSchedules + u"/4"_s), 1); }();
        return bodyOf("PUT", kSchedules + u"/4"_s);
    }
};

} // namespace

// Each test that needs a page builds its own fixture, so no server replies or open dialogs pass
// from one test to the next.
class SchedulesPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a data slot with its test by name, so the two have to be renamed together.
    void parseWeekdays_data();
    void parseWeekdays();
    void cells();
    void generateAsksForMonths();
    void generateNeedsRightAndId();
    void failedDeleteKeepsList();
    void newScheduleBody();
    void editKeepsStoredValues();
    void recurrenceShowsItsFields();
    void formDataFetchedOnce();
};

void SchedulesPageTest::parseWeekdays_data()
{
    // The value is raw JSON text, which is why most rows carry quotes inside the raw string: "6"
    // without them is a JSON number, and null is a JSON null.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("flags"); // 1 on, 0 off, Monday first
    QTest::addColumn<QString>("written");
    QTest::newRow("1,3,5") << QByteArray(R"("1,3,5")") << u"1010100"_s << u"1,3,5"_s;
    QTest::newRow("blanks") << QByteArray(R"(" 2 , 7 ")") << u"0100001"_s << u"2,7"_s;
    // Days outside 1 to 7 and words are dropped one by one without an error, which here leaves
    // nothing.
    QTest::newRow("out of range and words")
        << QByteArray(R"("0,8,thu")") << u"0000000"_s << QString();
    // Parsing sets flags, so order and repeats vanish: 7, 1, 7 sets Sunday and Monday, and writing
    // them back gives "1,7".
    QTest::newRow("unordered, repeated") << QByteArray(R"("7,1,7")") << u"1000001"_s << u"1,7"_s;
    QTest::newRow("a number") << QByteArray("6") << u"0000010"_s << u"6"_s;
    QTest::newRow("null") << QByteArray("null") << u"0000000"_s << QString();
}

void SchedulesPageTest::parseWeekdays()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, flags);
    QFETCH(QString, written);
    // The row's value must be valid JSON, since the parse result is dereferenced at once.
    const std::array<bool, 7> parsed = tourschedule::_parseWeekdays(*parseJson(value));
    QString got;
    for (bool on : parsed)
        got += on ? u'1' : u'0';
    QCOMPARE(got, flags);
    // Writing starts from the parsed flags, not from the input, so this also pins the cleaned-up
    // form that a save would send.
    QCOMPARE(tourschedule::weekdayText(parsed), written);
}

void SchedulesPageTest::cells()
{
    // Codes with no label of their own, plus a slot count sent as a string. The codes are shown as
    // they came, and "30" reads the same as the number 30.
    json::object odd{{"id", 6},
                     {"name", "Cuối tuần"},
                     {"recurrence_type", "yearly"},
                     {"status", "paused"},
                     {"default_slots", "30"}};
    // No slot count at all, which the table shows as 0.
    json::object bare{{"id", 7}, {"recurrence_type", "daily"}, {"status", "inactive"}};
    SchedulesFixture f;
    // The list comes wrapped in an object under "data" here and as a bare array in the other
    // tests; the page takes both.
    f.server.on(
        "GET", kSchedules,
        Reply::ok(json::object{{"data", json::array{scheduleRow(4, "Thứ 2-4-6"), odd, bare}}}));
    f.open();
    f.loaded(3);
    WebTable *t = f.list();
    QCOMPARE(t->cellText(0, 2), u"Hàng tuần"_s);
    QCOMPARE(t->cellText(0, 4), u"30"_s);
    QCOMPARE(t->cellText(0, 5), u"Hoạt động"_s);
    QCOMPARE(t->cellText(1, 2), u"yearly"_s);
    QCOMPARE(t->cellText(1, 4), u"30"_s);
    QCOMPARE(t->cellText(1, 5), u"paused"_s);
    QCOMPARE(t->cellText(2, 2), u"Hàng ngày"_s);
    QCOMPARE(t->cellText(2, 4), u"0"_s);
    QCOMPARE(t->cellText(2, 5), u"Tạm dừng"_s);
}

void SchedulesPageTest::generateAsksForMonths()
{
    const QString generate = kSchedules + u"/42/generate"_s;
    SchedulesFixture f;
    f.server.on("GET", kSchedules, Reply::ok(json::array{scheduleRow(42, "Hằng tuần")}));
    f.server.on("POST", generate, Reply::ok(json::object{{"created", 26}}));
    f.open();
    f.loaded(1);
    f.press(u"generateScheduleButton"_s);
    QTRY_VERIFY(f.dialog(u"scheduleMonthsDialog"_s));
    QDialog *ask = f.dialog(u"scheduleMonthsDialog"_s);
    QCOMPARE(ask->windowTitle(), u"Chọn số tháng sinh khởi hành"_s);
    QStringList chips;
    for (ChoiceChip *c : ask->findChildren<ChoiceChip *>())
        chips << c->text();
    // The order matters as well as the texts, since findChildren follows the order in which the
    // children were added.
    QCOMPARE(chips, (QStringList{u"1 tháng"_s, u"3 tháng"_s, u"6 tháng"_s, u"12 tháng"_s}));
    QVERIFY(ask->findChildren<QAbstractButton *>().size() == 4); // chips only
    // Escape is the way out, as the dialog has no cancel button, and it must not generate
    // anything.
    QTest::keyClick(ask, Qt::Key_Escape);
    QTRY_VERIFY(!f.dialog(u"scheduleMonthsDialog"_s));
    // A count of 0 straight after the dialog closes would prove little, as a request could still
    // be on its way, so a round trip comes first.
    roundTrip(f);
    QCOMPARE(f.count("POST", generate), 0);
    QTRY_VERIFY(f.shown<QAbstractButton>(u"generateScheduleButton"_s));
    // The button has to be enabled as well as visible before the next press. shown() can give
    // null, so the first half guards the second.
    QTRY_VERIFY(f.shown<QAbstractButton>(u"generateScheduleButton"_s) &&
                f.shown<QAbstractButton>(u"generateScheduleButton"_s)->isEnabled());
    f.press(u"generateScheduleButton"_s);
    QTRY_VERIFY(f.dialog(u"scheduleMonthsDialog"_s));
    f.press(u"scheduleMonths6"_s, f.dialog(u"scheduleMonthsDialog"_s));
    QTRY_COMPARE(f.count("POST", generate), 1);
    const RecordedRequest sent = f.server.requestsTo("POST", generate).first();
    // The number of months travels in the query, and the body stays an empty object.
    QCOMPARE(sent.rawTarget, QByteArray("/api/v1/tour/schedules/42/generate?months=6"));
    QCOMPARE(sent.bodyText(), u"{}"_s);
    // The page loads the list again after a successful generate: one load on opening, one now.
    QTRY_COMPARE(f.lists(), 2);
}

void SchedulesPageTest::generateNeedsRightAndId()
{
    // The id key is removed altogether, so this row has no id at all rather than an id of 0.
    json::object noId = scheduleRow(0, "Không mã");
    noId.erase("id");
    SchedulesFixture f;
    f.server.on("GET", kSchedules, Reply::ok(json::array{scheduleRow(4, "Có mã"), noId}));
    f.open();
    f.loaded(2);
    // Column 6 holds the row's actions. With an id there are three buttons; without one there is
    // nothing to address, so there are none.
    QCOMPARE(f.list()->cellWidget(0, 6)->findChildren<QAbstractButton *>().size(), 3);
    QVERIFY(!f.list()->cellWidget(1, 6)->findChild<QAbstractButton *>());

    // A second page with its own server, since the rights are handed over when the page opens.
    SchedulesFixture without;
    without.server.on("GET", kSchedules, Reply::ok(json::array{scheduleRow(4, "Có mã")}));
    without.open(QStringList{});
    without.loaded(1);
    QVERIFY(!without.shown<QAbstractButton>(u"generateScheduleButton"_s));
    QVERIFY(without.shown<QAbstractButton>(u"editScheduleButton"_s));
    QVERIFY(without.shown<QAbstractButton>(u"addScheduleButton"_s));
}

void SchedulesPageTest::failedDeleteKeepsList()
{
    SchedulesFixture f;
    f.server.on("GET", kSchedules, Reply::ok(json::array{scheduleRow(4, "Thứ 2-4-6")}));
    f.server.on("DELETE", kSchedules + u"/4"_s, Reply::fail(u"Lịch trình đang dùng"_s));
    // Registered for the add dialog further down; the delete does not use it.
    f.server.on("POST", kSchedules, Reply::ok());
    f.open();
    f.loaded(1);
    f.press(u"deleteScheduleButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QDialog *ask = f.dialog(u"confirmDialog"_s);
    QCOMPARE(ask->findChild<QLabel *>(u"confirmMessage"_s)->text(),
             u"Xóa lịch trình \"Thứ 2-4-6\"?"_s);
    f.press(u"confirmYes"_s, ask);
    QTRY_COMPARE(f.label(u"errorText"_s), u"Lịch trình đang dùng"_s);
    // The refusal shows over the list, which stays as it was; a refused action is not a load
    // to try again.
    QVERIFY(f.list());
    QCOMPARE(f.list()->rowCount(), 1);
    QVERIFY(!f.shown<QAbstractButton>(u"retryButton"_s));
    QCOMPARE(f.lists(), 1);
    // A save from the add dialog loads again, and the answer clears the refusal.
    QTRY_VERIFY(f.shown<QAbstractButton>(u"addScheduleButton"_s));
    QTRY_VERIFY(f.shown<QAbstractButton>(u"addScheduleButton"_s) &&
                f.shown<QAbstractButton>(u"addScheduleButton"_s)->isEnabled());
    f.press(u"addScheduleButton"_s);
    QTRY_VERIFY(f.form());
    // The form is saved untouched. What it holds does not matter here, because the server accepts
    // it.
    f.press(u"scheduleFormSave"_s, f.form());
    QTRY_VERIFY(!f.form());
    QTRY_VERIFY(f.list());
    QVERIFY(!f.shown<QWidget>(u"errorCard"_s));
}

void SchedulesPageTest::newScheduleBody()
{
    SchedulesFixture f;
    f.server.on("GET", kSchedules, Reply::ok(json::array{}));
    // Replies to the same request are given in the order registered: the first save is refused,
    // the second accepted.
    f.server.on("POST", kSchedules, Reply::fail(u"Thiếu tour"_s));
    f.server.on("POST", kSchedules, Reply::ok());
    f.open();
    QTRY_COMPARE(f.lists(), 1);
    f.press(u"addScheduleButton"_s);
    QTRY_VERIFY(f.form());
    QDialog *form = f.form();
    QCOMPARE(form->windowTitle(), u"Thêm lịch trình"_s);
    f.press(u"scheduleFormSave"_s, form);
    QTRY_COMPARE(f.label(u"scheduleFormMessage"_s, form), u"Thiếu tour"_s);
    // Compared as text, so key order and number format count too. An unset route and end date go
    // as null while an unset start date goes as "", and prices are written 0.0 but slots 0.
    QCOMPARE(f.bodyOf("POST", kSchedules),
             uR"({"tour_id":0,"route_id":null,"name":"","recurrence_type":"weekly",)"
             uR"("weekdays":"","monthly_day":1,"start_date":"","end_date":null,)"
             uR"("default_price":0.0,"default_child_price":0.0,"default_infant_price":0.0,)"
             uR"("default_slots":0,"default_state":"open","status":"active"})"_s);
    QVERIFY(!f.shown<QWidget>(u"errorCard"_s)); // the refusal stays in the dialog
    // 45 is no day of any month, yet the dialog sends it as typed and leaves the judgement to the
    // server.
    f.type(form, u"schedule_monthly_day"_s, u"45"_s);
    // The dots group thousands, so this is 1200000. In the slots field below, "25.0" is read as 25
    // and not as 250.
    f.type(form, u"schedule_default_price"_s, u"1.200.000"_s);
    f.type(form, u"schedule_default_slots"_s, u"25.0"_s);
    f.choose(form, u"schedule_tour_id"_s, u"Sa Pa 3 ngày 2 đêm"_s);
    f.choose(form, u"schedule_route_id"_s, u"Hà Nội → Hạ Long"_s);
    f.press(u"scheduleFormSave"_s, form);
    QTRY_COMPARE(f.count("POST", kSchedules), 2);
    // The last of the two requests; the first is the refused one checked above.
    const json::value body = *f.server.requestsTo("POST", kSchedules).last().json;
    QCOMPARE(testjson::text(member(body, "tour_id")), u"5"_s);
    QCOMPARE(testjson::text(member(body, "route_id")), u"2"_s);
    QCOMPARE(testjson::text(member(body, "monthly_day")), u"45"_s);
    QCOMPARE(testjson::text(member(body, "default_price")), u"1200000.0"_s);
    QCOMPARE(testjson::text(member(body, "default_slots")), u"25"_s);
    QTRY_VERIFY(!f.form());
    // Two loads, not three: the refused save did not load the list again.
    QCOMPARE(f.lists(), 2);
}

void SchedulesPageTest::editKeepsStoredValues()
{
    json::object stored = scheduleRow(4, "Thứ 2-4-6");
    // Stored out of order, so the chips must come from the parsed days and the saved text is
    // written anew in week order.
    stored["weekdays"] = "7,1";
    // A whole number stored as a float; it is sent back as plain 30.
    stored["default_slots"] = 30.0;
    SchedulesFixture f;
    QDialog *form = f.openEdit(stored);
    QCOMPARE(form->windowTitle(), u"Sửa lịch trình"_s);
    QCOMPARE(f.days(form), (QList<bool>{true, false, false, false, false, false, true}));
    QCOMPARE(form->findChild<QComboBox *>(u"schedule_route_id"_s)->currentText(),
             u"Hà Nội → Hạ Long"_s);
    // Switching to daily hides the chips, but the flags still go.
    f.press(u"scheduleDay3"_s, form);
    QVERIFY(f.day(form, 3)->chosen());
    f.choose(form, u"schedule_recurrence_type"_s, u"Hàng ngày"_s);
    QVERIFY(!f.day(form, 1)->isVisible());
    // Untouched prices keep their stored form: 2500000 goes back without the ".0" that a typed
    // price gets. Days 7 and 1 plus the pressed 3 become "1,3,7".
    QCOMPARE(f.savedBody(form),
             uR"({"tour_id":3,"route_id":2,"name":"Thứ 2-4-6","recurrence_type":"daily",)"
             uR"("weekdays":"1,3,7","monthly_day":1,"start_date":"2026-06-01",)"
             uR"("end_date":"2026-12-31","default_price":2500000,)"
             uR"("default_child_price":1800000.5,"default_infant_price":0,"default_slots":30,)"
             uR"("default_state":"open","status":"active"})"_s);
}

void SchedulesPageTest::recurrenceShowsItsFields()
{
    json::object stored = scheduleRow(4, "Lạ");
    // From here on the record holds values the dialog does not offer: this recurrence, tour 77 and
    // the status below. The route is missing.
    stored["recurrence_type"] = "yearly";
    stored["tour_id"] = 77;
    stored.erase("route_id");
    stored["status"] = "archived";
    SchedulesFixture f;
    QDialog *form = f.openEdit(stored);
    auto *scroll = form->findChild<QScrollArea *>();
    QCOMPARE(scroll->height(), 520);
    // A value the box does not offer leaves it blank, whereas a missing route selects the "none"
    // entry.
    QCOMPARE(form->findChild<QComboBox *>(u"schedule_recurrence_type"_s)->currentText(), QString());
    QCOMPARE(form->findChild<QComboBox *>(u"schedule_tour_id"_s)->currentText(), QString());
    QCOMPARE(form->findChild<QComboBox *>(u"schedule_route_id"_s)->currentText(), u"Không chọn"_s);
    // With an unknown recurrence neither the weekday chips nor the day of the month is shown.
    QVERIFY(!f.day(form, 1)->isVisible());
    QVERIFY(!form->findChild<QLineEdit *>(u"schedule_monthly_day"_s)->isVisible());
    f.choose(form, u"schedule_recurrence_type"_s, u"Hàng tháng"_s);
    QVERIFY(form->findChild<QLineEdit *>(u"schedule_monthly_day"_s)->isVisible());
    f.choose(form, u"schedule_recurrence_type"_s, u"Hàng tuần"_s);
    QVERIFY(f.day(form, 1)->isVisible());
    QVERIFY(!form->findChild<QLineEdit *>(u"schedule_monthly_day"_s)->isVisible());
    const json::value body = *parseJson(f.savedBody(form).toUtf8());
    // The boxes stood blank, but tour and status go back as stored. Only the recurrence, which was
    // changed, is new.
    QCOMPARE(testjson::text(member(body, "tour_id")), u"77"_s);
    QCOMPARE(testjson::text(member(body, "route_id")), u"null"_s);
    QCOMPARE(asStr(member(body, "recurrence_type")), u"weekly"_s);
    QCOMPARE(asStr(member(body, "status")), u"archived"_s);
}

void SchedulesPageTest::formDataFetchedOnce()
{
    SchedulesFixture f;
    f.server.on("GET", kSchedules, Reply::ok(json::array{scheduleRow(4, "A")}));
    // The row is listed but its record is gone, so the edit fails on the page and no dialog opens.
    f.server.on("GET", kSchedules + u"/4"_s, Reply::fail(u"Không tìm thấy"_s, 404));
    f.open();
    f.loaded(1);
    f.press(u"editScheduleButton"_s);
    QTRY_COMPARE(f.label(u"errorText"_s), u"Không tìm thấy"_s);
    QVERIFY(!f.form());
    QTRY_VERIFY(f.shown<QAbstractButton>(u"addScheduleButton"_s));
    QTRY_VERIFY(f.shown<QAbstractButton>(u"addScheduleButton"_s) &&
                f.shown<QAbstractButton>(u"addScheduleButton"_s)->isEnabled());
    f.press(u"addScheduleButton"_s);
    QTRY_VERIFY(f.form());
    // Closes the dialog without saving, so that it can be opened a second time.
    f.form()->reject();
    QTRY_VERIFY(!f.form());
    QTRY_VERIFY(f.shown<QAbstractButton>(u"addScheduleButton"_s));
    QTRY_VERIFY(f.shown<QAbstractButton>(u"addScheduleButton"_s) &&
                f.shown<QAbstractButton>(u"addScheduleButton"_s)->isEnabled());
    f.press(u"addScheduleButton"_s);
    QTRY_VERIFY(f.form());
    // One request covers the failed edit and both openings of the add dialog.
    QCOMPARE(f.count("GET", kScheduleForm), 1);
}

// Supplies main with a QApplication, which the widgets need. The .moc include must follow the
// class, because Q_OBJECT is used inside a .cpp file.
QTEST_MAIN(SchedulesPageTest)
#include "schedules_page_test.moc"
