// The transport bookings page: the server's status filter and its numbered loads, the cells,
// the rights, the fetch of the form's choices, deletes, and the reload after the detail.

#include "support/client_wait.h"
#include "transport_test_fixture.h"

#include "modules/transport/bookings/bookings_page.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

#include <QComboBox>

using namespace Qt::StringLiterals;
using namespace transporttest;

namespace {

const QString kBookings = u"/api/v1/transport/bookings"_s;
// The page asks this path for the form's choices before it opens the form: with the query id=42 to
// edit booking 42, without a query for a new booking.
const QString kFormData = u"/api/v1/transport/bookings/form-data"_s;
// Viewing has no entry here: the view button is shown even to a user with none of these rights.
const QStringList kAllRights{u"transport.bookings.create"_s, u"transport.bookings.edit"_s,
                             u"transport.bookings.delete"_s};

// customer_id 3 is the id that bookingsAnswer() has a name for, so these rows show a customer
// unless a test builds its own row.
json::object bookingRow(qint64 id, const char *number, const char *status = "confirmed")
{
    return {{"id", id},
            {"booking_no", number},
            {"customer_id", 3},
            {"pickup_datetime", "2026-12-20 08:30:00"},
            {"total", 850000},
            {"currency", "VND"},
            {"payment_status", "unpaid"},
            {"status", status}};
}

// The statuses are taken as a plain JSON value, not as an array, so that a test can pass null or
// an object in their place. The customer names are keyed by the id written as text, "3" for
// customer 3.
json::object bookingsAnswer(json::array rows,
                            json::value statuses = json::array{"pending", "confirmed", "cancelled"})
{
    return {{"bookings", std::move(rows)},
            {"customers_by_id", json::object{{"3", "Trần Văn Minh"}}},
            {"statuses", std::move(statuses)}};
}

// Puts the page into the window with the given rights. Tests register the server's answers right
// after constructing it and before they first wait for the table.
struct BookingsFixture : TransportWindow {
    explicit BookingsFixture(QStringList rights = kAllRights)
    {
        page =
            put(new transport::TransportBookingsPage(ModuleContext({}, std::move(rights)), repo));
    }
    QComboBox *filter() const { return one<QComboBox>(u"transportStatusFilter"_s); }
    // Requests are matched on the path without its query, so filtered and unfiltered loads are
    // counted together, while those to form-data or to a single booking are not. Tests read the
    // number of reloads from this list.
    QList<RecordedRequest> lists() const { return sent("GET", kBookings); }

    transport::TransportBookingsPage *page;
};

} // namespace

class BookingsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filterSendsTheChosenStatus();
    void filterWithoutStatusesOffersAll_data();
    void filterWithoutStatusesOffersAll();
    void olderAnswerIsDropped();
    void cells_data();
    void cells();
    void statusColors_data();
    void statusColors();
    void rightsGateTheRowButtons_data();
    void rightsGateTheRowButtons();
    void failedChoicesOpenNoForm();
    void formOpensWithTheChoices();
    void deleteAsksThenReloads();
    void detailClosedAnyWayReloadsAfterAChange();
    void unreadableAnswerShowsAMessage();
};

void BookingsPageTest::filterSendsTheChosenStatus()
{
    BookingsFixture f;
    f.server.on("GET", kBookings, Reply::ok(bookingsAnswer({bookingRow(1, "TB-0001")})));
    QTRY_VERIFY(f.table());
    // The first load, for all bookings, sends no status parameter at all, not an empty one.
    QVERIFY(!f.lists().at(0).hasQuery);
    // Three statuses from the answer plus "Tất cả" in front make four.
    QCOMPARE(f.filter()->count(), 4);
    QCOMPARE(f.filter()->itemText(0), u"Tất cả"_s);
    chooseText(f.filter(), u"filter"_s, u"confirmed"_s);
    QTRY_COMPARE(f.lists().size(), 2);
    QCOMPARE(f.lists().at(1).rawTarget, QByteArray("/api/v1/transport/bookings?status=confirmed"));
    // The choice has to survive the reload it caused: the filter must still say "confirmed" once
    // the second answer has been shown.
    QTRY_COMPARE(f.filter()->currentText(), u"confirmed"_s);
    chooseText(f.filter(), u"filter"_s, u"Tất cả"_s);
    QTRY_COMPARE(f.lists().size(), 3);
    // Going back to "Tất cả" drops the parameter again, so this request looks like the first one.
    QVERIFY(!f.lists().at(2).hasQuery);
}

void BookingsPageTest::filterWithoutStatusesOffersAll_data()
{
    QTest::addColumn<QByteArray>("statuses");
    // This row sends null as the value of the member, the next an object, the last an empty list.
    // In all three cases the filter must still be there with its one fixed entry.
    QTest::newRow("absent") << QByteArray("null");
    QTest::newRow("not a list") << QByteArray(R"({"a":"confirmed"})");
    QTest::newRow("empty") << QByteArray("[]");
}

