/*
 * Checks the day-close page: which cards and buttons an answer brings up, how checklist and
 * summary values become text, and which outlet, date and note are sent. DayFixture adds the page
 * and the date picker steps to the shared fixture; a test hands open() one answer, or scripts
 * several in turn and calls start(). The page loads as soon as it is pushed, so the answers must
 * be scripted first. Held answers let the tests look at the page between a request and its answer.
 */
#include "bills_fixture.h"
#include "core/desktop/notices.h"
#include "core/kit/web_card.h"
#include "modules/restaurant/dayclose/day_close_page.h"
#include "support/client_wait.h"
#include "support/held_clock.h"
#include "support/notice_probe.h"

#include <QCalendarWidget>
#include <QDate>
#include <QLabel>

using namespace Qt::StringLiterals;
using billstest::PageFixture;

namespace {

// Loading is a GET and closing a POST on this same path, so the tests count requests by method.
const QString kDay = u"/api/v1/restaurant/shifts/day-close"_s;
// The right that the close button depends on; the "without the right" row leaves it out.
const QString kManage = u"restaurant.shifts.manage"_s;

// Today as yyyy-MM-dd, the form expected in the query, in the POST body and on the date button.
QString dayToday()
{
    return localToday().toString(Qt::ISODate);
}

// An open day with nothing against it: no `closed` key, an empty checklist, not blocked. Tests
// overwrite or erase single fields of it, so a changed default reaches most of them.
json::object dayAnswer(const QString &date = dayToday(), qint64 outlet = 1)
{
    return {{"currentOutlet", outlet},
            {"date", toJson(date)},
            {"outlets", json::array{json::object{{"id", 1}, {"name", "Nhà hàng Sen"}},
                                    json::object{{"id", 2}, {"name", "Quầy bar hồ bơi"}}}},
            {"checklist", json::array{}},
            {"blocked", false},
            {"summary", {{"revenue", 4500000}}}};
}

struct DayFixture : PageFixture {
    // Scripts `answer` for the first GET and only then pushes the page, because the push sends
    // that GET.
    DayClosePage *open(json::object answer = dayAnswer(), QStringList permissions = {kManage},
                       qint64 outlet = 1)
    {
        server.on("GET", kDay, Reply::ok(std::move(answer)));
        return start(std::move(permissions), outlet);
    }
    // Without scripting an answer: the test has scripted them all, in turn.
    DayClosePage *start(QStringList permissions = {kManage}, qint64 outlet = 1)
    {
        // `outlet` is what the page asks for; the answer may name another, and then the answer's
        // counts.
        page = push(new DayClosePage(repo, ModuleContext({}, std::move(permissions)), outlet));
        return page;
    }
    // Opens the picker from the date button, checks its bounds and picks `day`.
    void pick(const QDate &day, const QDate &opensOn)
    {
        tap(u"dayDateButton"_s);
        QTRY_VERIFY(page->findChild<QDialog *>(u"datePicker"_s));
        auto *calendar = page->findChild<QCalendarWidget *>(u"dateCalendar"_s);
        // The picker must open on the date the page holds, which lets callers check that a choice
        // still awaiting its answer is remembered.
        QCOMPARE(calendar->selectedDate(), opensOn);
        QCOMPARE(calendar->minimumDate(), QDate(2020, 1, 1));
        // The upper bound moves with today, so tomorrow is the last day on offer.
        QCOMPARE(calendar->maximumDate(), localToday().addDays(1));
        calendar->setSelectedDate(day);
        // Setting the selection does not accept it; Return on the calendar's inner view does. Qt
        // itself gives that view its object name.
        QTest::keyClick(calendar->findChild<QWidget *>(u"qt_calendar_calendarview"_s),
                        Qt::Key_Return);
        QTRY_VERIFY(!page->findChild<QDialog *>(u"datePicker"_s));
    }

    // Does not own the page, and turns null if the page is deleted.
    QPointer<DayClosePage> page;
};

} // namespace

class DayClosePageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The notice is not part of the fixture, so it is cleared between tests and data rows.
    void cleanup() { hideSnack(); }
    void cardsAndCloseByState_data();
    void cardsAndCloseByState();
    void checklistIcons();
    void summaryKeepsAnswerOrder();
    void takesAnswersDateAndOutlet();
    void pickerSendsChosenDate();
    void closeSendsNoteAndReloads();
    void refusedCloseKeepsDay();
    void lateAnswerForLeftDateIsDropped();
    void loadFailureKeepsControls();
};

// `closed` and `blocked` are raw JSON text, so a row can give a record, a string, a number or null
// where the page expects one type. Empty text for `closed` means the key is absent, which differs
// from "null".
void DayClosePageTest::cardsAndCloseByState_data()
{
    QTest::addColumn<QByteArray>("closed"); // empty: absent
    QTest::addColumn<QByteArray>("blocked");
    QTest::addColumn<bool>("checklist");
    QTest::addColumn<bool>("manage");
    QTest::addColumn<qint64>("outlet");
    QTest::addColumn<bool>("closedCard");
    QTest::addColumn<bool>("closeButton");

    QTest::newRow("open day") << QByteArray() << "false"_ba << false << true << qint64(1) << false
                              << true;
    // Both a record and a plain time count as closed, and a closed day offers no close button.
    QTest::newRow("closed: a record") << R"({"id":3})"_ba
                                      << "false"_ba << false << true << qint64(1) << true << false;
    QTest::newRow("closed: a time") << R"("2026-12-14 23:10")"_ba
                                    << "false"_ba << true << true << qint64(1) << true << false;
    // A false or null `closed` is treated as if the key were absent.
    QTest::newRow("closed false is open")
        << "false"_ba
        << "false"_ba << false << true << qint64(1) << false << true;
    QTest::newRow("closed null is open")
        << "null"_ba
        << "false"_ba << false << true << qint64(1) << false << true;
    QTest::newRow("blocked") << QByteArray() << "true"_ba << true << true << qint64(1) << false
                             << false;
    // Blocking comes from the flag itself, not from there being items in the checklist.
    QTest::newRow("blocked, empty checklist")
        << QByteArray() << "true"_ba << false << true << qint64(1) << false << false;
    // Only the boolean true blocks: with the number 1 the close button stays.
    QTest::newRow("blocked as 1 does not block")
        << QByteArray() << "1"_ba << false << true << qint64(1) << false << true;
    // Without the right the checklist is still shown; only the button goes.
    QTest::newRow("without the right")
        << QByteArray() << "false"_ba << true << false << qint64(1) << false << false;
    // Outlet 0 means there is no outlet to close for, so the button is missing even with the
    // right.
    QTest::newRow("no outlet") << QByteArray() << "false"_ba << false << true << qint64(0) << false
                               << false;
}

void DayClosePageTest::cardsAndCloseByState()
{
    QFETCH(QByteArray, closed);
    QFETCH(QByteArray, blocked);
    QFETCH(bool, checklist);
    QFETCH(bool, manage);
    QFETCH(qint64, outlet);
    QFETCH(bool, closedCard);
    QFETCH(bool, closeButton);
    json::object answer = dayAnswer(dayToday(), outlet);
    // The parsed value is dereferenced unchecked, so the rows must hold valid JSON.
    if (!closed.isEmpty())
        answer["closed"] = *parseJson(closed);
    answer["blocked"] = *parseJson(blocked);
    if (checklist)
        answer["checklist"] = json::array{
            json::object{{"label", "Hóa đơn chưa thanh toán"}, {"count", 2}, {"blocking", true}}};
    DayFixture f;
    f.open(answer, manage ? QStringList{kManage} : QStringList{}, outlet);
    // The summary card marks the answer as drawn. Without this wait the checks for missing cards
    // would pass on a page still loading.
    QTRY_VERIFY(f.shown(u"summaryCard"_s));
    QCOMPARE(f.shown(u"closedCard"_s) != nullptr, closedCard);
    QCOMPARE(f.shown(u"checklistCard"_s) != nullptr, checklist);
    QCOMPARE(f.shown(u"dayCloseSubmit"_s) != nullptr, closeButton);
    // The accent follows the day's `blocked` flag and not the item's own: the item is blocking in
    // each row, yet the card is red only for "true" and amber otherwise.
    if (checklist)
        QCOMPARE(f.shown<WebCard>(u"checklistCard"_s)->accent(),
                 blocked == "true" ? QColor(0xDC, 0x35, 0x45) : QColor(0xFF, 0xC1, 0x07));
}

