/*
 * Tests the shifts page against a scripted server: what the board shows, which controls appear,
 * and the exact bodies sent when a shift is opened or closed. shiftsBoard() builds the board
 * answer, ShiftsFixture registers it and pushes the page, and the tests work through dialogs and
 * buttons found by object name. A successful write or a return from the day close brings a second
 * GET of the board, while a refused write does not. Held answers are used to look at the page
 * while a request is still out.
 */
#include "bills_fixture.h"
#include "core/desktop/notices.h"
#include "core/kit/web_table.h"
#include "modules/restaurant/dayclose/day_close_page.h"
#include "modules/restaurant/shifts/shifts_page.h"
#include "support/client_wait.h"
#include "support/held_clock.h"
#include "support/notice_probe.h"

#include <QDate>
#include <QLabel>

using namespace Qt::StringLiterals;
using billstest::PageFixture;

namespace {

const QString kBoard = u"/api/v1/restaurant/shifts"_s;
const QString kManage = u"restaurant.shifts.manage"_s;

// Builds a board answer. outlets gives 0, 1 or 2 entries, current is not checked against that
// list, and open and summary are independent of each other. The recent shifts stay the same in
// each variant, so row 0 is shift 42 and row 1 is shift 41.
json::object shiftsBoard(int outlets = 1, qint64 current = 1, bool open = true, bool summary = true)
{
    json::array list{json::object{{"id", 1}, {"name", "Nhà hàng Sen"}}};
    if (outlets > 1)
        list.push_back(json::object{{"id", 2}, {"name", "Quầy bar hồ bơi"}});
    if (outlets == 0)
        list.clear();
    // Boost.JSON turns a braced list into an object when each element is a pair starting with a
    // string, which is how userNames becomes an object and not an array. The recent rows mix
    // forms: opened_by is the number 8, the text "7" and 99, which has no name in userNames; the
    // last row lacks a date and a difference.
    json::object board{
        {"outlets", std::move(list)},
        {"currentOutlet", current},
        {"openShift",
         open ? json::value(json::object{
                    {"id", 42}, {"business_date", "2026-12-15"}, {"opening_cash", 500000}})
              : json::value()},
        {"openSummary",
         summary ? json::value(json::object{{"expected_cash", 1250000.6}, {"card_total", 99}})
                 : json::value()},
        {"userNames", {{"7", "Nguyễn Thu Hà"}, {"8", "Lê Minh"}}},
        {"recent", json::array{json::object{{"id", 42},
                                            {"business_date", "2026-12-15"},
                                            {"opened_by", 8},
                                            {"opening_cash", 500000},
                                            {"cash_difference", nullptr},
                                            {"status", "open"}},
                               json::object{{"id", 41},
                                            {"business_date", "2026-12-14"},
                                            {"opened_by", "7"},
                                            {"opening_cash", 300000},
                                            {"cash_difference", -20000},
                                            {"status", "closed"}},
                               json::object{{"id", 40},
                                            {"opened_by", 99},
                                            {"opening_cash", 0},
                                            {"status", "audited"}}}}};
    return board;
}

// Pairs the shared page fixture with the shifts page and holds the page in a QPointer, so it reads
// as null once the page is destroyed.
struct ShiftsFixture : PageFixture {
    // The default rights include managing shifts; an empty list gives the page of a reader.
    // Further board answers may be registered before or after this call, but their order decides
    // which load gets them.
    ShiftsPage *open(json::object board = shiftsBoard(), QStringList permissions = {kManage})
    {
        server.on("GET", kBoard, Reply::ok(std::move(board)));
        page = push(new ShiftsPage(ModuleContext({}, std::move(permissions)),
                                   u"admin/restaurant/shifts"_s, repo));
        return page;
    }
    // This overload hides the base class name, so the base version has to be called with its
    // qualifier. The table is looked up anew at each tap.
    void tapRow(int row) { PageFixture::tapRow(shown<WebTable>(u"recentShiftsTable"_s), row); }

    QPointer<ShiftsPage> page;
};

} // namespace

class ShiftsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls cleanup after each test and each data row. Hiding the notice keeps its text
    // from being read by the next test that waits for one.
    void cleanup() { hideSnack(); }
    void showsOpenShiftAndRecent();
    void controlsByRightAndOutlets_data();
    void controlsByRightAndOutlets();
    void noOutletAsksForOne();
    void openShiftSendsTypedCash_data();
    void openShiftSendsTypedCash();
    void closeShiftStartsOnExpectedCash_data();
    void closeShiftStartsOnExpectedCash();
    void refusedWriteKeepsBoard();
    void detailLinesFollowShift_data();
    void detailLinesFollowShift();
    void detailFailureIsNotice();
    void dayCloseReloadsOnReturn();
    void answerForLeftOutletIsDropped();
    void failedReloadKeepsHeader();
};

void ShiftsPageTest::showsOpenShiftAndRecent()
{
    ShiftsFixture f;
    f.open();
    QTRY_VERIFY(f.shown(u"recentShiftsTable"_s));
    // The first load asks without naming an outlet, which leaves the target ending in a bare
    // question mark.
    QCOMPARE(f.server.last().rawTarget, QByteArray("/api/v1/restaurant/shifts?"));
    // The expected cash of 1250000.6 is rounded to whole đồng, giving 1.250.001. The card total is
    // in the summary too but has no line here.
    QCOMPARE(f.texts(u"shiftFact"_s),
             (QStringList{u"Ngày kinh doanh: 2026-12-15"_s, u"Tiền đầu ca: 500.000₫"_s,
                          u"Tiền hệ thống: 1.250.001₫"_s}));
    const WebTable *table = f.shown<WebTable>(u"recentShiftsTable"_s);
    // A difference of null shows as a dash, and user 8 is found under the text key "8".
    QCOMPARE(PageFixture::rowTexts(table, 0), (QStringList{u"#42"_s, u"2026-12-15"_s, u"Lê Minh"_s,
                                                           u"500.000"_s, u"—"_s, u"Đang mở"_s}));
    // opened_by is text here and still finds its name. The negative difference keeps its sign in
    // front of the grouped digits.
    QCOMPARE(PageFixture::rowTexts(table, 1),
             (QStringList{u"#41"_s, u"2026-12-14"_s, u"Nguyễn Thu Hà"_s, u"300.000"_s, u"-20.000"_s,
                          u"Đã đóng"_s}));
    // What is missing stays quiet: no date and an unknown user give empty cells and an absent
    // difference a dash, while an opening cash of 0 is a real value and shows as 0. The status
    // "audited" reads as closed.
    QCOMPARE(PageFixture::rowTexts(table, 2),
             (QStringList{u"#40"_s, QString(), QString(), u"0"_s, u"—"_s, u"Đã đóng"_s}));
}

void ShiftsPageTest::controlsByRightAndOutlets_data()
{
    QTest::addColumn<bool>("manage");
    QTest::addColumn<int>("outlets");
    QTest::addColumn<qint64>("current");
    QTest::addColumn<bool>("openShift");
    QTest::addColumn<bool>("dropdown");
    QTest::addColumn<bool>("dayClose");
    QTest::addColumn<QString>("shiftButton");
    // The dropdown needs more than one outlet, the day close needs the right and a current outlet,
    // and the shift button needs the right and follows whether a shift is open. In the last row a
    // shift is open, yet neither button may appear.
    QTest::newRow("one outlet, open shift")
        << true << 1 << qint64(1) << true << false << true << u"closeShiftButton"_s;
    QTest::newRow("two outlets, no shift")
        << true << 2 << qint64(2) << false << true << true << u"openShiftButton"_s;
    QTest::newRow("server named no outlet")
        << true << 1 << qint64(0) << false << false << false << u"openShiftButton"_s;
    QTest::newRow("without the right")
        << false << 2 << qint64(1) << true << true << false << QString();
}