void BookingsPageTest::filterWithoutStatusesOffersAll()
{
    QFETCH(QByteArray, statuses);
    BookingsFixture f;
    f.server.on("GET", kBookings,
                Reply::ok(bookingsAnswer({}, testjson::parsed(statuses.constData()))));
    QTRY_VERIFY(f.table());
    QCOMPARE(f.filter()->count(), 1);
    QCOMPARE(f.filter()->itemText(0), u"Tất cả"_s);
}

// A slow answer for one status arriving after a quick one for another shows nothing of it.
void BookingsPageTest::olderAnswerIsDropped()
{
    BookingsFixture f;
    // The answer depends on the status in the query, so it is chosen by a function instead of one
    // fixed reply for the path. Other paths return nullopt and are left without an answer from
    // here.
    f.server.setFallback([](const RecordedRequest &r) -> std::optional<Reply> {
        if (r.path != kBookings)
            return std::nullopt;
        const QString status = r.queryValue(u"status"_s);
        // The reply for "pending" is held back until release(), which makes it arrive after the
        // reply to the later request.
        if (status == u"pending")
            return Reply::ok(bookingsAnswer({bookingRow(7, "TB-PENDING", "pending")})).held();
        if (status == u"cancelled")
            return Reply::ok(bookingsAnswer({bookingRow(8, "TB-CANCEL", "cancelled")}));
        return Reply::ok(bookingsAnswer({bookingRow(1, "TB-0001")}));
    });
    QTRY_VERIFY(f.table());
    chooseText(f.filter(), u"filter"_s, u"pending"_s);
    // Wait until the server really holds the "pending" request before choosing the next status;
    // otherwise it would not be certain that two loads overlap.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    chooseText(f.filter(), u"filter"_s, u"cancelled"_s);
    // The table is rebuilt by each load: it is absent while one runs.
    QTRY_COMPARE(f.table() ? f.table()->cellText(0, 0) : QString(), u"TB-CANCEL"_s);
    // One first load, one for "pending" and one for "cancelled": the second choice starts its own
    // request while the older one is still open.
    QTRY_COMPARE(f.lists().size(), 3);
    // The older answer comes last.
    f.server.release();
    // The late answer must have reached the client before the checks below. Without this wait they
    // would pass simply because nothing had arrived yet.
    QTRY_VERIFY(noAnswerOut(f.api));
    QVERIFY(f.table());
    QCOMPARE(f.table()->cellText(0, 0), u"TB-CANCEL"_s);
    QCOMPARE(f.filter()->currentText(), u"cancelled"_s);
}

void BookingsPageTest::cells_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("total");

    // The expected amount comes from formatMoney() itself, so these rows test the currency after
    // the number and the reading of the total, not the grouping of digits.
    const QString amount = formatMoney(1500000.0);
    QTest::newRow("known customer, vnd in small letters")
        << QByteArray(
               R"({"id":1,"booking_no":"TB-1","customer_id":3,"total":1500000,"currency":"vnd"})")
        << u"Trần Văn Minh"_s << amount + u" ₫"_s;
    // Customer 99 is not in customers_by_id and shows "-", as does a row without any customer. A
    // missing currency is treated as VND and gets the same sign as "vnd".
    QTest::newRow("unknown customer, no currency")
        << QByteArray(R"({"id":2,"customer_id":99,"total":1500000})") << u"-"_s << amount + u" ₫"_s;
    // The total arrives as text here and must format like the number 1500000. A currency other
    // than VND is written as its code in capitals.
    QTest::newRow("no customer, usd")
        << QByteArray(R"({"id":3,"total":"1500000","currency":"usd"})") << u"-"_s
        << amount + u" USD"_s;
}

void BookingsPageTest::cells()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, customer);
    QFETCH(QString, total);
    BookingsFixture f;
    f.server.on("GET", kBookings, Reply::ok(bookingsAnswer({testjson::parsed(row.constData())})));
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->cellText(0, 1), customer);
    QCOMPARE(f.table()->cellText(0, 3), total);
    QCOMPARE(f.table()->columns().at(3).align, Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(f.table()->columns().at(6).flex, 2);
}

