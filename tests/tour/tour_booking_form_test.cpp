/*
 * Drives the booking form, opened from the bookings page, against a scripted server and checks the
 * exact bodies it saves. FormFixture registers the form data and a list with booking 12, then
 * opens the form empty or on a stored booking; the tests edit fields, pick tours and save. Picking
 * a tour fetches its departures, and several tests hold that answer back to see what the form does
 * when another pick or a close comes first. Requests are counted to show when the list loads again
 * and when it must not.
 */
#include "tour_bookings_fixture.h"

#include "core/base/json_utils.h"
#include "modules/tour/bookings/tour_booking_form.h"
#include "support/client_wait.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

#include <QProgressBar>

using namespace Qt::StringLiterals;
using namespace tourtest;

namespace {

// The departures of each tour have their own path, so a test can delay or fail one tour's answer
// and leave the other's alone.
const QString kDeparturesOf4 = u"/api/v1/tour/bookings/tour/4/departures"_s;
const QString kDeparturesOf5 = u"/api/v1/tour/bookings/tour/5/departures"_s;

// Two departures with consecutive ids. The second has a fixed date and no slot count, which the
// form shows as "(0 chỗ)". With firstId 40 the ids are 40 and 41.
json::array departuresOf(qint64 firstId, const char *date)
{
    return {json::object{{"id", firstId}, {"departure_date", date}, {"slots_available", 12}},
            json::object{{"id", firstId + 1}, {"departure_date", "2026-04-02"}}};
}

// Includes the "-- Chọn --" entry at index 0, so a box with two departures gives three texts.
QStringList boxItems(QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// The list always holds booking 12, which is why the edit path below ends in "/12".
struct FormFixture : BookingsFixture {
    FormFixture()
    {
        server.on("GET", kBookingForm, formReply());
        server.on("GET", kBookings, bookingsReply(json::array{bookingRow(12, "TB-012")}, 1));
    }
    void openNew()
    {
        open();
        loaded(1);
        press(u"addBookingButton"_s);
        QTRY_VERIFY(form());
    }
    // The record's reply is registered before the page opens. If the booking has a tour, the test
    // must register that tour's departures as well, before calling this.
    void openEdit(json::object booking)
    {
        server.on("GET", kBookings + u"/12"_s, Reply::ok(std::move(booking)));
        open();
        loaded(1);
        press(u"editBookingButton"_s);
        QTRY_VERIFY(form());
    }
    // Replaces the whole text of the field in one step. QLineEdit's setText emits textChanged but
    // not textEdited.
    void type(const QString &key, const QString &text) const { formField(key)->setText(text); }
    void save() const { press(u"bookingFormSave"_s, form()); }
    QString total() const { return label(u"bookingTotalLabel"_s, form()); }
    QList<RecordedRequest> saves(const QByteArray &verb, const QString &path) const
    {
        return server.requestsTo(verb, path);
    }
};

} // namespace

class TourBookingFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newBookingSendsDefaultsAndTheComputedTotal();
    // Supplies the rows for totals(), matched by name; laterPickWins_data does the same for its
    // test.
    void totals_data();
    void totals();
    void editKeepsStoredValues();
    void pickingTours();
    void laterPickWins_data();
    void laterPickWins();
    void refusedSaveKeepsTheForm();
    void failedFetchOpensNoForm();
    void closingDuringAWaitChangesNothing();
};

void TourBookingFormTest::newBookingSendsDefaultsAndTheComputedTotal()
{
    FormFixture f;
    f.server.on("POST", kBookings, Reply::ok(json::object{{"id", 30}}));
    f.openNew();
    QCOMPARE(f.form()->windowTitle(), u"Thêm đặt tour"_s);
    QCOMPARE(
        boxItems(f.formBox(u"bookingTour"_s)),
        (QStringList{u"-- Chọn --"_s, u"Hạ Long 2N1Đ du thuyền"_s, u"Sa Pa – Fansipan 3N2Đ"_s}));
    // With no tour picked there are no departures to offer.
    QCOMPARE(boxItems(f.formBox(u"bookingDeparture"_s)), QStringList{u"-- Chọn --"_s});
    // The field stays blank, and a blank total means that the computed one is sent.
    QCOMPARE(f.formField(u"total_amount"_s)->text(), QString());
    f.type(u"adult_price"_s, u"1.200.000"_s);
    f.save();
    QTRY_VERIFY(!f.form());
    QCOMPARE(f.saves("POST", kBookings).size(), 1);
    // One adult by default at 1200000 gives the total. The unpicked tour and departure go as 0,
    // blank requests as null, and the status, currency and source are the form's defaults.
    QCOMPARE(f.saves("POST", kBookings).first().bodyText(),
             uR"({"tour_id":0,"departure_id":0,"client_name":"","client_email":"",)"
             R"("client_phone":"","adults":1,"children":0,"infants":0,"adult_price":1200000.0,)"
             R"("child_price":0.0,"infant_price":0.0,"total_amount":1200000.0,"discount":0.0,)"
             R"("currency":"VND","payment_status":"unpaid","booking_status":"pending",)"
             R"("special_requests":null,"source":"admin","passengers":[]})"_s);
    // The list loaded again before the form closed.
    QCOMPARE(f.lists().size(), 2);
}

