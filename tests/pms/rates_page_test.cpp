// The rates page against the test server: what each load asks for, the question before a
// change of selection discards edits, date ranges, overtaken loads and malformed answers.

#include "core/desktop/notices.h"
#include "rates_test_grid.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"
#include "support/url_sink.h"
#include "support/widget_driver.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ratestest;

namespace {

// The day count changes the headers only; each row keeps its three values. Tests with several
// loads use the count as a mark: availability(2) gives a grid of two columns, so columnCount()
// tells which answer is shown. Only the first row carries stored values, with null for its third
// day.
json::object availability(int dayCount = 3)
{
    return answer("availability", days(QDate(2026, 12, 1), dayCount),
                  {{.rt = 1, .rp = 10, .values = {5, 4, 0}, .stored = {5, 3, nullptr}},
                   {.rt = 2, .rp = 20, .values = {2, 2, 2}},
                   {.rt = 3, .rp = 30, .values = {1, 1, 1}}});
}

// One-row answer for the item, room type and plan the test picks. The page takes its selection
// over from that row, so the ids should be among those answer() lists under room_types.
json::object single(const char *item, qint64 rt, qint64 rp)
{
    return answer(item, days(QDate(2026, 12, 1), 3), {{.rt = rt, .rp = rp, .values = {1, 0, 1}}});
}

// Looks the button up again on every poll, because it may appear only once an answer has been
// shown. When the wait runs out the macro returns from here, so a null button is not pressed.
void press(QWidget *page, const QString &name)
{
    QAbstractButton *button = nullptr;
    QTRY_VERIFY2((button = control(page, name)), qPrintable(name));
    pressButton(button, name);
}

// Waits at the end until the dialog is gone, so that the caller's next checks see the page after
// the choice and a later question() can't find this same dialog.
void answerQuestion(bool yes)
{
    ConfirmDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = question()));
    pressButton(dialog->findChild<QAbstractButton *>(yes ? u"confirmYes"_s : u"confirmNo"_s),
                u"confirm"_s);
    QTRY_VERIFY(!question());
}

// A person typing into the availability cell of the first row and third day.
void editCell(RatesPage *page, int line, int column, const QString &text)
{
    RatesGrid *grid = page->grid();
    // The first load may still be under way, so wait until the grid accepts edits before clicking.
    QTRY_VERIFY(grid->editable());
    // The cell's rectangle is used in the day block's coordinates, so the click goes to that child
    // and not to the grid itself.
    QTest::mouseClick(grid->dayBlock(), Qt::LeftButton, {}, grid->cellRect(line, column).center());
    EditCell *editor = nullptr;
    // The left side of && covers the polls in which no editor is open yet. Focus shows that the
    // click really started an edit.
    QTRY_VERIFY((editor = grid->editor()) && editor->hasFocus());
    QTest::keyClicks(editor, text);
    // Return ends the edit. Callers then poll edits() instead of reading it at once.
    QTest::keyClick(editor, Qt::Key_Return);
}

QDialog *datePicker(QWidget *page)
{
    QDialog *dialog = nullptr;
    // On failure QTRY_VERIFY runs a plain return, which would not compile in a function returning
    // a pointer; the lambda returns void.
    [&] { QTRY_VERIFY((dialog = page->findChild<QDialog *>(u"datePicker"_s))); }();
    return dialog;
}

} // namespace

