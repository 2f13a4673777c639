// The booking form: the members of a new booking's body against an edit's, the date-time
// conversion both ways, the numeric defaults, the extras and a refusal in the error line.

#include "transport_test_fixture.h"

#include "core/frames/owned_dialog.h"
#include "modules/transport/bookings/booking_form_dialog.h"
#include "modules/transport/transport_form_dialog.h"
#include "support/json_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;
using namespace transporttest;

namespace {

// A new booking is posted to this path itself, while an edit goes to the same path with the row's
// id appended, which gives /42 for kEditRow.
const QString kBookings = u"/api/v1/transport/bookings"_s;

// Builds the choices the form offers. With withExtras false the "extras" member is missing from
// the object altogether, which is a different input from an empty list.
json::object formData(bool withExtras = true)
{
    // No id is used twice across these lists, so a form that sent an id taken from the wrong list
    // would show up in the body. The second vehicle has an empty plate to exercise the label made
    // of the name alone.
    json::object data = testjson::parsed(R"({
        "customers": [{"id": 3, "name": "Trần Văn Minh"}, {"id": 4, "name": "Lê Thu Hà"}],
        "services": [{"id": 1, "name": "Đón sân bay"}],
        "locations": [{"id": 10, "name": "Sân bay Tân Sơn Nhất"}, {"id": 11, "name": "Quận 1"}],
        "vehicle_types": [{"id": 2, "name": "Xe 7 chỗ"}],
        "vehicles": [{"id": 5, "name": "Toyota Innova", "plate": "51A-123.45"},
                     {"id": 6, "name": "Ford Transit", "plate": ""}],
        "drivers": [{"id": 8, "name": "Phạm Văn Tài"}],
        "extras": [{"id": 21, "name": "Ghế trẻ em", "price": 50000},
                   {"id": 22, "name": "Nước suối", "price": 10000}]
    })")
                            .get_object();
    if (!withExtras)
        data.erase("extras");
    return data;
}

// A stored row chosen for its awkward values: an empty service type, a dropoff place (77) that
// formData() does not offer, a return time that is just a date, passengers as a real, and a tax
// held as text among amounts held as numbers. The tests change one value at a time against this
// row.
const char *kEditRow = R"({"id": 42, "customer_id": 3, "service_id": 1, "service_type": "",
    "pickup_location_id": 10, "dropoff_location_id": 77,
    "pickup_datetime": "2025-03-01 08:30:00", "return_datetime": "2025-03-02",
    "passengers": 2.0, "luggage": 3, "vehicle_type_id": 2, "vehicle_id": 5, "driver_id": 8,
    "subtotal": 850000.0, "discount": 50000, "tax": "8000", "notes": "Đón ở cửa số 2"})";

// Opens the form as soon as it is constructed, on the window and repo of TransportWindow. Tests
// register the server's answer afterwards, which is early enough because the POST they answer goes
// out when the save button is clicked.
struct FormFixture : TransportWindow {
    // Without a row the form is for a new booking; with one it edits that row and posts to the
    // row's id.
    explicit FormFixture(std::optional<json::object> row = std::nullopt, bool withExtras = true)
    {
        // The outcome is kept so that tests can tell three states apart: no value while the dialog
        // is open, true after an accepted save, false after a cancel.
        outcome = startDialog(openOwnedDialog(
            new transport::BookingFormDialog(repo, formData(withExtras), std::move(row), &window)));
    }
    QDialog *form() const { return dialog(u"bookingForm"_s); }
    QComboBox *box(const QString &name) const { return one<QComboBox>(name, form()); }
    // A missing input gives "<hidden>" instead of a null dereference, so the comparison fails with
    // a readable text. It also keeps a missing input distinct from one that is merely empty.
    QString field(const QString &name) const
    {
        auto *e = one<QLineEdit>(name, form());
        return e ? e->text() : u"<hidden>"_s;
    }
    void set(const QString &name, const QString &text) { type(name, text, form()); }
    // Saves and hands back the body that was sent.
    QString saved(const QString &path)
    {
        click(u"bookingFormSave"_s, 0, form());
        // QTRY_COMPARE returns without a value when it fails, which would not compile in a
        // function returning QString, so it sits in a lambda of its own. A failure leaves the
        // lambda but not saved(), and that is why the next line uses value(0), which yields a
        // default request on an empty list. The count must be exactly 1, so call saved() once per
        // path in a fixture.
        [&] { QTRY_COMPARE(sent("POST", path).size(), 1); }();
        return sent("POST", path).value(0).bodyText();
    }

