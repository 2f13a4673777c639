// The booking detail: what it shows of the booking, its actions with the busy flag and the
// reload after each, a failed action, the small item and passenger dialogs, and the edit right.

#include "transport_test_fixture.h"

#include "core/frames/owned_dialog.h"
#include "modules/transport/bookings/booking_detail_dialog.h"
#include "modules/transport/transport_form_dialog.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

#include <QAbstractButton>
#include <QComboBox>

using namespace Qt::StringLiterals;
using namespace transporttest;

namespace {

// The 9 must match the booking id that DetailFixture passes to the dialog.
const QString kDetail = u"/api/v1/transport/bookings/9"_s;

// The blanks are deliberate parts of the tests: no currency, no notes, no driver and invoice id 0.
// There is one item but two passengers, so a test can spoil the first passenger's id and still
// find a delete button on the second.
const char *kDetailAnswer = R"({
    "booking": {"booking_no": "TB-0009", "status": "confirmed",
                "pickup_datetime": "2026-12-20 08:30:00", "total": 1500000, "currency": "",
                "payment_status": "unpaid", "notes": "", "crm_invoice_id": 0},
    "customer": {"name": "Trần Văn Minh"},
    "vehicle": {"name": "Toyota Innova", "plate": "51A-123.45"},
    "driver": {},
    "pickup": {"name": "Sân bay Tân Sơn Nhất"}, "dropoff": {"name": "Quận 1"},
    "items": [{"id": 31, "name": "Phí cầu đường", "quantity": 2, "unit_price": 150000,
               "total": 300000}],
    "passengers": [{"id": 41, "name": "Anna Müller", "phone": "", "email": "",
                    "passport_no": "C01X00T47"},
                   {"id": 42, "name": "Trần Văn Minh", "phone": "0905 111 222",
                    "email": "minh@example.vn", "passport_no": ""}],
    "statuses": ["pending", "confirmed", "completed"]
})";

// Parses a fresh copy of the answer on each call, then replaces or adds the given keys inside
// "booking". "statuses" lies beside "booking", not in it, so it has a switch of its own.
json::object detailWith(std::initializer_list<std::pair<std::string_view, json::value>> booking,
                        bool keepStatuses = true)
{
    json::object a = testjson::parsed(kDetailAnswer).get_object();
    for (const auto &[k, v] : booking)
        a["booking"].get_object()[k] = v;
    if (!keepStatuses)
        a.erase("statuses");
    return a;
}

// Building the fixture already opens the dialog on booking 9. Tests therefore script their replies
// straight after it, before the first wait lets the event loop run.
struct DetailFixture : TransportWindow {
    explicit DetailFixture(bool canEdit = true)
    {
        auto *d = new transport::BookingDetailDialog(repo, 9, canEdit, &window);
        detail = d;
        outcome = startDialog(openOwnedDialog(d));
    }
    QDialog *dlg() const { return dialog(u"bookingDetail"_s); }
    // Gathers the texts of the dialog's shown labels, so a test can look for a value without
    // knowing which label carries it.
    QStringList texts() const
    {
        QStringList out;
        for (QLabel *l : shown<QLabel>(dlg(), {}))
            out << l->text();
        return out;
    }
    // The change controls a person could use now.
    QList<QWidget *> changeControls() const
    {
        // Disabled controls are in the list as well; anyEnabled tells them apart. An empty list
        // means that none is on show, which is what withoutTheEditRight expects.
        QList<QWidget *> out;
        for (const QString &name :
             {u"bookingAddItem"_s, u"bookingDeleteItem"_s, u"bookingAddPassenger"_s,
              u"bookingDeletePassenger"_s, u"bookingStatus"_s, u"bookingInvoice"_s})
            out += shown(dlg(), name);
        return out;
    }
    // The status drop-down's text; empty while a re-render has not shown the new one yet.
    QString statusText() const
    {
        auto *c = one<QComboBox>(u"bookingStatus"_s, dlg());
        return c ? c->currentText() : QString();
    }
    // False when the controls are all disabled and also when none is shown, so a check that needs
    // them to exist has to wait for one first.
    bool anyEnabled() const
    {
        for (QWidget *w : changeControls())
            if (w->isEnabled())
                return true;
        return false;
    }

    // A QPointer turns null if the dialog is deleted, so it does not dangle when the dialog goes
    // before the fixture.
    QPointer<transport::BookingDetailDialog> detail;
    // Receives the dialog's result when it closes; closeButtonAccepts reads it.
    std::shared_ptr<DialogOutcome> outcome;
};

} // namespace