void TourBookingFormTest::totals_data()
{
    QTest::addColumn<QStringList>("edits"); // key, then text
    QTest::addColumn<QString>("label");     // the total as the label writes it
    QTest::addColumn<QString>("sent");      // total_amount in the body
    // 2 × 1500000 + 500000 + 12.5 − 100000 = 3400012.5. The comma in "12,5" is a decimal point and
    // the dots group thousands. The label rounds the half up to 3.400.013, while the body keeps
    // it.
    QTest::newRow("counts, prices and discount")
        << QStringList{u"adults"_s,   u"2"_s,      u"adult_price"_s,  u"1.500.000"_s,
                       u"children"_s, u"1"_s,      u"child_price"_s,  u"500000"_s,
                       u"infants"_s,  u"1"_s,      u"infant_price"_s, u"12,5"_s,
                       u"discount"_s, u"100.000"_s}
        << u"3.400.013"_s << u"3400012.5"_s;
    // 100 − 500 would be −400; both the label and the body stop at 0.
    QTest::newRow("discount above the sum: never below 0")
        << QStringList{u"adult_price"_s, u"100"_s, u"discount"_s, u"500"_s} << u"0"_s << u"0.0"_s;
    // The empty field does not fall back to the default of one adult: 0 × 900 = 0.
    QTest::newRow("an empty adults field counts 0 for the label")
        << QStringList{u"adults"_s, QString(), u"adult_price"_s, u"900"_s} << u"0"_s << u"0.0"_s;
    // The label goes on showing the computed sum even when a typed total replaces it in the body.
    QTest::newRow("a typed total is what is sent")
        << QStringList{u"adult_price"_s, u"900"_s, u"total_amount"_s, u"5.000.000"_s} << u"900"_s
        << u"5000000.0"_s;
    QTest::newRow("an unreadable total sends the computed one")
        << QStringList{u"adult_price"_s, u"900"_s, u"total_amount"_s, u"abc"_s} << u"900"_s
        << u"900.0"_s;
}

void TourBookingFormTest::totals()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, label);
    QFETCH(QString, sent);
    FormFixture f;
    f.server.on("POST", kBookings, Reply::ok());
    f.openNew();
    // The edits lie flat as key, text, key, text, so the loop takes two at a time. The order
    // counts where a later field builds on an earlier one.
    for (qsizetype i = 0; i + 1 < edits.size(); i += 2)
        f.type(edits.at(i), edits.at(i + 1));
    QCOMPARE(f.total(), u"Tổng tiền ("_s + label + u')');
    f.save();
    QTRY_COMPARE(f.saves("POST", kBookings).size(), 1);
    // Compared as JSON text, so "900.0" and "900" would differ.
    QCOMPARE(testjson::text(member(*f.saves("POST", kBookings).first().json, "total_amount")),
             sent);
}