void ShiftsPageTest::controlsByRightAndOutlets()
{
    QFETCH(bool, manage);
    QFETCH(int, outlets);
    QFETCH(qint64, current);
    QFETCH(bool, openShift);
    QFETCH(bool, dropdown);
    QFETCH(bool, dayClose);
    QFETCH(QString, shiftButton);
    ShiftsFixture f;
    f.open(shiftsBoard(outlets, current, openShift), manage ? QStringList{kManage} : QStringList{});
    QTRY_VERIFY(f.shown(u"shiftCard"_s));
    QCOMPARE(f.shown(u"outletDropdown"_s) != nullptr, dropdown);
    QCOMPARE(f.shown(u"dayCloseButton"_s) != nullptr, dayClose);
    // The two buttons exclude each other. With an empty name in the data both comparisons are
    // false, so neither may be shown.
    QCOMPARE(f.shown(u"openShiftButton"_s) != nullptr, shiftButton == u"openShiftButton");
    QCOMPARE(f.shown(u"closeShiftButton"_s) != nullptr, shiftButton == u"closeShiftButton");
    if (!openShift)
        QCOMPARE(f.texts(u"noShiftText"_s).value(0),
                 u"Mở ca để bắt đầu ghi nhận doanh thu trong ngày."_s);
    if (!manage) {
        // Rows still open the detail.
        f.server.on("GET", kBoard + u"/41"_s, Reply::ok(json::object{{"shift", {{"id", 41}}}}));
        f.tapRow(1);
        QTRY_VERIFY(f.dialog(u"shiftDetailDialog"_s));
    }
}

void ShiftsPageTest::noOutletAsksForOne()
{
    ShiftsFixture f;
    // The answer still contains an open shift and recent rows, so the missing card is due to the
    // empty outlet list alone.
    f.open(shiftsBoard(0, 0));
    QTRY_VERIFY(f.shown(u"noOutletText"_s));
    QVERIFY(!f.shown(u"shiftCard"_s));
}

void ShiftsPageTest::openShiftSendsTypedCash_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cash");
    // An empty typed value leaves the field alone, which sends the prefilled 0. Dots group
    // thousands (1.500.000 is one and a half million), a comma marks decimals (12,5 is 12.5), and
    // text that is no number counts as 0.
    QTest::newRow("as prefilled") << QString() << u"0.0"_s;
    QTest::newRow("dotted millions") << u"1.500.000"_s << u"1500000.0"_s;
    QTest::newRow("plain digits in blanks") << u" 2000000 "_s << u"2000000.0"_s;
    QTest::newRow("decimal comma") << u"12,5"_s << u"12.5"_s;
    QTest::newRow("unreadable") << u"abc"_s << u"0.0"_s;
}

void ShiftsPageTest::openShiftSendsTypedCash()
{
    QFETCH(QString, typed);
    QFETCH(QString, cash);
    ShiftsFixture f;
    f.open(shiftsBoard(1, 1, false));
    // Taken by the reload after the shift is opened. It has an open shift, so the button changing
    // to "close" shows that the page read the new board.
    f.server.on("GET", kBoard, Reply::ok(shiftsBoard(1, 1, true)));
    f.server.on("POST", kBoard + u"/open"_s, Reply::ok());
    QTRY_VERIFY(f.shown(u"openShiftButton"_s));
    f.tap(u"openShiftButton"_s);
    QTRY_VERIFY(f.dialog(u"openShiftDialog"_s));
    // Taken from localToday() rather than written out, since the same date must appear in the
    // dialog and in the body below.
    const QString today = localToday().toString(Qt::ISODate);
    QCOMPARE(f.shown<QLineEdit>(u"shiftDate"_s)->text(), today);
    QCOMPARE(f.shown<QLineEdit>(u"shiftOpeningCash"_s)->text(), u"0"_s);
    if (!typed.isEmpty())
        f.type(u"shiftOpeningCash"_s, typed);
    f.type(u"shiftNote"_s, u" đầu ca "_s);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.server.requestsTo("POST", kBoard + u"/open"_s).size(), 1);
    // The body is compared as text: cash is a JSON floating-point number, so zero reads 0.0, and
    // the blanks around the note are gone.
    QCOMPARE(f.server.requestsTo("POST", kBoard + u"/open"_s).at(0).bodyText(),
             uR"({"outlet_id":1,"business_date":")"_s + today + uR"(","opening_cash":)"_s + cash +
                 uR"(,"note":"đầu ca"})"_s);
    QTRY_VERIFY(f.shown(u"closeShiftButton"_s));
    QCOMPARE(f.server.requestsTo("GET", kBoard).size(), 2);
    QVERIFY(!f.page->isBusy());
}