    std::shared_ptr<DialogOutcome> outcome;
};

} // namespace

// QTest runs the private slots as tests; a slot whose name ends in _data fills the table for the
// slot of the same name without that ending, which then runs once per row.
class BookingFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newBookingForANewCustomer();
    void existingCustomerSendsNoNewMembers();
    void editShowsAndSendsItsOwnMembers();
    void typedValuesAndDefaults_data();
    void typedValuesAndDefaults();
    void extrasSentOnceInTickOrder();
    void noExtrasNoSection();
    void refusalStaysInTheErrorLine();
    void countsRefusedAtTheField_data();
    void countsRefusedAtTheField();
    void dateTimeForTyping_data();
    void dateTimeForTyping();
};

void BookingFormTest::newBookingForANewCustomer()
{
    FormFixture f;
    f.server.on("POST", kBookings, Reply::ok());
    QTRY_VERIFY(f.form());
    QCOMPARE(f.form()->windowTitle(), u"Thêm đặt xe"_s);
    // The customer box starts on the new-customer entry. While that entry stands, the name and
    // phone inputs are shown and the body carries customer_id 0 together with the new_customer
    // members.
    QCOMPARE(f.box(u"bookingCustomer"_s)->currentText(), u"— Khách mới —"_s);
    QCOMPARE(f.box(u"bookingServiceType"_s)->currentText(), u"Đưa đón"_s);
    // The label joins name and plate with a space. The next vehicle has an empty plate, and its
    // label must not end in a stray space.
    QCOMPARE(f.box(u"bookingVehicle"_s)->itemText(1), u"Toyota Innova 51A-123.45"_s);
    QCOMPARE(f.box(u"bookingVehicle"_s)->itemText(2), u"Ford Transit"_s);
    QVERIFY(!f.one(u"bookingDiscount"_s, f.form()));
    f.set(u"bookingNewName"_s, u" Nguyễn Văn An "_s);
    f.set(u"bookingNewPhone"_s, u"0905 111 222"_s);
    chooseText(f.box(u"bookingPickupPlace"_s), u"pickup"_s, u"Sân bay Tân Sơn Nhất"_s);
    chooseText(f.box(u"bookingDropoffPlace"_s), u"dropoff"_s, u"Quận 1"_s);
    chooseText(f.box(u"bookingServiceType"_s), u"type"_s, u"Tour"_s);
    // Blanks around the typed time are dropped and the T becomes a space, so " 2026-12-20T08:30 "
    // is sent as "2026-12-20 08:30".
    f.set(u"bookingPickupTime"_s, u" 2026-12-20T08:30 "_s);
    f.set(u"bookingCoupon"_s, u" TET2026 "_s);
    // The body is compared as text, which pins the order of the members and the number types as
    // well as the values: counts and ids are whole numbers, amounts are reals (0.0). The discount
    // is sent although a new booking has no input for it, and a return time left empty becomes
    // null, not an empty text.
    QCOMPARE(
        f.saved(kBookings),
        uR"({"customer_id":0,"new_customer_name":"Nguyễn Văn An","new_customer_phone":"0905 111 222","new_customer_email":"","service_id":0,"service_type":"tour","pickup_location_id":10,"dropoff_location_id":11,"pickup_datetime":"2026-12-20 08:30","return_datetime":null,"passengers":1,"luggage":0,"vehicle_type_id":0,"vehicle_id":0,"driver_id":0,"subtotal":0.0,"discount":0.0,"tax":0.0,"notes":"","coupon_code":"TET2026","extra_ids":[]})"_s);
    QTRY_COMPARE(f.outcome->value, std::optional<bool>(true));
}