void TourBookingFormTest::editKeepsStoredValues()
{
    FormFixture f;
    f.server.on("GET", kDeparturesOf4, Reply::ok(departuresOf(40, "2026-03-01")));
    f.server.on("PUT", kBookings + u"/12"_s, Reply::ok());
    // The record leaves out child and infant counts, their prices, the discount and the contact
    // fields; the form fills these with 0 or empty text in the saved body.
    f.openEdit(json::object{{"id", 12},
                            {"tour_id", 4},
                            {"departure_id", 41},
                            {"client_name", "Trần Văn Minh"},
                            {"adults", 2},
                            {"adult_price", 1500000.5},
                            {"total_amount", 2800000},
                            {"currency", "USD"},
                            {"booking_status", "waitlist"},
                            {"payment_status", "partial"},
                            {"special_requests", "Ăn chay"}});
    QCOMPARE(f.form()->windowTitle(), u"Sửa đặt tour"_s);
    QCOMPARE(f.formBox(u"bookingTour"_s)->currentText(), u"Hạ Long 2N1Đ du thuyền"_s);
    QCOMPARE(boxItems(f.formBox(u"bookingDeparture"_s)),
             (QStringList{u"-- Chọn --"_s, u"2026-03-01 (12 chỗ)"_s, u"2026-04-02 (0 chỗ)"_s}));
    QCOMPARE(f.formBox(u"bookingDeparture"_s)->currentText(), u"2026-04-02 (0 chỗ)"_s);
    // A status without a label is shown by its code and saved unchanged, while the known payment
    // status gets its label.
    QCOMPARE(f.formBox(u"bookingStatus"_s)->currentText(), u"waitlist"_s);
    QCOMPARE(f.formBox(u"bookingPayment"_s)->currentText(), u"Tạm ứng"_s);
    QCOMPARE(f.formField(u"adult_price"_s)->text(), u"1500000.5"_s);
    f.type(u"adults"_s, u"3"_s); // the label follows, the stored total stays
    // 3 × 1500000.5 = 4500001.5, rounded up in the label. The point in the field's text is thus a
    // decimal point here, unlike the grouping dots in "1.500.000".
    QCOMPARE(f.total(), u"Tổng tiền (4.500.002)"_s);
    f.save();
    QTRY_VERIFY(!f.form());
    const QList<RecordedRequest> puts = f.saves("PUT", kBookings + u"/12"_s);
    QCOMPARE(puts.size(), 1);
    // The total goes back as the stored 2800000, without ".0", although three adults now come to
    // more. Only the adults differ from the record.
    QCOMPARE(puts.first().bodyText(),
             uR"({"tour_id":4,"departure_id":41,"client_name":"Trần Văn Minh","client_email":"",)"
             R"("client_phone":"","adults":3,"children":0,"infants":0,"adult_price":1500000.5,)"
             R"("child_price":0.0,"infant_price":0.0,"total_amount":2800000,"discount":0.0,)"
             R"("currency":"USD","payment_status":"partial","booking_status":"waitlist",)"
             R"("special_requests":"Ăn chay","source":"admin","passengers":[]})"_s);
}

void TourBookingFormTest::pickingTours()
{
    FormFixture f;
    // Both tours use ids 50 and 51 on purpose of the check below: a form that kept its choice by
    // id alone would carry departure 50 over to the other tour.
    Reply slow = Reply::ok(departuresOf(50, "2026-05-01"));
    f.server.on("GET", kDeparturesOf5, slow.held());
    f.server.on("GET", kDeparturesOf4, Reply::ok(departuresOf(50, "2026-06-01")));
    f.server.on("POST", kBookings, Reply::ok());
    f.openNew();
    chooseText(f.formBox(u"bookingTour"_s), u"bookingTour"_s, u"Sa Pa – Fansipan 3N2Đ"_s);
    // Once the server holds the answer, the request has surely arrived and the load cannot finish,
    // so the progress bar can be checked without a race.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(f.shown<QProgressBar>(u"bookingDeparturesLoading"_s, f.form()));
    f.server.release();
    QTRY_COMPARE(f.formBox(u"bookingDeparture"_s)->count(), 3);
    QVERIFY(!f.shown<QProgressBar>(u"bookingDeparturesLoading"_s, f.form()));
    // Nothing is preselected when the departures arrive; the user has to choose.
    QCOMPARE(f.formBox(u"bookingDeparture"_s)->currentIndex(), 0);
    chooseText(f.formBox(u"bookingDeparture"_s), u"bookingDeparture"_s, u"2026-05-01 (12 chỗ)"_s);

    // Another tour clears the chosen departure, even though its list holds the same id.
    chooseText(f.formBox(u"bookingTour"_s), u"bookingTour"_s, u"Hạ Long 2N1Đ du thuyền"_s);
    // Waits on an item's text, since the box has three entries for either tour and a wait on the
    // count would pass at once on the old list.
    QTRY_COMPARE(f.formBox(u"bookingDeparture"_s)->itemText(1), u"2026-06-01 (12 chỗ)"_s);
    QCOMPARE(f.formBox(u"bookingDeparture"_s)->currentIndex(), 0);
    chooseText(f.formBox(u"bookingDeparture"_s), u"bookingDeparture"_s, u"2026-06-01 (12 chỗ)"_s);

    // "-- Chọn --" keeps the departures and the chosen one, and sends tour 0.
    chooseText(f.formBox(u"bookingTour"_s), u"bookingTour"_s, u"-- Chọn --"_s);
    QCOMPARE(f.formBox(u"bookingDeparture"_s)->count(), 3);
    QCOMPARE(f.formBox(u"bookingDeparture"_s)->currentText(), u"2026-06-01 (12 chỗ)"_s);
    f.save();
    QTRY_COMPARE(f.saves("POST", kBookings).size(), 1);
    const json::value body = *f.saves("POST", kBookings).first().json;
    QCOMPARE(asInt(member(body, "tour_id")), std::optional<qint64>(0));
    QCOMPARE(asInt(member(body, "departure_id")), std::optional<qint64>(50));
    // Tour 5 was picked once and asked for once; moving on to other entries did not fetch it
    // again.
    QCOMPARE(f.server.requestsTo("GET", kDeparturesOf5).size(), 1);
}

