/*
 * Works the bookings page through its widgets and checks both the requests that reach the test
 * server and what the page shows afterwards. Each test scripts its answers, opens the page and
 * waits for a request, a table or a dialog before it acts or compares. Answers for one path are
 * used up in the order they were scripted, and the last one also serves later requests. A load
 * asks for the form data while no tours are known and then for the list, so the request counts
 * tell which steps of a load ran.
 */
#include "tour_bookings_fixture.h"

#include "core/base/json_utils.h"
#include "support/client_wait.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

#include <limits>

using namespace Qt::StringLiterals;
using namespace tourtest;

// Each test builds its own fixture, so scripts and recorded requests do not carry over to the
// next. A slot ending in _data supplies rows to the slot of the same name, which Qt Test runs once
// for each row.
class TourBookingsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formDataIsAskedWhileNoTours();
    void pager_data();
    void pager();
    void cells();
    void hugeGuestCountsStopAtTheTop();
    void rowWithoutIdOffersNothing();
    void withoutRightNoActions();
    void searchAndFilter();
    void olderListAnswerIsDropped();
    void statusChange();
    void statusRefusalKeepsThePicker();
    void malformedAnswerShowsTheRedCard_data();
    void malformedAnswerShowsTheRedCard();
    void deleteAsksFirst();
};

void TourBookingsPageTest::formDataIsAskedWhileNoTours()
{
    BookingsFixture f;
    // An empty list of tours is a readable answer but leaves the page without tours, so the next
    // load has to ask for them again.
    f.server.on("GET", kBookingForm, Reply::ok(json::object{{"tours", json::array()}}));
    f.server.on("GET", kBookings, bookingsReply({}, 0));
    f.open();
    QTRY_COMPARE(f.lists().size(), 1);
    auto *search = f.page->findChild<QLineEdit *>(u"bookingSearch"_s);
    QTest::keyClicks(search, u"Lan"_s);
    // Return in the search field starts a new load, which makes it a simple way to reload the
    // page.
    QTest::keyClick(search, Qt::Key_Return);
    QTRY_COMPARE(f.lists().size(), 2);
    const QStringList noTours{u"GET /api/v1/tour/bookings/form"_s, u"GET /api/v1/tour/bookings"_s,
                              u"GET /api/v1/tour/bookings/form"_s, u"GET /api/v1/tour/bookings"_s};
    // The order counts as well as the number: in both loads the form data is asked before the
    // list.
    QCOMPARE(f.methodsAndPaths(), noTours);

    // Once tours arrive (here at the answer's top level), the form data is not asked again.
    BookingsFixture g;
    g.server.on("GET", kBookingForm, Reply::ok(json::object{{"tours", bookingTours()}}));
    g.server.on("GET", kBookings, bookingsReply({}, 0));
    g.open();
    QTRY_COMPARE(g.lists().size(), 1);
    QTest::keyClick(g.page->findChild<QLineEdit *>(u"bookingSearch"_s), Qt::Key_Return);
    QTRY_COMPARE(g.lists().size(), 2);
    // Two loads, but one request for the form data, as the first answer brought two tours.
    QCOMPARE(g.server.requestsTo("GET", kBookingForm).size(), 1);
}

void TourBookingsPageTest::pager_data()
{
    // The page count is the total divided by the page size, rounded up: 16 bookings at 15 a page
    // need 2 pages. The bar is expected when the total is above the page size, so 15 of 15 has
    // none.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("pagerText"); // empty: no pager
    QTest::newRow("total equal to the page size")
        << QByteArray(R"({"data":{"items":[],"pager":{"total":15,"perPage":15}}})") << QString();
    QTest::newRow("16 of 15")
        << QByteArray(R"({"data":{"items":[{"id":1}],"pager":{"total":16,"perPage":15}}})")
        << u"1 / 2"_s;
    // With 50 a page the 20 bookings would fit on one page, so the expected two pages prove that
    // the field is ignored. The row also covers items and total at the top level of the answer.
    QTest::newRow("top-level per_page is not read")
        << QByteArray(R"({"items":[{"id":1}],"total":20,"per_page":50})") << u"1 / 2"_s;
    // A page size of 0 must not break the division; the 3 bookings then count as one page, and the
    // bar still stands.
    QTest::newRow("page size 0") << QByteArray(
                                        R"({"data":{"items":[],"pager":{"total":3,"perPage":0}}})")
                                 << u"1 / 1"_s;
}