// Each test builds a TestServer, then a Desk, then a page. Keep that order: locals are destroyed
// in reverse, and the page uses the desk's repository. Answers registered for gridPath are
// expected in order of registration, and tests that expect more requests than they registered
// count on the last answer being repeated. A slot ending in _data supplies the rows for the test
// of the same name.
class RatesPageTest : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this before each test and each data row, so a notice left by the previous one
    // can't satisfy a noticeText() check.
    void init() { hideSnack(); }

    void firstLoadAsksForThisMonthOfAllRoomTypes()
    {
        TestServer server;
        server.on("GET", gridPath, Reply::ok(availability()));
        Desk desk(server);
        auto page = desk.open();
        // The room type buttons come from the answer, so seeing the third one means the first load
        // has been shown.
        QTRY_VERIFY(control(page.get(), u"ratesRoomType_3"_s));
        // The month comes from the fixed day the desk hands to the page. With all room types
        // ticked the query has no room_type_ids.
        QCOMPARE(queryOf(server.requestsTo("GET", gridPath).at(0)),
                 u"show_item=availability&year_month=2026-12"_s);
        QVERIFY(control(page.get(), u"ratesRoomTypeAll"_s)->isChecked());
        QVERIFY(control(page.get(), u"ratesRoomType_2"_s)->isChecked());
    }

    // Single-row requests name the first loaded room type, then adopt the answer's first row.
    void singleRowAsksForTheFirstRoomTypeAndAdoptsTheAnswer()
    {
        TestServer server;
        server.on("GET", gridPath, Reply::ok(availability()));
        // The first request gets the three rows above; the later ones get this single row of room
        // type 1 and plan 11.
        server.on("GET", gridPath, Reply::ok(single("rates", 1, 11)));
        Desk desk(server);
        auto page = desk.open();
        press(page.get(), u"ratesItem_rates"_s);
        QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 2);
        QCOMPARE(queryOf(server.requestsTo("GET", gridPath).at(1)),
                 u"show_item=rates&year_month=2026-12&room_type_id=1"_s);
        QComboBox *plan = nullptr;
        // Plan 11 carries this name in answer(), so seeing it chosen proves that the row's plan
        // was adopted. Without the wait, the next press could come too early and its query would
        // lack rate_plan_id=11.
        QTRY_VERIFY((plan = control<QComboBox>(page.get(), u"ratesPlanChoice"_s)) &&
                    plan->currentText() == u"Không hoàn hủy"_s);
        press(page.get(), u"ratesNextMonth"_s);
        QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 3);
        QCOMPARE(queryOf(server.requestsTo("GET", gridPath).at(2)),
                 u"show_item=rates&year_month=2027-01&room_type_id=1&rate_plan_id=11"_s);

        // Another room type clears the plan; the answer's row supplies it.
        chooseText(control<QComboBox>(page.get(), u"ratesRoomTypeChoice"_s), u"type"_s,
                   u"Superior (SUP)"_s);
        QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 4);
        // Plan 11 belongs to room type 1 and must not go out with type 2. The month reached
        // before, 2027-01, stays.
        QCOMPARE(queryOf(server.requestsTo("GET", gridPath).at(3)),
                 u"show_item=rates&year_month=2027-01&room_type_id=2"_s);
    }

    // Unticking and ticking room types: every one ticked, or none, sends no list.
    void roomTypeChecksFoldIntoAll()
    {
        TestServer server;
        server.on("GET", gridPath, Reply::ok(availability()));
        Desk desk(server);
        auto page = desk.open();
        const auto lastQuery = [&] { return queryOf(server.requestsTo("GET", gridPath).last()); };
        // The count is the running total including the first load, so the first tap expects 2.
        // Waiting for it keeps lastQuery() from reading the request before.
        const auto tap = [&](const QString &name, int requests) {
            press(page.get(), name);
            QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), requests);
        };
        // The ticked types go from 1,2,3 to 1,3, then to 1, then to none, which counts as all.
        tap(u"ratesRoomType_2"_s, 2);
        QCOMPARE(lastQuery(), u"show_item=availability&year_month=2026-12&room_type_ids=1,3"_s);
        QTRY_VERIFY(!control(page.get(), u"ratesRoomTypeAll"_s)->isChecked());
        tap(u"ratesRoomType_3"_s, 3);
        QCOMPARE(lastQuery(), u"show_item=availability&year_month=2026-12&room_type_ids=1"_s);
        tap(u"ratesRoomType_1"_s, 4); // the last one unticked: all again
        QCOMPARE(lastQuery(), u"show_item=availability&year_month=2026-12"_s);
        // Starting from all again, this leaves types 1 and 2. Only the request count is checked
        // here; the next tap brings type 3 back.
        tap(u"ratesRoomType_3"_s, 5);
        tap(u"ratesRoomType_3"_s, 6); // ticked back: every one, so no list
        QCOMPARE(lastQuery(), u"show_item=availability&year_month=2026-12"_s);
    }

    // Each row names a control that changes the selection and the query expected once the edits
    // are given up.
    void changeWithEditsAsksFirst_data()
    {
        QTest::addColumn<QString>("controlName");
        QTest::addColumn<QString>("query");
        QTest::newRow("next month")
            << u"ratesNextMonth"_s << u"show_item=availability&year_month=2027-01"_s;
        // This item is loaded for a single row, so the query gains room_type_id with the first
        // loaded type.
        QTest::newRow("item chip") << u"ratesItem_min_nights"_s
                                   << u"show_item=min_nights&year_month=2026-12&room_type_id=1"_s;
        // The range starts at the fixed day and runs to the end of its month. It too is asked for
        // one room type.
        QTest::newRow("range tab") << u"ratesRangeTab"_s
                                   << u"show_item=availability&date_from=2026-12-14&date_to="
                                      "2026-12-31&max_days=500&room_type_id=1"_s;
        QTest::newRow("room type check") << u"ratesRoomType_1"_s
                                         << u"show_item=availability&year_month=2026-12&room_"
                                            "type_ids=2,3"_s;
    }
    // Presses the same control twice. Answering no must leave the edit, the request count and the
    // controls as they were; answering yes must drop the edit and send exactly one request.
    void changeWithEditsAsksFirst()
    {
        QFETCH(QString, controlName);
        QFETCH(QString, query);
        TestServer server;
        server.on("GET", gridPath, Reply::ok(availability()));
        Desk desk(server);
        auto page = desk.open();
        editCell(page.get(), 0, 1, u"1"_s);
        QTRY_COMPARE(page->edits().size(), 1);

        press(page.get(), controlName);
        QTRY_VERIFY(question());
        // The dialog may hold several labels, so any one with this exact text will do. The number
        // in it is the count of edited cells.
        bool asked = false;
        for (QLabel *l : question()->findChildren<QLabel *>())
            asked = asked || l->text() == u"Có 1 ô đã sửa nhưng chưa lưu. Bỏ các thay đổi này?"_s;
        QVERIFY(asked);
        answerQuestion(false);
        QCOMPARE(page->edits().size(), 1);
        QCOMPARE(server.requestsTo("GET", gridPath).size(), 1);
        // The control shows the selection again.
        QTRY_VERIFY(control(page.get(), u"ratesItem_availability"_s) &&
                    control(page.get(), u"ratesItem_availability"_s)->isChecked());
        // This matters most for the room type row: the press had unticked type 1, and answering no
        // has to tick it again.
        QTRY_VERIFY(control(page.get(), u"ratesRoomType_1"_s) &&
                    control(page.get(), u"ratesRoomType_1"_s)->isChecked());

        press(page.get(), controlName);
        answerQuestion(true);
        QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 2);
        QCOMPARE(queryOf(server.requestsTo("GET", gridPath).at(1)), query);
        QCOMPARE(page->edits().size(), 0);
    }

    void quickRangeSpansItsDays_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("to");
        // Both ends count, so 180 days end 179 days after the start: 2026-12-14 to 2027-06-11. For
        // 500 days the end is 2028-04-26.
        QTest::newRow("180") << 180 << isoDate(today.addDays(179));
        QTest::newRow("500") << 500 << isoDate(today.addDays(499));
    }
    void quickRangeSpansItsDays()
    {
        QFETCH(int, days);
        QFETCH(QString, to);
        TestServer server;
        server.on("GET", gridPath, Reply::ok(availability()));
        Desk desk(server);
        auto page = desk.open();
        press(page.get(), u"ratesRangeTab"_s);
        // Opening the tab already loads once, so the quick button's request is the third, at index
        // 2.
        QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 2);
        press(page.get(), u"ratesQuick_"_s + QString::number(days));
        QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 3);
        const RecordedRequest r = server.requestsTo("GET", gridPath).at(2);
        QCOMPARE(r.queryValue(u"date_from"_s), u"2026-12-14"_s);
        QCOMPARE(r.queryValue(u"date_to"_s), to);
        // The limit stays 500 for the 180-day range as well; it does not follow the chosen length.
        QCOMPARE(r.queryValue(u"max_days"_s), u"500"_s);
        // daysTo() leaves out the first day, hence the 1. QCOMPARE needs equal types on both
        // sides, hence the qint64.
        QCOMPARE(QDate::fromString(r.queryValue(u"date_from"_s), Qt::ISODate)
                         .daysTo(QDate::fromString(to, Qt::ISODate)) +
                     1,
                 qint64(days));
    }

    // A cancelled picker asks nothing; a start after the end is refused and sends nothing.
    void datePickerChangesTheRange()
    {
        TestServer server;
        server.on("GET", gridPath, Reply::ok(availability()));
        Desk desk(server);
        auto page = desk.open();
        press(page.get(), u"ratesRangeTab"_s);
        QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 2);

        press(page.get(), u"ratesFrom"_s);
        QDialog *picker = datePicker(page.get());
        auto *calendar = picker->findChild<QCalendarWidget *>(u"dateCalendar"_s);
        QCOMPARE(calendar->selectedDate(), today);
        QCOMPARE(calendar->minimumDate(), QDate(2020, 1, 1));
        QCOMPARE(calendar->maximumDate(), QDate(2100, 1, 1));
        picker->reject();
        // Wait until the dialog object is gone; otherwise the next datePicker() could find this
        // old one by its name.
        QTRY_VERIFY(!page->findChild<QDialog *>(u"datePicker"_s));
        QVERIFY(!question());

        press(page.get(), u"ratesFrom"_s);
        picker = datePicker(page.get());
        // The range still ends on 2026-12-31, so 2027-01-05 lies after it and must be refused.
        picker->findChild<QCalendarWidget *>(u"dateCalendar"_s)->setSelectedDate(QDate(2027, 1, 5));
        picker->accept();
        QTRY_VERIFY(!page->findChild<QDialog *>(u"datePicker"_s));
        QTRY_COMPARE(noticeText(), u"Ngày bắt đầu phải trước hoặc bằng ngày kết thúc."_s);
        QVERIFY(noticeIsError());

        press(page.get(), u"ratesTo"_s);
        picker = datePicker(page.get());
        QCOMPARE(picker->findChild<QCalendarWidget *>(u"dateCalendar"_s)->selectedDate(),
                 QDate(2026, 12, 31));
        picker->findChild<QCalendarWidget *>(u"dateCalendar"_s)->setSelectedDate(QDate(2027, 2, 1));
        picker->accept();
        // Three requests in total: the first load, the tab and this change. The cancelled picker
        // and the refused start therefore sent none.
        QTRY_COMPARE(server.requestsTo("GET", gridPath).size(), 3);
        QCOMPARE(server.requestsTo("GET", gridPath).at(2).queryValue(u"date_to"_s),
                 u"2027-02-01"_s);
        // The old start shows that the refused 2027-01-05 was not kept in the selection.
        QCOMPARE(server.requestsTo("GET", gridPath).at(2).queryValue(u"date_from"_s),
                 u"2026-12-14"_s);
        // Lets the last load finish before the page and the server are destroyed.
        QTRY_VERIFY(!page->isLoading());
    }

    // The answer of an earlier month arrives after the newer one and is dropped.
    void overtakenLoadIsDropped()
    {
        TestServer server;
        server.on("GET", gridPath, Reply::ok(availability(3)));
        // The three answers have 3, 2 and 1 days, so the column count tells them apart. This one
        // is held back until release().
        server.on("GET", gridPath, Reply::ok(availability(2)).held());
        server.on("GET", gridPath, Reply::ok(availability(1)));
        Desk desk(server);
        auto page = desk.open();
        QTRY_COMPARE(page->grid()->columnCount(), 3);
        press(page.get(), u"ratesNextMonth"_s);
        // The second request must have reached the server before the next press, or the third
        // could be given the held answer.
        QTRY_COMPARE(server.heldAnswers(), 1);
        press(page.get(), u"ratesNextMonth"_s);
        QTRY_COMPARE(page->grid()->columnCount(), 1);
        server.release(); // the overtaken answer comes last
        // The late answer has to be dealt with first; checked sooner, the column count would be 1
        // even if the page were about to show it.
        QTRY_VERIFY(noAnswerOut(desk.api));
        QCOMPARE(page->grid()->columnCount(), 1);
        QVERIFY(!control<QWidget>(page.get(), u"ratesLoadingMark"_s));
    }

    // The refusal shows the server's own message. The other rows are valid JSON with status 200
    // but the wrong shape, and must give the general text for an unreadable answer.
    void failedLoadShowsTheMessageAndTryAgain_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << QByteArray(R"({"success":false,"message":"Không có quyền"})")
                                 << 403 << u"Không có quyền"_s;
        QTest::newRow("no grid object") << QByteArray(R"({"success":true,"data":{"grid":[1]}})")
                                        << 200 << unreadableAnswerText();
        QTest::newRow("flags not objects")
            << QByteArray(R"({"success":true,"data":{"grid":{"show_item":"availability",)"
                          R"("headers":[],"rows":[{"flags":{"2026-12-01":1}}]}}})")
            << 200 << unreadableAnswerText();
        QTest::newRow("data a list")
            << QByteArray(R"({"success":true,"data":[]})") << 200 << unreadableAnswerText();
    }
    // Before any answer there are no controls yet: "Thử lại" loads again.
    void failedLoadShowsTheMessageAndTryAgain()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        TestServer server;
        server.on("GET", gridPath, Reply::raw(body, "application/json", status));
        server.on("GET", gridPath, Reply::ok(availability(3)));
        Desk desk(server);
        auto page = desk.open();
        QLabel *error = nullptr;
        QTRY_VERIFY((error = control<QLabel>(page.get(), u"errorText"_s)));
        QCOMPARE(error->text(), message);
        // Neither the grid's card nor the spinner may remain beside the error.
        QVERIFY(!control<QWidget>(page.get(), u"ratesCard"_s));
        QVERIFY(!control<QWidget>(page.get(), u"loadingSpinner"_s));
        press(page.get(), u"retryButton"_s);
        QTRY_COMPARE(page->grid()->columnCount(), 3);
        QTRY_VERIFY(control<QWidget>(page.get(), u"ratesCard"_s));
        QVERIFY(!control<QLabel>(page.get(), u"errorText"_s));
    }

    // A failed load after an answer keeps the grid's controls, so another month can be tried.
    void failedReloadKeepsTheControls()
    {
        TestServer server;
        server.on("GET", gridPath, Reply::ok(availability(3)));
        // The second of three answers fails, so the page already has controls from the first when
        // the error comes.
        server.on("GET", gridPath, Reply::fail(u"Máy chủ bận"_s, 503));
        server.on("GET", gridPath, Reply::ok(availability(2)));
        Desk desk(server);
        auto page = desk.open();
        QTRY_COMPARE(page->grid()->columnCount(), 3);
        press(page.get(), u"ratesNextMonth"_s);
        QLabel *error = nullptr;
        QTRY_VERIFY((error = control<QLabel>(page.get(), u"errorText"_s)));
        QCOMPARE(error->text(), u"Máy chủ bận"_s);
        QVERIFY(control<QWidget>(page.get(), u"ratesCard"_s));
        QVERIFY(!control<QWidget>(page.get(), u"retryButton"_s)); // the month buttons try again
        press(page.get(), u"ratesNextMonth"_s);
        QTRY_COMPARE(page->grid()->columnCount(), 2);
        // A good answer must also clear the error of the load before it.
        QVERIFY(!control<QLabel>(page.get(), u"errorText"_s));
    }

    // Rows shorter than the days show 0; an answer without days shows the empty text.
    void shortOrEmptyAnswersAreShown()
    {
        TestServer server;
        server.on("GET", gridPath,
                  Reply::ok(answer("availability", days(QDate(2026, 12, 1), 5),
                                   {{.rt = 1, .rp = 10, .values = {3}}})));
        server.on("GET", gridPath,
                  Reply::ok(answer("availability", {}, {{.rt = 1, .rp = 10, .values = {}}})));
        Desk desk(server);
        auto page = desk.open();
        QTRY_COMPARE(page->grid()->columnCount(), 5);
        // Grabbing paints the grid, so the four days without a value are drawn too and not just
        // counted.
        QVERIFY(!page->grid()->grab().isNull());
        press(page.get(), u"ratesNextMonth"_s);
        QTRY_VERIFY(control<QLabel>(page.get(), u"ratesEmpty"_s));
        QVERIFY(!page->grid()->isVisibleTo(page.get()));
    }

    void openOnWebTakesOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << u"https://songhan.example.vn/admin/pms/rates-alotments"_s << true;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("relative") << u"admin/pms/rates-alotments"_s << false;
    }
    void openOnWebTakesOnlyWebAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        // Declared before the page, so it is in place for the whole life of the page and collects
        // what would be opened.
        UrlSink sink;
        TestServer server;
        server.on("GET", gridPath, Reply::ok(availability()));
        Desk desk(server);
        auto page = desk.open({u"pms.rates.manage"_s}, url);
        press(page.get(), u"ratesOpenWeb"_s);
        // Read without waiting: the address must have been opened, or refused, by the time press()
        // returns.
        QCOMPARE(sink.opened.size(), opens ? 1 : 0);
        if (!opens) {
            QTRY_COMPARE(noticeText(), u"Không mở được trình duyệt."_s);
            QVERIFY(noticeIsError());
        }
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included at the
// end of it.
QTEST_MAIN(RatesPageTest)
#include "rates_page_test.moc"