void BookingFormTest::existingCustomerSendsNoNewMembers()
{
    FormFixture f;
    f.server.on("POST", kBookings, Reply::ok());
    QTRY_VERIFY(f.form());
    // Checked before the choice as well, so that the absence afterwards is known to come from
    // picking a customer.
    QVERIFY(f.one(u"bookingNewName"_s, f.form()));
    chooseText(f.box(u"bookingCustomer"_s), u"customer"_s, u"Lê Thu Hà"_s);
    QVERIFY(!f.one(u"bookingNewName"_s, f.form()));
    const QString body = f.saved(kBookings);
    // The prefix runs from customer_id straight into service_id, so nothing can stand between the
    // two where a new booking for a new customer has its name, phone and email.
    QVERIFY2(body.startsWith(uR"({"customer_id":4,"service_id":0,)"_s), qPrintable(body));
    QVERIFY(!body.contains(u"new_customer"_s));
}

// An untouched edit sends what was stored: counts read back from reals, amounts as loaded.
void BookingFormTest::editShowsAndSendsItsOwnMembers()
{
    FormFixture f(testjson::parsed(kEditRow).get_object());
    f.server.on("POST", kBookings + u"/42"_s, Reply::ok());
    QTRY_VERIFY(f.form());
    QCOMPARE(f.form()->windowTitle(), u"Sửa đặt xe"_s);
    // An edit cannot change the customer, redeem a coupon or pick extras. The extras are missing
    // even though formData() supplied them, so it is the row that hides them and not a lack of
    // choices.
    for (const QString &absent :
         {u"bookingCustomer"_s, u"bookingNewName"_s, u"bookingCoupon"_s, u"bookingExtra_21"_s})
        QVERIFY2(!f.one(absent, f.form()), qPrintable(absent));
    QCOMPARE(f.field(u"bookingPickupTime"_s), u"2025-03-01T08:30"_s);
    // A stored text shorter than 16 characters is shown as it is, so a bare date gets no T and no
    // time.
    QCOMPARE(f.field(u"bookingReturnTime"_s), u"2025-03-02"_s);
    QCOMPARE(f.field(u"bookingDiscount"_s), u"50000"_s);
    QCOMPARE(f.box(u"bookingServiceType"_s)->currentText(), u"Đưa đón"_s);
    QCOMPARE(f.box(u"bookingDropoffPlace"_s)->currentIndex(), -1); // 77 is not a choice
    // The place box shows no choice for 77, yet 77 goes back, so an untouched save does not lose a
    // place that is no longer offered. Amounts keep their stored JSON type: 850000.0 stays a real,
    // 50000 a whole number and "8000" a text. The empty service type is the exception and is sent
    // as "transfer", the entry the box displayed.
    QCOMPARE(
        f.saved(kBookings + u"/42"_s),
        uR"({"service_id":1,"service_type":"transfer","pickup_location_id":10,"dropoff_location_id":77,"pickup_datetime":"2025-03-01 08:30","return_datetime":"2025-03-02","passengers":2,"luggage":3,"vehicle_type_id":2,"vehicle_id":5,"driver_id":8,"subtotal":850000.0,"discount":50000,"tax":"8000","notes":"Đón ở cửa số 2"})"_s);
}