// An item with count 0 is fine even when marked blocking. Above 0 the boolean true makes it
// blocking; an absent flag or the string "true" only warns. The count "3" is read as 3, while the
// word in the last item is read as 0 and so shows as fine.
void DayClosePageTest::checklistIcons()
{
    json::object answer = dayAnswer();
    answer["checklist"] = json::array{
        json::object{{"label", "Đơn đang mở"}, {"count", 0}, {"blocking", true}},
        json::object{{"label", "Hóa đơn chưa thanh toán"}, {"count", 2}, {"blocking", true}},
        json::object{{"label", "Phiếu kho nháp"}, {"count", "3"}},
        json::object{{"label", "Ca chưa đóng"}, {"count", 1}, {"blocking", "true"}},
        json::object{{"label", "Đặt bàn chưa xử lý"}, {"count", "nhiều"}, {"blocking", true}}};
    DayFixture f;
    f.open(answer);
    QTRY_VERIFY(f.shown(u"checklistCard"_s));
    QStringList lines;
    for (QWidget *line : f.page->findChildren<QWidget *>(u"checklistLine"_s)) {
        // Takes the line's first direct label as the icon, whose object name tells the state;
        // another direct label placed before it would be read instead.
        QLabel *icon = line->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        lines << icon->objectName() + u' ' +
                     line->findChild<QLabel *>(u"checklistLabel"_s)->text() + u' ' +
                     line->findChild<QLabel *>(u"checklistCount"_s)->text();
    }
    QCOMPARE(lines,
             (QStringList{u"checkOk Đơn đang mở 0"_s, u"checkBlocking Hóa đơn chưa thanh toán 2"_s,
                          u"checkWarning Phiếu kho nháp 3"_s, u"checkWarning Ca chưa đóng 1"_s,
                          u"checkOk Đặt bàn chưa xử lý 0"_s}));
}

// Top-level numbers come first, in the answer's order, and the shift lines follow although
// `shifts` stands before `cash`. The text "12", the empty list and the nested object give no line.
// Shift 8 has a null expected_cash, so its total_cash of 300000.5 is used and rounded to 300.001₫.
void DayClosePageTest::summaryKeepsAnswerOrder()
{
    json::object answer = dayAnswer();
    answer["summary"] =
        *parseJson(R"({"revenue":4500000,"note":"12","shifts":[{"id":7,"expected_cash":1250000},)"
                   R"({"id":8,"expected_cash":null,"total_cash":300000.5},{"id":9}],"bills":[],)"
                   R"("cash":2.5,"meta":{"a":1},"bill_count":18})");
    DayFixture f;
    f.open(answer);
    QTRY_VERIFY(f.shown(u"summaryCard"_s));
    // A shift without any cash figure shows it missing, not as 0₫.
    QCOMPARE(f.texts(u"summaryLine"_s),
             (QStringList{u"revenue: 4.500.000₫"_s, u"cash: 3₫"_s, u"bill_count: 18₫"_s,
                          u"Ca #7: 1.250.000₫"_s, u"Ca #8: 300.001₫"_s, u"Ca #9: —"_s}));
}

// The page asks for outlet 1 and today but is answered for outlet 2 and another day. State, date
// button and dropdown must all follow the answer, or a later close would name a day that is not on
// screen.
void DayClosePageTest::takesAnswersDateAndOutlet()
{
    DayFixture f;
    f.open(dayAnswer(u"2026-12-14"_s, 2));
    QTRY_VERIFY(f.shown(u"summaryCard"_s));
    QCOMPARE(f.server.last().rawTarget,
             (u"/api/v1/restaurant/shifts/day-close?outlet_id=1&date="_s + dayToday()).toUtf8());
    QCOMPARE(f.page->outletId(), 2);
    QCOMPARE(f.page->date(), u"2026-12-14"_s);
    QCOMPARE(f.buttonText(u"dayDateButton"_s), u"2026-12-14"_s);
    QCOMPARE(f.shown<QComboBox>(u"outletDropdown"_s)->currentText(), u"Quầy bar hồ bơi"_s);
}