void TourBookingsPageTest::pager()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, pagerText);
    BookingsFixture f;
    f.server.on("GET", kBookingForm, formReply());
    // The parse result is dereferenced directly, so every row of pager_data has to hold valid
    // JSON.
    f.server.on("GET", kBookings, Reply::ok(*parseJson(answer)));
    f.open();
    QTRY_COMPARE(f.lists().size(), 1);
    // A recorded request does not mean the answer is on screen yet. Without this wait the check
    // for a missing pager could pass before the page had drawn anything.
    QTRY_VERIFY(f.table());
    if (pagerText.isEmpty()) {
        QVERIFY(!f.shown<QWidget>(u"paginationBar"_s));
        return;
    }
    QTRY_COMPARE(f.label(u"pagerText"_s), pagerText);
    auto *back = f.shown<QAbstractButton>(u"pagerBack"_s);
    auto *forward = f.shown<QAbstractButton>(u"pagerForward"_s);
    QVERIFY(!back->isEnabled());
    // Forward is open only when a second page exists, so the row with page size 0 ends here with
    // both buttons disabled.
    QCOMPARE(forward->isEnabled(), pagerText != u"1 / 1");
    if (!forward->isEnabled())
        return;
    f.press(u"pagerForward"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    QCOMPARE(f.lists().last().queryValue(u"page"_s), u"2"_s);
    // The same answer serves both pages and carries no page number, so the 2 in front comes from
    // the page that was asked for.
    QTRY_COMPARE(f.label(u"pagerText"_s), u"2 / 2"_s);
    // Both buttons are looked up anew, so the check does not rely on the earlier pointers
    // outliving the reload.
    QVERIFY(f.shown<QAbstractButton>(u"pagerBack"_s)->isEnabled());
    QVERIFY(!f.shown<QAbstractButton>(u"pagerForward"_s)->isEnabled());
}

void TourBookingsPageTest::cells()
{
    BookingsFixture f;
    // One row gathers the odd cases: unknown status codes, a missing count, a count sent as text
    // and no tour name.
    json::object odd = bookingRow(2, "TB-002", "on_hold");
    odd["payment_status"] = "refunded";
    odd.erase("children");
    // A number in text form still counts: 2 adults + no children + 1 infant = 3.
    odd["infants"] = "1";
    odd.erase("tour_name");
    f.server.on("GET", kBookingForm, formReply());
    f.server.on("GET", kBookings,
                bookingsReply(json::array{bookingRow(1, "TB-001", "confirmed"), odd}, 2));
    f.open();
    f.loaded(2);
    WebTable *t = f.table();
    QCOMPARE(t->cellText(0, 0), u"TB-001"_s);
    QCOMPARE(t->cellText(0, 2), u"Hạ Long 2N1Đ du thuyền"_s);
    QCOMPARE(t->cellText(0, 3), u"3"_s);
    // The expected text comes from formatMoney too, so this checks the amount passed on and not
    // the format itself.
    QCOMPARE(t->cellText(0, 4), formatMoney(5500000.0));
    QCOMPARE(t->cellText(0, 5), u"Xác nhận"_s);
    QCOMPARE(t->cellText(0, 6), u"Chưa thanh toán"_s);
    QCOMPARE(t->cellText(1, 2), u"4"_s); // the tour id in place of a missing name
    QCOMPARE(t->cellText(1, 3), u"3"_s); // adults and infants, no children
    // A code without a label of its own is shown as it came instead of an empty cell.
    QCOMPARE(t->cellText(1, 5), u"on_hold"_s);
    QCOMPARE(t->cellText(1, 6), u"refunded"_s);
}

void TourBookingsPageTest::hugeGuestCountsStopAtTheTop()
{
    BookingsFixture f;
    json::object huge = bookingRow(3, "TB-003");
    // The first two counts alone pass the range of a 64-bit integer, and the infants add 2 more.
    // The sum has to stay at the largest value, 9223372036854775807, and not wrap round to a
    // negative one.
    huge["adults"] = std::numeric_limits<std::int64_t>::max();
    huge["children"] = std::numeric_limits<std::int64_t>::max();
    huge["infants"] = 2;
    f.server.on("GET", kBookingForm, formReply());
    f.server.on("GET", kBookings, bookingsReply(json::array{huge}, 1));
    f.open();
    f.loaded(1);
    QCOMPARE(f.table()->cellText(0, 3), u"9223372036854775807"_s);
}