void BookingFormTest::typedValuesAndDefaults_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("member");

    QTest::newRow("passengers padded")
        << u"bookingPassengers"_s << u" 4 "_s << uR"("passengers":4)"_s;
    // Unreadable luggage falls back to 0, whereas an unreadable passenger count such as an empty
    // one is refused; see countsRefusedAtTheField_data().
    QTest::newRow("luggage letters") << u"bookingLuggage"_s << u"two"_s << uR"("luggage":0)"_s;
    QTest::newRow("subtotal empty") << u"bookingSubtotal"_s << QString() << uR"("subtotal":0.0)"_s;
    // Dots group thousands and a comma marks decimals. So "1.500.000" is one and a half million,
    // "75.000" is 75000 and not 75, and "12,5" is 12.5.
    QTest::newRow("subtotal grouped")
        << u"bookingSubtotal"_s << u"1.500.000"_s << uR"("subtotal":1500000.0)"_s;
    QTest::newRow("tax with comma") << u"bookingTax"_s << u"12,5"_s << uR"("tax":12.5)"_s;
    QTest::newRow("tax unreadable") << u"bookingTax"_s << u"abc"_s << uR"("tax":0.0)"_s;
    QTest::newRow("edited discount")
        << u"bookingDiscount"_s << u"75.000"_s << uR"("discount":75000.0)"_s;
    QTest::newRow("return time") << u"bookingReturnTime"_s << u"2025-03-05T18:00"_s
                                 << uR"("return_datetime":"2025-03-05 18:00")"_s;
    // Blanks count as no return time: null replaces the stored 2025-03-02, so clearing the input
    // really removes the value.
    QTest::newRow("return time blank")
        << u"bookingReturnTime"_s << u"  "_s << uR"("return_datetime":null)"_s;
}

void BookingFormTest::typedValuesAndDefaults()
{
    QFETCH(QString, input);
    QFETCH(QString, text);
    QFETCH(QString, member);
    FormFixture f(testjson::parsed(kEditRow).get_object());
    f.server.on("POST", kBookings + u"/42"_s, Reply::ok());
    QTRY_VERIFY(f.form());
    f.set(input, text);
    const QString body = f.saved(kBookings + u"/42"_s);
    QVERIFY2(body.contains(member), qPrintable(body));
}

void BookingFormTest::extrasSentOnceInTickOrder()
{
    FormFixture f;
    f.server.on("POST", kBookings, Reply::ok());
    QTRY_VERIFY(f.form());
    auto *seat = f.one<QCheckBox>(u"bookingExtra_21"_s, f.form());
    auto *water = f.one<QCheckBox>(u"bookingExtra_22"_s, f.form());
    QVERIFY(seat && water);
    QCOMPARE(seat->text(), u"Ghế trẻ em (50.000)"_s);
    const auto tick = [](QCheckBox *box) {
        // A QCheckBox reacts to clicks on its indicator and label, not on the whole widget. In a
        // wide layout the centre may lie outside that area, so the click goes near the left edge
        // at half height.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    };
    // Water is ticked, unticked and ticked again with the seat ticked in between. Both boxes end
    // up ticked, and the body must hold each id once, with no leftover from the first tick of 22.
    tick(water);
    tick(seat);
    tick(water);
    tick(water);
    QVERIFY(seat->isChecked() && water->isChecked());
    const QString body = f.saved(kBookings);
    QVERIFY2(body.endsWith(uR"("extra_ids":[21,22]})"_s), qPrintable(body));
}

void BookingFormTest::noExtrasNoSection()
{
    FormFixture f(std::nullopt, false);
    f.server.on("POST", kBookings, Reply::ok());
    QTRY_VERIFY(f.form());
    // An empty object name matches any check box, so this asserts that the form shows none at all.
    // The body still carries extra_ids as an empty list.
    QVERIFY(f.shown<QCheckBox>(f.form(), {}).isEmpty());
    QVERIFY(f.saved(kBookings).endsWith(uR"("extra_ids":[]})"_s));
}

void BookingFormTest::refusalStaysInTheErrorLine()
{
    FormFixture f;
    f.server.on("POST", kBookings, Reply::fail(u"Chưa có bảng giá cho tuyến này."_s));
    QTRY_VERIFY(f.form());
    f.set(u"bookingNewName"_s, u"Anh Minh"_s);
    f.set(u"bookingPickupTime"_s, u"2026-12-20T08:30"_s);
    f.click(u"bookingFormSave"_s, 0, f.form());
    QTRY_VERIFY(f.one(u"bookingFormError"_s, f.form()));
    QCOMPARE(f.one<QLabel>(u"bookingFormError"_s, f.form())->text(),
             u"Chưa có bảng giá cho tuyến này."_s);
    QCOMPARE(f.field(u"bookingNewName"_s), u"Anh Minh"_s);
    QCOMPARE(f.field(u"bookingPickupTime"_s), u"2026-12-20T08:30"_s);
    // The save button must come back after a refusal, otherwise the user could not correct the
    // booking and try again. The outcome has no value yet because the dialog is still open.
    QVERIFY(f.one(u"bookingFormSave"_s, f.form())->isEnabled());
    QVERIFY(!f.outcome->value);
    // What was typed is still there: "Hủy" asks before it drops it.
    f.click(u"bookingFormCancel"_s, 0, f.form());
    f.confirm(true);
    QTRY_COMPARE(f.outcome->value, std::optional<bool>(false));
}

void BookingFormTest::countsRefusedAtTheField_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");
    const QString aboveZero = u"Nhập một số lớn hơn 0."_s;
    QTest::newRow("passengers empty") << u"bookingPassengers"_s << QString() << aboveZero;
    // A fraction is refused and not rounded. The stored 2.0 of kEditRow is a whole number and
    // passes in the other tests.
    QTest::newRow("passengers 2.5") << u"bookingPassengers"_s << u"2.5"_s << aboveZero;
    QTest::newRow("passengers negative") << u"bookingPassengers"_s << u"-2"_s << aboveZero;
    QTest::newRow("passengers none") << u"bookingPassengers"_s << u"0"_s << aboveZero;
    // Luggage has its own sentence because 0 is a valid count there; a new booking sends 0 by
    // default.
    QTest::newRow("luggage negative") << u"bookingLuggage"_s << u"-1"_s << u"Số không được âm."_s;
}