void ShiftsPageTest::closeShiftStartsOnExpectedCash_data()
{
    QTest::addColumn<bool>("summary");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("counted");
    // The counted cash starts from the rounded expected cash, in plain digits without grouping:
    // 1250000.6 becomes 1250001. Without a summary both the line and the field start at zero.
    QTest::newRow("rounded expected cash")
        << true << u"Tiền hệ thống: 1.250.001₫"_s << u"1250001"_s;
    QTest::newRow("no summary") << false << u"Tiền hệ thống: 0₫"_s << u"0"_s;
}

void ShiftsPageTest::closeShiftStartsOnExpectedCash()
{
    QFETCH(bool, summary);
    QFETCH(QString, line);
    QFETCH(QString, counted);
    ShiftsFixture f;
    // Held so the page can be looked at between the press and the answer.
    f.server.on("POST", kBoard + u"/42/close"_s, Reply::ok().held());
    f.open(shiftsBoard(1, 1, true, summary));
    QTRY_VERIFY(f.shown(u"closeShiftButton"_s));
    f.tap(u"closeShiftButton"_s);
    QTRY_VERIFY(f.dialog(u"closeShiftDialog"_s));
    QCOMPARE(f.shown<QLabel>(u"shiftExpected"_s)->text(), line);
    QCOMPARE(f.shown<QLineEdit>(u"shiftCountedCash"_s)->text(), counted);
    f.tap(u"formYes"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.server.requestsTo("POST", kBoard + u"/42/close"_s).size(), 1);
    // The prefilled amount goes out unchanged, with ".0" because it is sent as a floating-point
    // number; the untouched note is sent as an empty string.
    QCOMPARE(f.server.last().bodyText(),
             uR"({"counted_cash":)"_s + counted + uR"(.0,"note":""})"_s);
    // One write at a time: the button waits for the answer.
    QVERIFY(f.page->isBusy());
    QVERIFY(!f.shown(u"closeShiftButton"_s)->isEnabled());
    f.server.release();
    // The second GET is the reload after the close; the page is free again only once that chain
    // has finished.
    QTRY_COMPARE(f.server.requestsTo("GET", kBoard).size(), 2);
    QTRY_VERIFY(!f.page->isBusy());
}

void ShiftsPageTest::refusedWriteKeepsBoard()
{
    ShiftsFixture f;
    f.server.on("POST", kBoard + u"/42/close"_s,
                Reply::fail(u"Vui lòng ghi chú lý do chênh lệch"_s));
    f.open();
    QTRY_VERIFY(f.shown(u"closeShiftButton"_s));
    f.tap(u"closeShiftButton"_s);
    QTRY_VERIFY(f.dialog(u"closeShiftDialog"_s));
    // Typed with dots: the field must keep this text after the refusal, while the body carries the
    // plain number 1200000.0.
    f.type(u"shiftCountedCash"_s, u"1.200.000"_s);
    f.tap(u"formYes"_s);
    f.refusedInDialog(u"closeShiftDialog"_s, u"Vui lòng ghi chú lý do chênh lệch"_s,
                      u"shiftCountedCash"_s, u"1.200.000"_s);
    QCOMPARE(f.server.last().bodyText(), uR"({"counted_cash":1200000.0,"note":""})"_s);
    // Leaving the dialog with typed text in it takes the further step of dropTyped() before the
    // dialog is gone.
    f.tap(u"formNo"_s);
    f.dropTyped();
    QTRY_VERIFY(!f.dialog(u"closeShiftDialog"_s));
    QTRY_VERIFY(!f.page->isBusy());
    QVERIFY(f.shown(u"closeShiftButton"_s)->isEnabled());
    // Waiting for the client to settle gives an unwanted reload the time to show up, so a count of
    // one means that none was sent.
    QTRY_VERIFY(settledClient(f.api));
    QCOMPARE(f.server.requestsTo("GET", kBoard).size(), 1);
}