void TourBookingFormTest::laterPickWins_data()
{
    QTest::addColumn<QString>("laterPick");
    QTest::addColumn<QStringList>("departures"); // on offer once the first answer came late
    QTest::newRow("another tour") << u"Hạ Long 2N1Đ du thuyền"_s
                                  << QStringList{u"-- Chọn --"_s, u"2026-06-01 (12 chỗ)"_s,
                                                 u"2026-04-02 (0 chỗ)"_s};
    // Back to no tour: the departures on offer before stay.
    QTest::newRow("-- Chọn --") << u"-- Chọn --"_s << QStringList{u"-- Chọn --"_s};
}

void TourBookingFormTest::laterPickWins()
{
    QFETCH(QString, laterPick);
    QFETCH(QStringList, departures);
    FormFixture f;
    Reply slow = Reply::ok(departuresOf(50, "2026-05-01"));
    // Only the first pick's answer is held, so the later pick is answered first and the two arrive
    // in reverse order.
    f.server.on("GET", kDeparturesOf5, slow.held());
    f.server.on("GET", kDeparturesOf4, Reply::ok(departuresOf(40, "2026-06-01")));
    f.openNew();
    chooseText(f.formBox(u"bookingTour"_s), u"bookingTour"_s, u"Sa Pa – Fansipan 3N2Đ"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    chooseText(f.formBox(u"bookingTour"_s), u"bookingTour"_s, laterPick);
    // The box must already match the later pick here, before the late answer is let go.
    QTRY_COMPARE(boxItems(f.formBox(u"bookingDeparture"_s)), departures);
    // The first pick's answer arrives late.
    f.server.release();
    // The late answer has to have run its course before the box is compared again; otherwise the
    // check could pass merely because it came too early.
    QTRY_VERIFY(noAnswerOut(f.api));
    QCOMPARE(boxItems(f.formBox(u"bookingDeparture"_s)), departures);
    // A late answer that is ignored must not leave the loading bar behind.
    QVERIFY(!f.shown<QProgressBar>(u"bookingDeparturesLoading"_s, f.form()));
}

void TourBookingFormTest::refusedSaveKeepsTheForm()
{
    FormFixture f;
    f.server.on("POST", kBookings, Reply::fail(u"Khởi hành đã hết chỗ"_s));
    // Not JSON and status 500, so the load fails without a message that the form could show.
    f.server.on("GET", kDeparturesOf4, Reply::raw("x", "text/plain", 500));
    f.openNew();
    // A failed departure load is silent: no departures on offer.
    chooseText(f.formBox(u"bookingTour"_s), u"bookingTour"_s, u"Hạ Long 2N1Đ du thuyền"_s);
    // The request is awaited first. The bar is also hidden before loading starts, so waiting for
    // that alone could succeed too soon.
    QTRY_COMPARE(f.server.requestsTo("GET", kDeparturesOf4).size(), 1);
    QTRY_VERIFY(!f.shown<QProgressBar>(u"bookingDeparturesLoading"_s, f.form()));
    QCOMPARE(f.formBox(u"bookingDeparture"_s)->count(), 1);
    f.type(u"client_name"_s, u"Lê Hoàng Nam"_s);
    f.save();
    QTRY_COMPARE(f.label(u"bookingFormError"_s, f.form()), u"Khởi hành đã hết chỗ"_s);
    QVERIFY(f.form());
    QCOMPARE(f.formField(u"client_name"_s)->text(), u"Lê Hoàng Nam"_s);
    QCOMPARE(f.formBox(u"bookingTour"_s)->currentText(), u"Hạ Long 2N1Đ du thuyền"_s);
    // A refused save leaves the list alone: there is still just the load from opening the page.
    QCOMPARE(f.lists().size(), 1);
    QVERIFY(!f.shown<QWidget>(u"errorCard"_s));
}

void TourBookingFormTest::failedFetchOpensNoForm()
{
    FormFixture f;
    // Two replies for the same request, used in turn: the first edit meets the 404, the second
    // gets the booking.
    f.server.on("GET", kBookings + u"/12"_s, Reply::fail(u"Không tìm thấy đặt tour"_s, 404));
    f.server.on("GET", kBookings + u"/12"_s,
                Reply::ok(json::object{{"id", 12}, {"tour_id", 4}, {"departure_id", 40}}));
    f.server.on("GET", kDeparturesOf4, Reply::ok(departuresOf(40, "2026-03-01")));
    f.open();
    f.loaded(1);
    f.press(u"editBookingButton"_s);
    QTRY_COMPARE(f.label(u"errorText"_s), u"Không tìm thấy đặt tour"_s);
    QVERIFY(!f.form());
    // The button must be enabled again after the failed fetch, or the second press would have no
    // effect.
    QTRY_VERIFY(f.shown<QAbstractButton>(u"editBookingButton"_s) &&
                f.shown<QAbstractButton>(u"editBookingButton"_s)->isEnabled());
    f.press(u"editBookingButton"_s);
    QTRY_VERIFY(f.form());
    // Both departures of tour 4 and the empty entry, which the add form opened later must not
    // inherit.
    QCOMPARE(f.formBox(u"bookingDeparture"_s)->count(), 3);
    // Nothing was changed, so cancel closes the form without asking first.
    f.press(u"bookingFormCancel"_s, f.form());
    QTRY_VERIFY(!f.form());
    // "Thêm" after an edit offers no departures.
    QTRY_VERIFY(f.shown<QAbstractButton>(u"addBookingButton"_s) &&
                f.shown<QAbstractButton>(u"addBookingButton"_s)->isEnabled());
    f.press(u"addBookingButton"_s);
    QTRY_VERIFY(f.form());
    QCOMPARE(f.formBox(u"bookingDeparture"_s)->count(), 1);
    QCOMPARE(f.formBox(u"bookingTour"_s)->currentIndex(), 0);
}

void TourBookingFormTest::closingDuringAWaitChangesNothing()
{
    FormFixture f;
    Reply slow = Reply::ok(departuresOf(50, "2026-05-01"));
    f.server.on("GET", kDeparturesOf5, slow.held());
    Reply slowSave = Reply::ok();
    // The save is held too, for the second half of the test.
    f.server.on("POST", kBookings, slowSave.held());
    f.openNew();
    chooseText(f.formBox(u"bookingTour"_s), u"bookingTour"_s, u"Sa Pa – Fansipan 3N2Đ"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    // A tour was chosen, so "Hủy" asks before it drops the choice. Pressed on purpose while the
    // departures still load, which the settled press would wait out.
    QAbstractButton *cancel = f.shown<QAbstractButton>(u"bookingFormCancel"_s, f.form());
    QVERIFY(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QCOMPARE(f.dialog(u"confirmDialog"_s)->windowTitle(), u"Bỏ các thay đổi?"_s);
    // Asking does not close the form; only the "yes" below does.
    QVERIFY(f.form());
    f.press(u"confirmYes"_s, f.dialog(u"confirmDialog"_s));
    QTRY_VERIFY(!f.form());
    // The departures come after the form went.
    f.server.release();
    QTRY_VERIFY(noAnswerOut(f.api));

    // Escape while the save runs changes nothing; closing the page then drops the answer.
    f.press(u"addBookingButton"_s);
    QTRY_VERIFY(f.form());
    f.save();
    QTRY_COMPARE(f.saves("POST", kBookings).size(), 1);
    // A close is refused while a save is running, as the outcome is still unknown.
    QTest::keyClick(f.form(), Qt::Key_Escape);
    QVERIFY(f.form());
    // The page is deleted with the save unanswered, and its form has to go with it.
    delete f.page;
    // Keeps the fixture from holding a pointer to the deleted page.
    f.page = nullptr;
    QTRY_VERIFY(!f.form());
    f.server.release();
    QTRY_VERIFY(noAnswerOut(f.api));
    // Neither the cancelled form nor the save whose answer was dropped loaded the list again.
    QCOMPARE(f.lists().size(), 1);
}

QTEST_MAIN(TourBookingFormTest)
#include "tour_booking_form_test.moc"