void BookingsPageTest::statusColors_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QColor>("color");
    QTest::newRow("confirmed") << u"confirmed"_s << QColor(0xFF17A2B8);
    QTest::newRow("assigned") << u"assigned"_s << QColor(0xFF17A2B8);
    QTest::newRow("in progress") << u"in_progress"_s << QColor(0xFFFFC107);
    QTest::newRow("completed") << u"completed"_s << QColor(0xFF28A745);
    QTest::newRow("cancelled") << u"cancelled"_s << QColor(0xFFDC3545);
    // The match is case-sensitive: "Cancelled" gets the grey that also serves "pending" and an
    // empty status, not the red of "cancelled".
    QTest::newRow("capitals are another text") << u"Cancelled"_s << QColor(0xFF6C757D);
    QTest::newRow("pending") << u"pending"_s << QColor(0xFF6C757D);
    QTest::newRow("empty") << QString() << QColor(0xFF6C757D);
}

void BookingsPageTest::statusColors()
{
    QFETCH(QString, status);
    QFETCH(QColor, color);
    // The colour is a static function of the status, so no page, window or server is needed.
    QCOMPARE(transport::TransportBookingsPage::_statusColor(status), color);
}

void BookingsPageTest::rightsGateTheRowButtons_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("remove");
    QTest::newRow("none") << QStringList{} << false << false << false;
    QTest::newRow("all") << kAllRights << true << true << true;
    // A single right must bring its own button and no other, which the rows with none and all of
    // the rights could not show.
    QTest::newRow("edit only") << QStringList{u"transport.bookings.edit"_s} << false << true
                               << false;
}

void BookingsPageTest::rightsGateTheRowButtons()
{
    QFETCH(QStringList, rights);
    QFETCH(bool, add);
    QFETCH(bool, edit);
    QFETCH(bool, remove);
    BookingsFixture f(rights);
    // Erasing the member gives a row with no id at all, not one whose id is 0.
    json::object noId = bookingRow(0, "TB-NOID");
    noId.erase("id");
    f.server.on("GET", kBookings, Reply::ok(bookingsAnswer({bookingRow(1, "TB-0001"), noId})));
    QTRY_VERIFY(f.table());
    QCOMPARE(f.one(u"transportAddButton"_s) != nullptr, add);
    // Only the row with a usable id has actions: the other would be opened or deleted as
    // record 0, and saved as a new booking.
    QCOMPARE(f.shown(&f.window, u"transportViewButton"_s).size(), 1);
    QCOMPARE(f.shown(&f.window, u"transportEditButton"_s).size(), edit ? 1 : 0);
    QCOMPARE(f.shown(&f.window, u"transportDeleteButton"_s).size(), remove ? 1 : 0);
    // The actions are in the last column. The view button counted above must be the one in row 0,
    // the row that has an id.
    const int actions = int(f.table()->columns().size()) - 1;
    QCOMPARE(f.shown(f.table()->cellWidget(0, actions), u"transportViewButton"_s).size(), 1);
}