void DayClosePageTest::pickerSendsChosenDate()
{
    DayFixture f;
    json::object noDate = dayAnswer();
    noDate.erase("date");
    const QDate tomorrow = localToday().addDays(1);
    // The first answer has no date; the second is for the day picked below, so the button can be
    // seen to change from empty.
    f.server.on("GET", kDay, Reply::ok(noDate));
    f.server.on("GET", kDay, Reply::ok(dayAnswer(tomorrow.toString(Qt::ISODate))));
    f.start();
    QTRY_VERIFY(f.shown(u"summaryCard"_s));
    // Without a date in the answer the button stays empty instead of keeping the one asked for.
    QCOMPARE(f.buttonText(u"dayDateButton"_s), QString());
    // An empty date opens the picker on today; tomorrow can still be chosen.
    f.pick(tomorrow, localToday());
    QTRY_COMPARE(f.server.requestsTo("GET", kDay).size(), 2);
    QCOMPARE(f.server.last().queryValue(u"date"_s), tomorrow.toString(Qt::ISODate));
    QTRY_COMPARE(f.buttonText(u"dayDateButton"_s), tomorrow.toString(Qt::ISODate));
}

void DayClosePageTest::closeSendsNoteAndReloads()
{
    DayFixture f;
    // Held back so that the busy state between sending and answer can be checked.
    f.server.on("POST", kDay, Reply::ok().held());
    json::object closed = dayAnswer();
    closed["closed"] = json::object{{"id", 5}};
    f.server.on("GET", kDay, Reply::ok(dayAnswer()));
    // The second GET answer serves the reload after closing.
    f.server.on("GET", kDay, Reply::ok(closed));
    f.start();
    QTRY_VERIFY(f.shown(u"dayCloseSubmit"_s));
    f.tap(u"dayCloseSubmit"_s);
    QTRY_VERIFY(f.dialog(u"dayCloseDialog"_s));
    QCOMPARE(f.dialog(u"dayCloseDialog"_s)->windowTitle(), u"Chốt ngày kinh doanh?"_s);
    // The spaces around the note are typed on purpose: the body below carries it trimmed.
    f.type(u"dayCloseNote"_s, u" Đủ tiền "_s);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.server.requestsTo("POST", kDay).size(), 1);
    QCOMPARE(f.server.requestsTo("POST", kDay).at(0).bodyText(),
             uR"({"outlet_id":1,"date":")"_s + dayToday() + uR"(","note":"Đủ tiền"})"_s);
    QVERIFY(f.page->isBusy());
    // A disabled button keeps the day from being sent twice while the first POST is out.
    QVERIFY(!f.shown(u"dayCloseSubmit"_s)->isEnabled());
    f.server.release();
    // Only the second GET answer has `closed`, so this card proves that the page loaded again.
    QTRY_VERIFY(f.shown(u"closedCard"_s));
    QVERIFY(!f.shown(u"dayCloseSubmit"_s));
    QVERIFY(!f.page->isBusy());
}