void TourBookingsPageTest::rowWithoutIdOffersNothing()
{
    BookingsFixture f;
    json::object noId = bookingRow(1, "TB-009");
    // An id that is not a number leaves no booking to address in a request, so the row is listed
    // but gets no buttons.
    noId["id"] = "x";
    f.server.on("GET", kBookingForm, formReply());
    f.server.on("GET", kBookings, bookingsReply(json::array{noId, bookingRow(3, "TB-003")}, 2));
    f.open();
    f.loaded(2);
    // Column 7 holds the actions. Its cell widget exists in both rows, and only the buttons inside
    // it differ: none without an id, three with one.
    QVERIFY(!f.table()->cellWidget(0, 7)->findChild<QAbstractButton *>());
    QCOMPARE(f.table()->cellWidget(1, 7)->findChildren<QAbstractButton *>().size(), 3);
}

void TourBookingsPageTest::withoutRightNoActions()
{
    BookingsFixture f;
    f.server.on("GET", kBookingForm, formReply());
    f.server.on("GET", kBookings, bookingsReply(json::array{bookingRow(1, "TB-001")}, 1));
    // An empty list of rights replaces the default edit right of the fixture.
    f.open(QStringList{});
    // The row has to be on screen first, otherwise the missing buttons would prove nothing.
    f.loaded(1);
    QVERIFY(!f.shown<QAbstractButton>(u"addBookingButton"_s));
    QVERIFY(!f.table()->cellWidget(0, 7)->findChild<QAbstractButton *>());
}

void TourBookingsPageTest::searchAndFilter()
{
    BookingsFixture f;
    f.server.on("GET", kBookingForm, formReply());
    // Every page holds a row: an empty page past the first would load the one before.
    f.server.on("GET", kBookings, bookingsReply(json::array{bookingRow(1, "TB-001")}, 40));
    f.open();
    QTRY_COMPARE(f.lists().size(), 1);
    QTRY_VERIFY(f.shown<QAbstractButton>(u"pagerForward"_s));
    // 40 bookings at 15 a page make 3 pages. Leaving the first page lets the filter show below
    // that it goes back to page 1.
    f.press(u"pagerForward"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    auto *filter = f.page->findChild<QComboBox *>(u"bookingStatusFilter"_s);
    QCOMPARE(filter->currentIndex(), -1); // no entry until one is picked
    auto *search = f.page->findChild<QLineEdit *>(u"bookingSearch"_s);
    QTest::keyClicks(search, u"Lan"_s);
    QCOMPARE(f.lists().size(), 2); // typing only keeps the text
    // Picking an entry loads at once and takes the typed text along, although Return was never
    // pressed.
    chooseText(filter, u"bookingStatusFilter"_s, u"Xác nhận"_s);
    QTRY_COMPARE(f.lists().size(), 3);
    // The whole query is compared in order, so an extra parameter would fail too. The picked label
    // travels as its code, confirmed.
    QCOMPARE(f.lists().last().query,
             (QList<QPair<QString, QString>>{
                 {u"q"_s, u"Lan"_s}, {u"page"_s, u"1"_s}, {u"status"_s, u"confirmed"_s}}));
    chooseText(filter, u"bookingStatusFilter"_s, u"Tất cả"_s);
    QTRY_COMPARE(f.lists().size(), 4);
    // The entry for all statuses leaves the parameter out; it is not sent with an empty value.
    QCOMPARE(f.lists().last().query,
             (QList<QPair<QString, QString>>{{u"q"_s, u"Lan"_s}, {u"page"_s, u"1"_s}}));
}

void TourBookingsPageTest::olderListAnswerIsDropped()
{
    BookingsFixture f;
    Reply slow = bookingsReply(json::array{bookingRow(1, "TB-OLD")}, 1);
    f.server.on("GET", kBookingForm, formReply());
    // Three answers in the order of the loads: an empty list for the opening, the held one for the
    // first filter, and the new one for the second.
    f.server.on("GET", kBookings, bookingsReply({}, 0));
    f.server.on("GET", kBookings, slow.held());
    f.server.on("GET", kBookings, bookingsReply(json::array{bookingRow(2, "TB-NEW")}, 1));
    f.open();
    QTRY_COMPARE(f.lists().size(), 1);
    auto *filter = f.page->findChild<QComboBox *>(u"bookingStatusFilter"_s);
    chooseText(filter, u"bookingStatusFilter"_s, u"Chờ duyệt"_s);
    // The second request must have taken the held answer before the filter changes again, or the
    // answers could go to the wrong loads.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    chooseText(filter, u"bookingStatusFilter"_s, u"Đã hủy"_s);
    QTRY_VERIFY(f.table() && f.table()->rowCount() == 1 &&
                f.table()->cellText(0, 0) == u"TB-NEW"_s);
    // The older answer comes last.
    f.server.release();
    // The late answer needs time to reach the page. Comparing right after the release could pass
    // simply because it had not been handled yet.
    QTRY_VERIFY(noAnswerOut(f.api));
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->cellText(0, 0), u"TB-NEW"_s);
}