// A slot ending in _data fills the table for the test of the same name, which then runs once per
// row with a new fixture.
class BookingDetailTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheBooking();
    void failedLoadShowsTheMessage();
    void actionWaitsForItsReload_data();
    void actionWaitsForItsReload();
    void failedActionKeepsTheContent();
    void lineWithoutIdOffersNoDelete_data();
    void lineWithoutIdOffersNoDelete();
    void addItem_data();
    void addItem();
    void addPassenger();
    void emptyNameSendsNothing();
    void withoutTheEditRight();
    void noStatusesNoDropDown();
    void closeButtonAccepts();
};

void BookingDetailTest::showsTheBooking()
{
    DetailFixture f;
    f.server.on("GET", kDetail, Reply::ok(testjson::parsed(kDetailAnswer)));
    // The invoice button is there only once a booking has loaded, so waiting for it makes the
    // plain checks below sound.
    QTRY_VERIFY(f.one(u"bookingInvoice"_s, f.dlg()));
    QCOMPARE(f.one<QLabel>(u"bookingDetailTitle"_s, f.dlg())->text(), u"TB-0009"_s);
    QCOMPARE(f.one<QLabel>(u"bookingDetailBadge"_s, f.dlg())->text(), u"confirmed"_s);
    const QStringList texts = f.texts();
    // Several lines are put together from more than one field: pickup and dropoff with an arrow,
    // vehicle name and plate with a space, phone and email with a dot. The empty currency shows as
    // ₫, and the item line reads quantity × unit price.
    const QStringList expected{
        u"Trần Văn Minh"_s,
        u"2026-12-20 08:30:00"_s,
        u"Sân bay Tân Sơn Nhất → Quận 1"_s,
        u"Toyota Innova 51A-123.45"_s,
        u"—"_s, // no driver
        formatMoney(1500000.0) + u" ₫"_s,
        u"unpaid"_s,
        u"Phí cầu đường"_s,
        u"2 × "_s + formatMoney(150000.0),
        formatMoney(300000.0),
        u"C01X00T47"_s,
        u"0905 111 222 · minh@example.vn"_s,
    };
    // Passing the text as the message names the missing line when a check fails.
    for (const QString &e : expected)
        QVERIFY2(texts.contains(e), qPrintable(e));
    QVERIFY(!texts.contains(u"Ghi chú"_s)); // empty notes leave their line out
    QCOMPARE(f.statusText(), u"confirmed"_s);
}

// The first GET fails and the second succeeds, so the retry button has a good answer to fetch.
void BookingDetailTest::failedLoadShowsTheMessage()
{
    DetailFixture f;
    f.server.on("GET", kDetail, Reply::fail(u"Không tìm thấy đặt xe."_s, 404));
    f.server.on("GET", kDetail, Reply::ok(testjson::parsed(kDetailAnswer)));
    QTRY_VERIFY(f.one(u"errorText"_s, f.dlg()));
    QCOMPARE(f.one<QLabel>(u"errorText"_s, f.dlg())->text(), u"Không tìm thấy đặt xe."_s);
    // A failed load must leave a way out of the dialog, while the booking's own actions stay away.
    QVERIFY(f.one(u"bookingDetailClose"_s, f.dlg())->isEnabled());
    QVERIFY(!f.one(u"bookingInvoice"_s, f.dlg()));
    // "Thử lại" asks again, and the booking replaces the failure.
    f.one<QAbstractButton>(u"retryButton"_s, f.dlg())->click();
    // Each poll reads through the title label, so the label has to stay in place while the booking
    // loads again.
    QTRY_COMPARE(f.one<QLabel>(u"bookingDetailTitle"_s, f.dlg())->text(), u"TB-0009"_s);
    QTRY_VERIFY(f.one(u"bookingInvoice"_s, f.dlg()));
    QVERIFY(!f.one(u"errorText"_s, f.dlg()));
}

// Each row names the control, the path its POST goes to and the exact body. Actions with nothing
// to say send an empty object, not an empty body.
void BookingDetailTest::actionWaitsForItsReload_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    QTest::newRow("invoice") << u"bookingInvoice"_s << kDetail + u"/invoice"_s << u"{}"_s;
    QTest::newRow("delete item") << u"bookingDeleteItem"_s
                                 << u"/api/v1/transport/bookings/items/31/delete"_s << u"{}"_s;
    // Both passengers have a delete button; the 41 in the path is the id of the first one.
    QTest::newRow("delete passenger")
        << u"bookingDeletePassenger"_s << u"/api/v1/transport/bookings/passengers/41/delete"_s
        << u"{}"_s;
    QTest::newRow("status") << u"bookingStatus"_s << kDetail + u"/status"_s
                            << uR"({"status":"completed"})"_s;
}