// Guests and luggage that cannot be what was meant are refused with the input kept; nothing
// is sent in their place.
void BookingFormTest::countsRefusedAtTheField()
{
    QFETCH(QString, input);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    FormFixture f(testjson::parsed(kEditRow).get_object());
    QTRY_VERIFY(f.form());
    f.set(input, text);
    f.click(u"bookingFormSave"_s, 0, f.form());
    QTRY_VERIFY(f.one(u"bookingFormError"_s, f.form()));
    QCOMPARE(f.one<QLabel>(u"bookingFormError"_s, f.form())->text(), refusal);
    // For the empty row the expected text is a null QString, which compares equal to an empty one,
    // while field() would give "<hidden>" if the input were gone.
    QCOMPARE(f.field(input), text);
    QVERIFY(f.sent("POST", kBookings + u"/42"_s).isEmpty());
    QVERIFY(!f.outcome->value);
}

void BookingFormTest::dateTimeForTyping_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // From 16 characters on, the first 16 are shown with a T in the middle. "2025-03-01 08:30:00"
    // has 19 and loses its seconds; a trailing Z is cut the same way, with no time zone
    // conversion. "2025-03-01 8:30" has 15 and keeps even its space.
    QTest::newRow("seconds dropped") << u"2025-03-01 08:30:00"_s << u"2025-03-01T08:30"_s;
    QTest::newRow("exactly 16") << u"2025-03-01 08:30"_s << u"2025-03-01T08:30"_s;
    QTest::newRow("already typed form") << u"2025-03-01T08:30:00Z"_s << u"2025-03-01T08:30"_s;
    QTest::newRow("shorter unchanged") << u"2025-03-01 8:30"_s << u"2025-03-01 8:30"_s;
}

void BookingFormTest::dateTimeForTyping()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    json::object row = testjson::parsed(kEditRow).get_object();
    row["pickup_datetime"] = toJsonString(stored);
    FormFixture f(row);
    QTRY_VERIFY(f.form());
    QCOMPARE(f.field(u"bookingPickupTime"_s), shown);
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here,
// after the class.
QTEST_MAIN(BookingFormTest)
#include "booking_form_test.moc"