void TourBookingsPageTest::statusChange()
{
    BookingsFixture f;
    f.server.on("GET", kBookingForm, formReply());
    // The row is pending, the default of bookingRow, which the second half of the test picks
    // again.
    f.server.on("GET", kBookings, bookingsReply(json::array{bookingRow(7, "TB-007")}, 1));
    f.server.on("POST", kBookings + u"/7/change-status"_s, Reply::ok());
    f.open();
    f.loaded(1);
    // Closing the dialog otherwise sends nothing.
    f.press(u"statusBookingButton"_s);
    QTRY_VERIFY(f.dialog(u"tourStatusDialog"_s));
    QTest::keyClick(f.dialog(u"tourStatusDialog"_s), Qt::Key_Escape);
    QTRY_VERIFY(!f.dialog(u"tourStatusDialog"_s));
    // Escape closes the picker without a choice, so no request may have gone out.
    QCOMPARE(f.server.requestsTo("POST", kBookings + u"/7/change-status"_s).size(), 0);
    // The status the booking already has is still sent.
    QTRY_VERIFY(f.shown<QAbstractButton>(u"statusBookingButton"_s) &&
                f.shown<QAbstractButton>(u"statusBookingButton"_s)->isEnabled());
    f.press(u"statusBookingButton"_s);
    QTRY_VERIFY(f.dialog(u"tourStatusDialog"_s));
    f.press(u"statusChoice_pending"_s, f.dialog(u"tourStatusDialog"_s));
    QTRY_COMPARE(f.server.requestsTo("POST", kBookings + u"/7/change-status"_s).size(), 1);
    // The booking is named by the path, so the body holds nothing but the new status.
    QCOMPARE(f.server.requestsTo("POST", kBookings + u"/7/change-status"_s).first().bodyText(),
             uR"({"booking_status":"pending"})"_s);
    // A successful change loads the list again: one request from opening and one from here.
    QTRY_COMPARE(f.lists().size(), 2);
}

// A refused status keeps the picker over the list with the refusal; another pick can follow.
void TourBookingsPageTest::statusRefusalKeepsThePicker()
{
    const QString change = kBookings + u"/7/change-status"_s;
    BookingsFixture f;
    f.server.on("GET", kBookingForm, formReply());
    f.server.on("GET", kBookings, bookingsReply(json::array{bookingRow(7, "TB-007")}, 1));
    // The first pick meets the refusal and the second the success, in the order scripted here.
    f.server.on("POST", change, Reply::fail(u"Đã khởi hành"_s));
    f.server.on("POST", change, Reply::ok());
    f.open();
    f.loaded(1);
    f.press(u"statusBookingButton"_s);
    QTRY_VERIFY(f.dialog(u"tourStatusDialog"_s));
    f.press(u"statusChoice_cancelled"_s, f.dialog(u"tourStatusDialog"_s));
    QTRY_COMPARE(noticeText(), u"Đã khởi hành"_s);
    QVERIFY(noticeIsError());
    QVERIFY(f.dialog(u"tourStatusDialog"_s));
    // A refusal changed nothing on the server, so the list is not loaded again.
    QCOMPARE(f.lists().size(), 1);
    f.press(u"statusChoice_completed"_s, f.dialog(u"tourStatusDialog"_s));
    // Only the accepted pick closes the dialog.
    QTRY_VERIFY(!f.dialog(u"tourStatusDialog"_s));
    QCOMPARE(f.server.requestsTo("POST", change).size(), 2);
    QCOMPARE(f.server.requestsTo("POST", change).last().bodyText(),
             uR"({"booking_status":"completed"})"_s);
    // One reload for two picks, as the refused one caused none.
    QTRY_COMPARE(f.lists().size(), 2);
}

void TourBookingsPageTest::malformedAnswerShowsTheRedCard_data()
{
    // The envelope's `data` of each answer; empty: the good answer of the fixture.
    QTest::addColumn<QByteArray>("form");
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("listAsked"); // the list is asked at all
    // The list rows break the type of the answer, of the items or of a single row; each has to be
    // refused as a whole.
    QTest::newRow("items a number")
        << QByteArray() << QByteArray(R"({"data":{"items":3}})") << true;
    QTest::newRow("a row that is a number")
        << QByteArray() << QByteArray(R"({"data":{"items":[1],"pager":{"total":1}}})") << true;
    QTest::newRow("top-level items a text")
        << QByteArray() << QByteArray(R"({"items":"x"})") << true;
    QTest::newRow("list answer a list") << QByteArray() << QByteArray("[1,2]") << true;
    // Here the form data is broken, at the top level or nested under `data`. The load stops there,
    // which is why the list is not asked.
    QTest::newRow("tours a number") << QByteArray(R"({"tours":7})") << QByteArray() << false;
    QTest::newRow("nested tours holding a number")
        << QByteArray(R"({"data":{"tours":[7]}})") << QByteArray() << false;
    QTest::newRow("form answer a number") << QByteArray("7") << QByteArray() << false;
}