void ShiftsPageTest::detailLinesFollowShift_data()
{
    QTest::addColumn<QByteArray>("detail");
    QTest::addColumn<QStringList>("lines");
    // The summary's expected cash wins over the shift's own, which is 1 here: 1.480.000 counted
    // less 1.500.000 expected is the -20.000 shown. The two user ids come as a number and as text.
    QTest::newRow("closed shift")
        << QByteArray(
               R"({"shift":{"id":41,"business_date":"2026-12-14","opened_by":7,)"
               R"("opened_at":"2026-12-14 07:00","closed_by":"8","closed_at":"2026-12-14 22:10",)"
               R"("opening_cash":300000,"expected_cash":1,"counted_cash":1480000,)"
               R"("cash_difference":-20000,"note":"Thiếu tiền lẻ"},)"
               R"("summary":{"expected_cash":1500000},)"
               R"("userNames":{"7":"Nguyễn Thu Hà","8":"Lê Minh"}})")
        << QStringList{u"Ngày kinh doanh: 2026-12-14"_s,
                       u"Mở bởi: Nguyễn Thu Hà — 2026-12-14 07:00"_s,
                       u"Đóng bởi: Lê Minh — 2026-12-14 22:10"_s,
                       u"Tiền đầu ca: 300.000₫"_s,
                       u"Tiền hệ thống: 1.500.000₫"_s,
                       u"Tiền đếm được: 1.480.000₫"_s,
                       u"Chênh lệch: -20.000₫"_s,
                       u"Ghi chú: Thiếu tiền lẻ"_s};
    // With no summary the shift's own 750000 is used. A shift not yet closed has no lines for
    // closing, counted cash or difference, and an empty note gives no line either.
    QTest::newRow("open shift, the shift's own expected cash")
        << QByteArray(R"({"shift":{"id":42,"business_date":"2026-12-15","opened_by":8,)"
                      R"("opened_at":"2026-12-15 07:00","closed_at":null,"opening_cash":500000,)"
                      R"("expected_cash":750000,"note":""},"userNames":{"8":"Lê Minh"}})")
        << QStringList{u"Ngày kinh doanh: 2026-12-15"_s, u"Mở bởi: Lê Minh — 2026-12-15 07:00"_s,
                       u"Tiền đầu ca: 500.000₫"_s, u"Tiền hệ thống: 750.000₫"_s};
}

void ShiftsPageTest::detailLinesFollowShift()
{
    QFETCH(QByteArray, detail);
    QFETCH(QStringList, lines);
    ShiftsFixture f;
    const json::value answer = *parseJson(detail);
    // The id is read from the test data itself, so the path, the row to tap and the dialog title
    // all follow from one value.
    const QString id = asStr(member(member(answer, "shift"), "id"));
    f.server.on("GET", kBoard + u'/' + id, Reply::ok(answer));
    f.open();
    QTRY_VERIFY(f.shown(u"recentShiftsTable"_s));
    // Shift 42 is the first recent row and 41 the second, as shiftsBoard() lists them.
    f.tapRow(id == u"42" ? 0 : 1);
    QTRY_VERIFY(f.dialog(u"shiftDetailDialog"_s));
    QCOMPARE(f.dialog(u"shiftDetailDialog"_s)->windowTitle(), u"Ca #"_s + id);
    QCOMPARE(f.texts(u"shiftDetailLine"_s), lines);
    f.tap(u"shiftDetailClose"_s);
    QTRY_VERIFY(!f.dialog(u"shiftDetailDialog"_s));
}

void ShiftsPageTest::detailFailureIsNotice()
{
    ShiftsFixture f;
    // Only the detail request fails; the board has its own answer. The reason must arrive as a
    // notice, with no empty dialog opened for it.
    f.server.on("GET", kBoard + u"/41"_s, Reply::fail(u"Ca không tồn tại"_s, 404));
    f.open();
    QTRY_VERIFY(f.shown(u"recentShiftsTable"_s));
    f.tapRow(1);
    QTRY_COMPARE(noticeText(), u"Ca không tồn tại"_s);
    QVERIFY(!f.dialog(u"shiftDetailDialog"_s));
}