void BookingDetailTest::actionWaitsForItsReload()
{
    QFETCH(QString, control);
    QFETCH(QString, path);
    QFETCH(QString, body);
    DetailFixture f;
    f.server.on("GET", kDetail, Reply::ok(testjson::parsed(kDetailAnswer)));
    // Holding the second answer stops the dialog between the finished action and its reload.
    // Invoice id 77 turns the button into the "bookingInvoiceDone" label, which later shows that
    // the reloaded booking has been drawn.
    f.server.on("GET", kDetail,
                Reply::ok(detailWith({{"crm_invoice_id", 77}, {"status", "completed"}})).held());
    f.server.on("POST", path, Reply::ok());
    QTRY_VERIFY(f.one(control, f.dlg()));
    // The drop-down sends its request as soon as a status is chosen, with no button to press.
    if (control == u"bookingStatus")
        chooseText(f.one<QComboBox>(control, f.dlg()), control, u"completed"_s);
    else
        f.click(control, 0, f.dlg());
    // One held answer means that the POST has been answered and the second GET has arrived, so the
    // counts below need no wait.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QCOMPARE(f.sent("GET", kDetail).size(), 2);
    QCOMPARE(f.sent("POST", path).at(0).bodyText(), body);
    // The request is done, its reload is not: nothing can be changed yet.
    QVERIFY(!f.anyEnabled());
    // Closing stays possible while the dialog is busy.
    QVERIFY(f.one(u"bookingDetailClose"_s, f.dlg())->isEnabled());
    f.server.release();
    QTRY_VERIFY(f.one(u"bookingInvoiceDone"_s, f.dlg()));
    QCOMPARE(f.one<QLabel>(u"bookingInvoiceDone"_s, f.dlg())->text(), u"Đã có hoá đơn CRM."_s);
    // Enabling is awaited on its own, as the controls may come back a little after the new
    // content.
    QTRY_VERIFY(f.anyEnabled());
    // A successful action marks the dialog as changed; failedActionKeepsTheContent checks that
    // refused ones do not.
    QVERIFY(f.detail->changed());
}

// The bytes are JSON put in place of the id, so the quotes in "abc" make it a string. Empty bytes
// stand for removing the key.
void BookingDetailTest::lineWithoutIdOffersNoDelete_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("zero") << QByteArray("0");
    QTest::newRow("text") << QByteArray(R"("abc")");
    QTest::newRow("negative") << QByteArray("-3");
}

// A charge or passenger line without a usable id offers no delete, which would go to record 0;
// the lines beside it keep theirs.
void BookingDetailTest::lineWithoutIdOffersNoDelete()
{
    QFETCH(QByteArray, id);
    json::object answer = testjson::parsed(kDetailAnswer).get_object();
    // The first item and the first passenger get the same bad id, so one run covers both kinds of
    // line.
    for (const char *lines : {"items", "passengers"}) {
        json::object &first = answer[lines].get_array()[0].get_object();
        if (id.isEmpty())
            first.erase("id");
        else
            first["id"] = testjson::parsed(id);
    }
    DetailFixture f;
    f.server.on("GET", kDetail, Reply::ok(answer));
    QTRY_VERIFY(f.one(u"bookingAddItem"_s, f.dlg()));
    // The only item has lost its delete button, which leaves 0. Of the two passengers, number 42
    // keeps its own, which leaves 1.
    QCOMPARE(f.shown(f.dlg(), u"bookingDeleteItem"_s).size(), 0);
    QCOMPARE(f.shown(f.dlg(), u"bookingDeletePassenger"_s).size(), 1);
}