void TourBookingsPageTest::malformedAnswerShowsTheRedCard()
{
    QFETCH(QByteArray, form);
    QFETCH(QByteArray, list);
    QFETCH(bool, listAsked);
    BookingsFixture f;
    // The broken answer first, then a good one for the next load.
    f.server.on("GET", kBookingForm, form.isEmpty() ? formReply() : Reply::ok(*parseJson(form)));
    f.server.on("GET", kBookingForm, formReply());
    // After a broken form this first list answer is still unused, so the next load gets TB-007.
    // After a broken list it has been used up, and the next load gets TB-008.
    f.server.on("GET", kBookings,
                list.isEmpty() ? bookingsReply(json::array{bookingRow(7, "TB-007")}, 1)
                               : Reply::ok(*parseJson(list)));
    f.server.on("GET", kBookings, bookingsReply(json::array{bookingRow(8, "TB-008")}, 1));
    f.open();
    QTRY_VERIFY(f.shown<QWidget>(u"errorCard"_s));
    // The user sees one general text for all these cases, whichever part could not be read.
    QCOMPARE(f.label(u"errorText"_s), unreadableAnswerText());
    QCOMPARE(f.lists().size(), listAsked ? 1 : 0);
    // Nothing of the broken answer is shown: no list was read, so no table stands.
    QVERIFY(!f.table());

    // The page still works: the next load brings the rows and clears the card.
    QTest::keyClick(f.page->findChild<QLineEdit *>(u"bookingSearch"_s), Qt::Key_Return);
    QTRY_VERIFY(f.table() && f.table()->rowCount() == 1);
    // After a broken list the next answer is the later one; after a broken form, the first.
    QCOMPARE(f.table()->cellText(0, 0), listAsked ? u"TB-008"_s : u"TB-007"_s);
    QVERIFY(!f.shown<QWidget>(u"errorCard"_s));
    // A good form answer is kept through the failed list, so one request is enough. A broken one
    // is asked again by the second load, which makes two.
    QCOMPARE(f.server.requestsTo("GET", kBookingForm).size(), form.isEmpty() ? 1 : 2);
}

void TourBookingsPageTest::deleteAsksFirst()
{
    BookingsFixture f;
    f.server.on("GET", kBookingForm, formReply());
    f.server.on("GET", kBookings, bookingsReply(json::array{bookingRow(7, "TB-007")}, 1));
    f.server.on("DELETE", kBookings + u"/7"_s, Reply::ok());
    f.open();
    f.loaded(1);
    f.press(u"deleteBookingButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QDialog *ask = f.dialog(u"confirmDialog"_s);
    QCOMPARE(ask->windowTitle(), u"Xác nhận xóa"_s);
    // The question names the booking by code and client, so the user can tell which row is about
    // to go.
    QCOMPARE(ask->findChild<QLabel *>(u"confirmMessage"_s)->text(),
             u"Xóa đặt tour TB-007 của Nguyễn Thị Lan?"_s);
    QCOMPARE(ask->findChild<QAbstractButton *>(u"confirmYes"_s)->accessibleName(), u"Xóa"_s);
    // Escape counts as a no: the dialog closes and no DELETE is sent.
    QTest::keyClick(ask, Qt::Key_Escape);
    QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
    QCOMPARE(f.server.requestsTo("DELETE", kBookings + u"/7"_s).size(), 0);
    // `press` waits only until the button is shown, so the wait for it to be enabled again after
    // the first dialog is done here.
    QTRY_VERIFY(f.shown<QAbstractButton>(u"deleteBookingButton"_s) &&
                f.shown<QAbstractButton>(u"deleteBookingButton"_s)->isEnabled());
    f.press(u"deleteBookingButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    f.press(u"confirmYes"_s, f.dialog(u"confirmDialog"_s));
    QTRY_COMPARE(f.server.requestsTo("DELETE", kBookings + u"/7"_s).size(), 1);
    // The deleted row leaves the screen through a second load of the list.
    QTRY_COMPARE(f.lists().size(), 2);
}

// The class with Q_OBJECT lives in this source file, so its moc output has to be included at the
// end.
QTEST_MAIN(TourBookingsPageTest)
#include "tour_bookings_page_test.moc"