void ShiftsPageTest::dayCloseReloadsOnReturn()
{
    ShiftsFixture f;
    // A separate path from the board, so the day close's own load does not add to the count of
    // board requests checked below.
    f.server.on("GET", kBoard + u"/day-close"_s,
                Reply::ok(json::object{{"currentOutlet", 2}, {"date", "2026-12-15"}}));
    f.open(shiftsBoard(2, 2));
    QTRY_VERIFY(f.shown(u"dayCloseButton"_s));
    f.tap(u"dayCloseButton"_s);
    QTRY_VERIFY(qobject_cast<DayClosePage *>(f.pushed()));
    QTRY_COMPARE(f.server.requestsTo("GET", kBoard + u"/day-close"_s).size(), 1);
    // The day close is asked for the outlet the board was on, which is 2 and not the first in the
    // list.
    QCOMPARE(f.server.last().queryValue(u"outlet_id"_s), u"2"_s);
    f.tap(u"appBarBack"_s);
    // Going back loads the board again and keeps outlet 2, now named in the query although the
    // first load had none.
    QTRY_COMPARE(f.server.requestsTo("GET", kBoard).size(), 2);
    QCOMPARE(f.server.last().queryValue(u"outlet_id"_s), u"2"_s);
}

void ShiftsPageTest::answerForLeftOutletIsDropped()
{
    ShiftsFixture f;
    f.server.on("GET", kBoard, Reply::ok(shiftsBoard(2, 1)));
    // The held board for outlet 2 has no open shift, while both boards for outlet 1 have one. If
    // the late answer were taken, the close button would vanish, and the last check looks for just
    // that.
    f.server.on("GET", kBoard, Reply::ok(shiftsBoard(2, 2, false)).held());
    f.server.on("GET", kBoard, Reply::ok(shiftsBoard(2, 1)));
    f.page = f.push(new ShiftsPage(ModuleContext({}, {kManage}), u"k"_s, f.repo));
    QTRY_VERIFY(f.shown(u"outletDropdown"_s));
    f.choose(u"outletDropdown"_s, u"Quầy bar hồ bơi"_s);
    // The request for outlet 2 must be on its way before the choice goes back, or there would be
    // no late answer to drop.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    f.choose(u"outletDropdown"_s, u"Nhà hàng Sen"_s);
    QTRY_COMPARE(f.server.requestsTo("GET", kBoard).size(), 3);
    QTRY_VERIFY(f.shown(u"closeShiftButton"_s));
    f.server.release(); // the left outlet's answer comes last
    // Only when no answer is outstanding has the late one been dealt with; checking earlier would
    // pass whatever the page did with it.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(f.page->outletId(), 1);
    QVERIFY(f.shown(u"closeShiftButton"_s));
}

void ShiftsPageTest::failedReloadKeepsHeader()
{
    ShiftsFixture f;
    f.server.on("GET", kBoard, Reply::ok(shiftsBoard(2, 1)));
    // The second load, for outlet 2, fails; the third answer waits for the retry button.
    f.server.on("GET", kBoard, Reply::fail(u"Mất kết nối cơ sở dữ liệu"_s, 500));
    f.server.on("GET", kBoard, Reply::ok(shiftsBoard(2, 2)));
    f.page = f.push(new ShiftsPage(ModuleContext({}, {kManage}), u"k"_s, f.repo));
    QTRY_VERIFY(f.shown(u"outletDropdown"_s));
    f.choose(u"outletDropdown"_s, u"Quầy bar hồ bơi"_s);
    QTRY_VERIFY(f.shown<QLabel>(u"errorText"_s));
    QCOMPARE(f.shown<QLabel>(u"errorText"_s)->text(), u"Mất kết nối cơ sở dữ liệu"_s);
    // The dropdown has to outlive the failure, since it lets the user go back to an outlet that
    // does load.
    QVERIFY(f.shown(u"outletDropdown"_s));
    // "Thử lại" asks for the outlet chosen again.
    f.tap(u"retryButton"_s);
    QTRY_COMPARE(f.server.requestsTo("GET", kBoard).size(), 3);
    // The retry keeps outlet 2 although its board has not loaded once, so the choice is remembered
    // apart from the last good answer.
    QCOMPARE(f.server.last().queryValue(u"outlet_id"_s), u"2"_s);
    QTRY_VERIFY(!f.shown<QLabel>(u"errorText"_s));
}

QTEST_MAIN(ShiftsPageTest)
#include "shifts_page_test.moc"