// Two refusals in a row, an invoice and a status. Neither may reload the booking, so the GET count
// stays at 1 to the end.
void BookingDetailTest::failedActionKeepsTheContent()
{
    DetailFixture f;
    f.server.on("GET", kDetail, Reply::ok(testjson::parsed(kDetailAnswer)));
    f.server.on("POST", kDetail + u"/invoice"_s, Reply::fail(u"Chưa bật module CRM."_s).held());
    QTRY_VERIFY(f.one(u"bookingInvoice"_s, f.dlg()));
    f.click(u"bookingInvoice"_s, 0, f.dlg());
    // Here the POST itself is held, which shows that the controls are disabled from the moment the
    // action is sent, not just during a reload.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(!f.anyEnabled());
    f.server.release();
    QTRY_COMPARE(noticeText(), u"Chưa bật module CRM."_s);
    QTRY_VERIFY(f.anyEnabled());
    QCOMPARE(f.sent("GET", kDetail).size(), 1);
    QVERIFY(f.texts().contains(u"Phí cầu đường"_s));

    // A refused status shows the booking's own status again, not the refused choice.
    f.server.on("POST", kDetail + u"/status"_s, Reply::fail(u"Chưa gán tài xế."_s));
    chooseText(f.one<QComboBox>(u"bookingStatus"_s, f.dlg()), u"status"_s, u"completed"_s);
    // This text differs from the first notice, so the wait cannot be met by the message left over
    // from the invoice.
    QTRY_COMPARE(noticeText(), u"Chưa gán tài xế."_s);
    // Waited for, because statusText() is empty while the drop-down is being replaced.
    QTRY_COMPARE(f.statusText(), u"confirmed"_s);
    QTRY_VERIFY(f.anyEnabled());
    QCOMPARE(f.sent("GET", kDetail).size(), 1);
    QVERIFY(!f.detail->changed());
}

void BookingDetailTest::addItem_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("body");
    // The dot groups thousands, so 150.000 is read as 150000. The quantity goes out as a whole
    // number and the price as a decimal one, hence the .0 in the expected text.
    QTest::newRow("as typed") << u"3"_s << u"150.000"_s
                              << uR"({"name":"Phí chờ","quantity":3,"unit_price":150000.0})"_s;
    // Input that is not a number does not stop the save: the quantity falls back to 1 and the
    // price to 0.
    QTest::newRow("unreadable") << u"ba"_s << u"x"_s
                                << uR"({"name":"Phí chờ","quantity":1,"unit_price":0.0})"_s;
    // A comma is the decimal sign, so 12,5 becomes 12.5, and the spaces around the quantity are
    // dropped.
    QTest::newRow("decimal comma")
        << u" 2 "_s << u"12,5"_s << uR"({"name":"Phí chờ","quantity":2,"unit_price":12.5})"_s;
}

void BookingDetailTest::addItem()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, body);
    DetailFixture f;
    const QString items = kDetail + u"/items"_s;
    f.server.on("GET", kDetail, Reply::ok(testjson::parsed(kDetailAnswer)));
    f.server.on("POST", items, Reply::ok());
    QTRY_VERIFY(f.one(u"bookingAddItem"_s, f.dlg()));
    f.click(u"bookingAddItem"_s, 0, f.dlg());
    QTRY_VERIFY(f.dialog(u"bookingItemDialog"_s));
    QDialog *d = f.dialog(u"bookingItemDialog"_s);
    // The fields start at 1 and 0, the same values that unreadable input falls back to.
    QCOMPARE(f.one<QLineEdit>(u"itemQuantity"_s, d)->text(), u"1"_s);
    QCOMPARE(f.one<QLineEdit>(u"itemUnitPrice"_s, d)->text(), u"0"_s);
    // The spaces around the name must be gone from the body that is sent.
    f.type(u"itemName"_s, u" Phí chờ "_s, d);
    f.type(u"itemQuantity"_s, quantity, d);
    f.type(u"itemUnitPrice"_s, price, d);
    f.click(u"bookingItemDialogSave"_s, 0, d);
    QTRY_COMPARE(f.sent("POST", items).size(), 1);
    QCOMPARE(f.sent("POST", items).at(0).bodyText(), body);
    // The second GET is the reload after the save; the one scripted answer serves both loads.
    QTRY_COMPARE(f.sent("GET", kDetail).size(), 2);
}

// Only the name and the email are typed, each with a stray space that must be trimmed. The fields
// left alone are sent as empty strings, so all four keys are in the body.
void BookingDetailTest::addPassenger()
{
    DetailFixture f;
    const QString passengers = kDetail + u"/passengers"_s;
    f.server.on("GET", kDetail, Reply::ok(testjson::parsed(kDetailAnswer)));
    f.server.on("POST", passengers, Reply::ok());
    QTRY_VERIFY(f.one(u"bookingAddPassenger"_s, f.dlg()));
    f.click(u"bookingAddPassenger"_s, 0, f.dlg());
    QTRY_VERIFY(f.dialog(u"bookingPassengerDialog"_s));
    QDialog *d = f.dialog(u"bookingPassengerDialog"_s);
    f.type(u"passengerName"_s, u"Lê Thu Hà "_s, d);
    f.type(u"passengerEmail"_s, u" ha@example.vn"_s, d);
    f.click(u"bookingPassengerDialogSave"_s, 0, d);
    QTRY_COMPARE(f.sent("POST", passengers).size(), 1);
    QCOMPARE(f.sent("POST", passengers).at(0).bodyText(),
             uR"({"name":"Lê Thu Hà","phone":"","email":"ha@example.vn","passport_no":""})"_s);
}