// A refusal belongs to the form: the note stays as typed, and the page neither reloads nor remains
// busy.
void DayClosePageTest::refusedCloseKeepsDay()
{
    DayFixture f;
    f.server.on("POST", kDay, Reply::fail(u"Còn 2 hóa đơn chưa thanh toán"_s));
    f.open();
    QTRY_VERIFY(f.shown(u"dayCloseSubmit"_s));
    f.tap(u"dayCloseSubmit"_s);
    QTRY_VERIFY(f.dialog(u"dayCloseDialog"_s));
    f.type(u"dayCloseNote"_s, u"Đủ tiền"_s);
    f.tap(u"formYes"_s);
    f.refusedInDialog(u"dayCloseDialog"_s, u"Còn 2 hóa đơn chưa thanh toán"_s, u"dayCloseNote"_s,
                      u"Đủ tiền"_s);
    f.tap(u"formNo"_s);
    // The form holds a typed note, so cancelling it raises the question first.
    f.dropTyped();
    QTRY_VERIFY(!f.dialog(u"dayCloseDialog"_s));
    QTRY_VERIFY(f.shown(u"dayCloseSubmit"_s) && f.shown(u"dayCloseSubmit"_s)->isEnabled());
    QVERIFY(!f.page->isBusy());
    QTRY_VERIFY(settledClient(f.api));
    // The one GET is the first load, so the refusal caused no reload.
    QCOMPARE(f.server.requestsTo("GET", kDay).size(), 1);
    // Dismissed, the question sends nothing.
    f.tap(u"dayCloseSubmit"_s);
    QTRY_VERIFY(f.dialog(u"dayCloseDialog"_s));
    // Nothing was typed this time, so the form closes without the question.
    f.tap(u"formNo"_s);
    QTRY_VERIFY(!f.dialog(u"dayCloseDialog"_s));
    // The one POST is the refused one from before.
    QCOMPARE(f.server.requestsTo("POST", kDay).size(), 1);
}

// With today the 15th, the 10th is picked and its answer held, then the 11th is picked and
// answered. The answer for the 10th arrives last and must not move the page back.
void DayClosePageTest::lateAnswerForLeftDateIsDropped()
{
    const QDate today = localToday();
    const QDate first = today.addDays(-5);
    const QDate second = today.addDays(-4);
    DayFixture f;
    f.server.on("GET", kDay, Reply::ok(dayAnswer()));
    f.server.on("GET", kDay, Reply::ok(dayAnswer(first.toString(Qt::ISODate))).held());
    f.server.on("GET", kDay, Reply::ok(dayAnswer(second.toString(Qt::ISODate))));
    f.start();
    QTRY_VERIFY(f.shown(u"summaryCard"_s));
    f.pick(first, today);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.server.requestsTo("GET", kDay).size(), 2);
    // The answer has not come: the picker still opens on the chosen date.
    f.pick(second, first);
    QTRY_COMPARE(f.server.requestsTo("GET", kDay).size(), 3);
    QTRY_COMPARE(f.page->date(), second.toString(Qt::ISODate));
    f.server.release(); // the first date's answer comes last
    // Both answers must be in before the date is compared, or the late one would go untested.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(f.page->date(), second.toString(Qt::ISODate));
    QCOMPARE(f.buttonText(u"dayDateButton"_s), second.toString(Qt::ISODate));
}

// After one good load, a failed one replaces only the content: outlet and date stay in reach, so
// the user can choose again as well as retry.
void DayClosePageTest::loadFailureKeepsControls()
{
    DayFixture f;
    f.server.on("GET", kDay, Reply::ok(dayAnswer()));
    f.server.on("GET", kDay, Reply::fail(u"Cơ sở không tồn tại"_s, 404));
    f.server.on("GET", kDay, Reply::ok(dayAnswer()));
    f.start();
    QTRY_VERIFY(f.shown(u"outletDropdown"_s));
    f.choose(u"outletDropdown"_s, u"Quầy bar hồ bơi"_s);
    QTRY_VERIFY(f.shown<QLabel>(u"errorText"_s));
    QCOMPARE(f.shown<QLabel>(u"errorText"_s)->text(), u"Cơ sở không tồn tại"_s);
    QVERIFY(!f.shown(u"summaryCard"_s));
    QVERIFY(f.shown(u"outletDropdown"_s));
    QVERIFY(f.shown(u"dayDateButton"_s));
    // "Thử lại" asks for the same outlet and date again.
    f.tap(u"retryButton"_s);
    QTRY_VERIFY(f.shown(u"summaryCard"_s));
    QVERIFY(!f.shown<QLabel>(u"errorText"_s));
    const QList<RecordedRequest> asked = f.server.requestsTo("GET", kDay);
    QCOMPARE(asked.size(), 3);
    // Request 1 is the one that failed after outlet 2 was chosen; the retry must repeat its query
    // and not fall back to that of the first load.
    QCOMPARE(asked.at(2).query, asked.at(1).query);
}

QTEST_MAIN(DayClosePageTest)
#include "day_close_page_test.moc"