void BookingsPageTest::failedChoicesOpenNoForm()
{
    BookingsFixture f;
    f.server.on("GET", kBookings, Reply::ok(bookingsAnswer({})));
    // The refusal is held so that the time between click and answer can be observed: the add
    // button is disabled until then, which keeps a second click from asking for the choices again.
    f.server.on("GET", kFormData, Reply::fail(u"Chưa cấu hình bảng giá."_s).held());
    QTRY_VERIFY(f.table());
    f.click(u"transportAddButton"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(f.one(u"transportAddButton"_s) && !f.one(u"transportAddButton"_s)->isEnabled());
    f.server.release();
    QTRY_COMPARE(noticeText(), u"Chưa cấu hình bảng giá."_s);
    // After the failure the button works again, the server's text is shown as a notice and no form
    // has opened with empty choices.
    QVERIFY(f.one(u"transportAddButton"_s)->isEnabled());
    QVERIFY(!f.dialog(u"bookingForm"_s));
    QVERIFY(!f.sent("GET", kFormData).at(0).hasQuery);
}

void BookingsPageTest::formOpensWithTheChoices()
{
    BookingsFixture f;
    f.server.on("GET", kBookings, Reply::ok(bookingsAnswer({bookingRow(42, "TB-0042")})));
    // Drivers are the only list in this answer. The form must open without the others and still
    // offer the driver, at index 1 because entry 0 is not from the list.
    f.server.on("GET", kFormData,
                Reply::ok(json::object{
                    {"drivers", json::array{json::object{{"id", 4}, {"name", "Lê Văn Tài"}}}}}));
    f.server.on("POST", kBookings + u"/42"_s, Reply::ok());
    QTRY_VERIFY(f.table());
    f.click(u"transportEditButton"_s);
    QTRY_VERIFY(f.dialog(u"bookingForm"_s));
    QCOMPARE(f.sent("GET", kFormData).at(0).queryValue(u"id"_s), u"42"_s);
    QCOMPARE(f.one<QComboBox>(u"bookingDriver"_s, f.dialog(u"bookingForm"_s))->itemText(1),
             u"Lê Văn Tài"_s);
    f.click(u"bookingFormSave"_s, 0, f.dialog(u"bookingForm"_s));
    QTRY_VERIFY(!f.dialog(u"bookingForm"_s));
    // The second list request shows that an accepted save reloads the page, so the table does not
    // keep the values from before the edit.
    QTRY_COMPARE(f.lists().size(), 2);
}

void BookingsPageTest::deleteAsksThenReloads()
{
    BookingsFixture f;
    f.server.on("GET", kBookings, Reply::ok(bookingsAnswer({bookingRow(5, "TB-0005")})));
    f.server.on("POST", kBookings + u"/5/delete"_s, Reply::ok());
    QTRY_VERIFY(f.table());
    f.click(u"transportDeleteButton"_s);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QDialog *confirm = f.dialog(u"confirmDialog"_s);
    QCOMPARE(f.one<QLabel>(u"confirmTitle"_s, confirm)->text(), u"Xoá đặt xe?"_s);
    // The message names the booking by its number, so the user can see which one is about to go.
    QCOMPARE(f.one<QLabel>(u"confirmMessage"_s, confirm)->text(),
             u"TB-0005 — Không thể hoàn tác."_s);
    f.confirm(true);
    QTRY_COMPARE(f.lists().size(), 2);
    // The delete is a POST whose id is in the path; its body is an empty object and not an empty
    // text.
    QCOMPARE(f.sent("POST", kBookings + u"/5/delete"_s).at(0).bodyText(), u"{}"_s);
}

void BookingsPageTest::detailClosedAnyWayReloadsAfterAChange()
{
    BookingsFixture f;
    const QString detail = kBookings + u"/5"_s;
    f.server.on("GET", kBookings, Reply::ok(bookingsAnswer({bookingRow(5, "TB-0005")})));
    f.server.on("GET", detail,
                Reply::ok(json::object{{"booking", json::object{{"booking_no", "TB-0005"}}}}));
    f.server.on("POST", detail + u"/invoice"_s, Reply::ok());
    QTRY_VERIFY(f.table());

    // Closed by Escape without a change: no reload.
    f.click(u"transportViewButton"_s);
    // The invoice button appears once the detail has been loaded, so waiting for it makes sure the
    // dialog is past its own request.
    QTRY_VERIFY(f.one(u"bookingInvoice"_s, f.dialog(u"bookingDetail"_s)));
    // QDialog handles Escape by calling reject(), so this takes the same way out as the key.
    f.dialog(u"bookingDetail"_s)->reject();
    QTRY_VERIFY(!f.dialog(u"bookingDetail"_s));
    // A wrongly started reload would need time to reach the server; the round trip gives it that
    // time before the requests are counted.
    f.roundTrip();
    QCOMPARE(f.lists().size(), 1);

    // Closed by Escape after a change: the list shows it.
    f.click(u"transportViewButton"_s);
    QTRY_VERIFY(f.one(u"bookingInvoice"_s, f.dialog(u"bookingDetail"_s)));
    f.click(u"bookingInvoice"_s, 0, f.dialog(u"bookingDetail"_s));
    // Three requests for the detail: one for the first opening, one for the second, and one that
    // refreshes the dialog after the invoice was made. Waiting for the third ensures the change is
    // complete before the dialog is closed.
    QTRY_COMPARE(f.sent("GET", detail).size(), 3);
    f.dialog(u"bookingDetail"_s)->reject();
    QTRY_COMPARE(f.lists().size(), 2);

    // "Đóng" reloads in any case; the reload builds the rows anew (its buttons held until then).
    QTRY_VERIFY(f.one<QAbstractButton>(u"transportViewButton"_s) &&
                f.one<QAbstractButton>(u"transportViewButton"_s)->isEnabled());
    f.click(u"transportViewButton"_s);
    QTRY_VERIFY(f.dialog(u"bookingDetail"_s));
    // Nothing was changed in this third opening, so the third list request comes from the close
    // button alone, unlike the first closing by reject().
    f.click(u"bookingDetailClose"_s, 0, f.dialog(u"bookingDetail"_s));
    QTRY_COMPARE(f.lists().size(), 3);
}

void BookingsPageTest::unreadableAnswerShowsAMessage()
{
    BookingsFixture f;
    // The answer succeeds but is an array where the page expects an object. The page must show the
    // error card and no table, not an empty list that looks like "no bookings".
    f.server.on("GET", kBookings, Reply::ok(json::array{json::object{{"id", 1}}}));
    QTRY_VERIFY(f.errorCardShown());
    QCOMPARE(f.errorCardText(), unreadableAnswerText());
    QVERIFY(!f.table());
}

QTEST_MAIN(BookingsPageTest)
#include "bookings_page_test.moc"