// Goes through two ways to leave a small dialog without sending: saving a blank name, and
// cancelling after a name was typed.
void BookingDetailTest::emptyNameSendsNothing()
{
    DetailFixture f;
    f.server.on("GET", kDetail, Reply::ok(testjson::parsed(kDetailAnswer)));
    QTRY_VERIFY(f.one(u"bookingAddItem"_s, f.dlg()));
    f.click(u"bookingAddItem"_s, 0, f.dlg());
    QTRY_VERIFY(f.dialog(u"bookingItemDialog"_s));
    // A name made of spaces counts as empty. Saving it closes the dialog without a question or a
    // message.
    f.type(u"itemName"_s, u"   "_s, f.dialog(u"bookingItemDialog"_s));
    f.click(u"bookingItemDialogSave"_s, 0, f.dialog(u"bookingItemDialog"_s));
    QTRY_VERIFY(!f.dialog(u"bookingItemDialog"_s));
    f.click(u"bookingAddPassenger"_s, 0, f.dlg());
    QTRY_VERIFY(f.dialog(u"bookingPassengerDialog"_s));
    f.type(u"passengerName"_s, u"Ai đó"_s, f.dialog(u"bookingPassengerDialog"_s));
    f.click(u"bookingPassengerDialogCancel"_s, 0, f.dialog(u"bookingPassengerDialog"_s));
    // A name was typed: "Hủy" asks before it drops it, and the dialog waits for the answer.
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QVERIFY(f.dialog(u"bookingPassengerDialog"_s));
    // Agrees to drop the typed name, after which the passenger dialog closes as well.
    f.confirm(true);
    QTRY_VERIFY(!f.dialog(u"bookingPassengerDialog"_s));
    // Lets a request sent by mistake reach the server before the total is read.
    f.roundTrip();
    // Counts requests to all paths, so a stray POST to any address would show up as a third.
    QCOMPARE(f.server.requests().size(), 2); // the booking's and the round trip's
    QVERIFY(noticeText().isEmpty());
    QVERIFY(f.anyEnabled());
}

void BookingDetailTest::withoutTheEditRight()
{
    DetailFixture f(false);
    // The invoice id comes as the text "15" here and must still count as an existing invoice.
    f.server.on("GET", kDetail, Reply::ok(detailWith({{"crm_invoice_id", "15"}})));
    QTRY_VERIFY(f.one(u"bookingInvoiceDone"_s, f.dlg()));
    // Without the right the controls are left out, not merely disabled, while the booking's
    // content stays readable.
    QVERIFY(f.changeControls().isEmpty());
    QVERIFY(f.texts().contains(u"Phí cầu đường"_s));
    QVERIFY(f.texts().contains(u"C01X00T47"_s));
}

void BookingDetailTest::noStatusesNoDropDown()
{
    DetailFixture f;
    // A null invoice id counts as no invoice, so the button is offered. The false removes
    // "statuses" from the answer.
    f.server.on("GET", kDetail, Reply::ok(detailWith({{"crm_invoice_id", nullptr}}, false)));
    QTRY_VERIFY(f.one(u"bookingInvoice"_s, f.dlg()));
    // With no statuses to choose from there is no drop-down at all, rather than an empty one.
    QVERIFY(!f.one(u"bookingStatus"_s, f.dlg()));
}

void BookingDetailTest::closeButtonAccepts()
{
    DetailFixture f;
    f.server.on("GET", kDetail, Reply::ok(testjson::parsed(kDetailAnswer)));
    QTRY_VERIFY(f.one(u"bookingDetailClose"_s, f.dlg()));
    f.click(u"bookingDetailClose"_s, 0, f.dlg());
    // The result is true although nothing was changed: closing with the button counts as
    // accepting. Whether the booking was altered is told by changed() instead.
    QTRY_COMPARE(f.outcome->value, std::optional<bool>(true));
}

QTEST_MAIN(BookingDetailTest)
#include "booking_detail_test.moc"
