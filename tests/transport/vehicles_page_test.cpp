// The vehicles page and the record-page frame it stands on: loading and its failures, the
// table's cells, the rights, the vehicle form's checks and body, the type choices and deletes.

#include "transport_test_fixture.h"

#include "core/kit/web_badge.h"
#include "modules/transport/vehicles/vehicle_status.h"
#include "modules/transport/vehicles/vehicles_page.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

#include <QComboBox>

using namespace Qt::StringLiterals;
using namespace transporttest;

namespace {

// The list path also takes the POST of a new vehicle. The tests append "/12" to save a record and
// "/5/delete" to delete one.
const QString kVehicles = u"/api/v1/transport/vehicles"_s;
const QString kTypes = u"/api/v1/transport/vehicles/types"_s;
const QString kManage = u"transport.vehicles.manage"_s;

// The type id 2 is one of the ids vehiclesAnswer() names, so the row has a type to show. There is
// no "vin" and no "mileage" here; a test that needs them brings its own record.
json::object vehicleRow(qint64 id, const char *plate)
{
    return {
        {"id", id},     {"registration_no", plate}, {"brand", "Ford"},  {"model", "Transit"},
        {"year", 2021}, {"vehicle_type_id", 2},     {"color", "Trắng"}, {"status", "available"}};
}

// The list answer carries its type names as a map from id text to name, unlike the array of
// objects in typeChoices(). The type cells are checked against these two names, and the form falls
// back on them when the types request fails.
json::object vehiclesAnswer(json::array rows)
{
    return {{"vehicles", std::move(rows)},
            {"types", json::object{{"1", "Xe 7 chỗ"}, {"2", "Xe 16 chỗ"}}}};
}

// Three choices against the two of vehiclesAnswer(), so the number of entries in the form's box
// tells which answer filled it. The third id is a real number, 5.7, to cover ids that are not
// whole.
Reply typeChoices()
{
    return Reply::ok(
        json::object{{"types", json::array{json::object{{"id", 1}, {"name", "Xe 7 chỗ"}},
                                           json::object{{"id", 2}, {"name", "Xe 16 chỗ"}},
                                           json::object{{"id", 5.7}, {"name", "Limousine"}}}}});
}

// Puts the page into the window while constructing. The tests register their answers right after
// that and before their first QTRY wait, since the wait runs the event loop in which the page's
// requests are answered. Pass a rights list without kManage to see the page as a reader does.
struct VehiclesFixture : TransportWindow {
    explicit VehiclesFixture(QStringList rights = {kManage})
    {
        page =
            put(new transport::TransportVehiclesPage(ModuleContext({}, std::move(rights)), repo));
    }
    QDialog *form() const { return dialog(u"vehicleForm"_s); }
    QComboBox *box(const QString &name) const { return one<QComboBox>(name, form()); }
    // The form appears only once the types request has been answered, hence the wait. A test that
    // calls this registers an answer for kTypes first.
    void openAdd()
    {
        click(u"transportAddButton"_s);
        QTRY_VERIFY(form());
    }
    void save() { click(u"vehicleFormSave"_s, 0, form()); }

    transport::TransportVehiclesPage *page;
};

} // namespace

// Qt Test runs the slots in the order they are declared, each with a fixture of its own, so no
// server answer or form carries over from one test to the next.
class VehiclesPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstLoadFailsThenReloadFailsOverTheTable();
    void cells_data();
    void cells();
    void listMemberOfAnotherShape_data();
    void listMemberOfAnotherShape();
    void withoutTheRightNothingChanges();
    void checksSendNothing();
    void newVehicleBody();
    void editSendsStoredValues();
    void failedSaveKeepsTheForm();
    void typeChoicesFallBackSilently();
    void pressesWhileTheTypesLoadOpenOneForm();
    void deletes();
    void recordWithoutIdIsNotEditable();
};

void VehiclesPageTest::firstLoadFailsThenReloadFailsOverTheTable()
{
    {
        // The inner block ends this fixture's window and server before the second case builds its
        // own.
        VehiclesFixture f;
        f.server.on("GET", kVehicles, Reply::fail(u"Máy chủ bận"_s, 500));
        QTRY_VERIFY(f.errorCardShown());
        QCOMPARE(f.errorCardText(), u"Máy chủ bận"_s);
        // With nothing loaded yet the card stands alone, without a table or spinner, and adding a
        // vehicle stays possible.
        QVERIFY(!f.table());
        QVERIFY(!f.spinnerShown());
        QVERIFY(f.one(u"transportAddButton"_s)->isEnabled());
    }
    VehiclesFixture f;
    // The first load is held; the reload after the delete fails.
    f.server.on("GET", kVehicles, Reply::ok(vehiclesAnswer({vehicleRow(4, "43A-125.67")})).held());
    // Two answers for one path are taken in the order they are registered: the held one serves the
    // first load and this one the reload. Swapping them would make the first load fail.
    f.server.on("GET", kVehicles, Reply::fail(u"Mất kết nối"_s, 503));
    f.server.on("POST", kVehicles + u"/4/delete"_s, Reply::ok());
    // Holding the answer keeps the page in its loading state, so the spinner can be checked
    // without racing the reply.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(f.spinnerShown());
    QVERIFY(!f.errorCardShown());
    f.server.release();
    QTRY_VERIFY(f.table());
    QVERIFY(!f.spinnerShown());
    f.click(u"transportDeleteButton"_s);
    f.confirm(true);
    QTRY_COMPARE(f.errorCardText(), u"Mất kết nối"_s);
    QVERIFY(f.errorCardShown());
    QVERIFY(f.table()); // the old table stays under the card
    QCOMPARE(f.table()->cellText(0, 0), u"43A-125.67"_s);
}

// Each row is a raw JSON record with the texts expected in columns 1, 2 and 4 and the colour of
// its status. The records leave members out on purpose.
void VehiclesPageTest::cells_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("vehicle");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QColor>("color");

    // Brand, model and year are joined from what is there: " Toyota " is trimmed, the missing
    // model leaves no gap, and 2019 follows, giving "Toyota 2019".
    QTest::newRow("make and year, no model")
        << QByteArray(
               R"({"id":1,"brand":" Toyota ","year":2019,"vehicle_type_id":1,"status":"available"})")
        << u"Toyota 2019"_s << u"Xe 7 chỗ"_s << u"Sẵn sàng"_s << QColor(0xFF28A745);
    // The type id arrives as the text "2" and must still find the name stored under 2.
    QTest::newRow("maintenance, type as text")
        << QByteArray(
               R"({"id":2,"brand":"Ford","model":"Transit","year":2021,"vehicle_type_id":"2","status":"maintenance"})")
        << u"Ford Transit 2021"_s << u"Xe 16 chỗ"_s << u"Bảo trì"_s << QColor(0xFF6C757D);
    // Type 9 is not among the answer's types, so the cell shows "-". The unknown status "sold" is
    // shown as it came, in the same grey as maintenance.
    QTest::newRow("unknown type and status")
        << QByteArray(R"({"id":3,"model":"Solati","vehicle_type_id":9,"status":"sold"})")
        << u"Solati"_s << u"-"_s << u"sold"_s << QColor(0xFF6C757D);
    QTest::newRow("no type, on trip") << QByteArray(R"({"id":4,"status":"on_trip"})") << QString()
                                      << u"-"_s << u"Đang chạy"_s << QColor(0xFF007BFF);
}

void VehiclesPageTest::cells()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, vehicle);
    QFETCH(QString, type);
    QFETCH(QString, badge);
    QFETCH(QColor, color);
    VehiclesFixture f;
    f.server.on("GET", kVehicles,
                Reply::ok(vehiclesAnswer({testjson::parsed(record.constData())})));
    QTRY_VERIFY(f.table());
    // One record in, one row out; the column numbers below are tied to the table's order of
    // columns, so moving a column means changing them here.
    QCOMPARE(f.table()->rowCount(), 1);
    QCOMPARE(f.table()->cellText(0, 1), vehicle);
    QCOMPARE(f.table()->cellText(0, 2), type);
    QCOMPARE(f.table()->cellText(0, 4), badge);
    QCOMPARE(f.table()->columns().size(), 6);
    QCOMPARE(f.table()->columns().at(1).flex, 2);
    // Painted badges keep no widget: the colour is read where the cell takes it.
    const QString status = asStr(member(testjson::parsed(record.constData()), "status"));
    QCOMPARE(transport::vehicleStatusColor(status), color);
}

// Answers that succeed but do not hold a proper list: a missing member, a map in its place, or
// null data count as no rows. In the last case three of the four entries are not maps, so one row
// remains.
void VehiclesPageTest::listMemberOfAnotherShape_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("rows");
    QTest::newRow("no list") << QByteArray(R"({"types":{}})") << 0;
    QTest::newRow("not a list") << QByteArray(R"({"vehicles":{"id":1}})") << 0;
    QTest::newRow("null data") << QByteArray("null") << 0;
    QTest::newRow("non-maps left out")
        << QByteArray(R"({"vehicles":[1,"x",{"id":3,"registration_no":"51B-000.01"},null]})") << 1;
}

void VehiclesPageTest::listMemberOfAnotherShape()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, rows);
    VehiclesFixture f;
    f.server.on("GET", kVehicles, Reply::ok(testjson::parsed(answer.constData())));
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->rowCount(), rows);
    // An odd shape is treated as an empty list and not as a failed load, so no error card may
    // appear.
    QVERIFY(!f.errorCardShown());
}

// The user holds a right, but one of the bookings and not the vehicles: the list is still
// readable, while the add, edit and delete buttons are not created at all and the last column
// stays empty.
void VehiclesPageTest::withoutTheRightNothingChanges()
{
    VehiclesFixture f(QStringList{u"transport.bookings.edit"_s});
    f.server.on("GET", kVehicles, Reply::ok(vehiclesAnswer({vehicleRow(4, "43A-125.67")})));
    QTRY_VERIFY(f.table());
    QVERIFY(!f.one(u"transportAddButton"_s));
    QVERIFY(!f.one(u"transportEditButton"_s));
    QVERIFY(!f.one(u"transportDeleteButton"_s));
    QCOMPARE(f.table()->cellText(0, 5), QString());
}

void VehiclesPageTest::checksSendNothing()
{
    VehiclesFixture f;
    f.server.on("GET", kVehicles, Reply::ok(vehiclesAnswer({})));
    f.server.on("GET", kTypes, typeChoices());
    QTRY_VERIFY(f.table());
    f.openAdd();
    // Nothing is filled in yet. The missing plate is marked at its own field, and the form-wide
    // error stays away until that field is right.
    f.save();
    QTRY_VERIFY(f.one(u"vehicleRegistrationRequired"_s, f.form()));
    QCOMPARE(f.one<QLabel>(u"vehicleRegistrationRequired"_s, f.form())->text(), u"Bắt buộc"_s);
    QVERIFY(!f.one(u"vehicleFormError"_s, f.form()));

    // With the plate given, the next check speaks: no type is chosen, and the mark at the plate
    // has to go.
    f.type(u"vehicleRegistration"_s, u"43A-125.67"_s, f.form());
    f.save();
    QTRY_VERIFY(f.one(u"vehicleFormError"_s, f.form()));
    QCOMPARE(f.one<QLabel>(u"vehicleFormError"_s, f.form())->text(), u"Vui lòng chọn loại xe."_s);
    QVERIFY(!f.one(u"vehicleRegistrationRequired"_s, f.form()));
    // A choice whose id reads as 5 is a type; "—" is none.
    chooseText(f.box(u"vehicleType"_s), u"vehicleType"_s, u"—"_s);
    f.save();
    QCOMPARE(f.one<QLabel>(u"vehicleFormError"_s, f.form())->text(), u"Vui lòng chọn loại xe."_s);
    // The proof that the checks stopped the save: after three presses no POST has reached the
    // server.
    QVERIFY(f.sent("POST", kVehicles).isEmpty());
    QVERIFY(f.form());
}

void VehiclesPageTest::newVehicleBody()
{
    VehiclesFixture f;
    f.server.on("GET", kVehicles, Reply::ok(vehiclesAnswer({})));
    f.server.on("GET", kTypes, typeChoices());
    f.server.on("POST", kVehicles, Reply::ok());
    QTRY_VERIFY(f.table());
    f.openAdd();
    // The defaults of a new vehicle: mileage 0 and the status "available" under its Vietnamese
    // label.
    QCOMPARE(f.one<QLineEdit>(u"vehicleMileage"_s, f.form())->text(), u"0"_s);
    QCOMPARE(f.box(u"vehicleStatus"_s)->currentText(), u"Sẵn sàng"_s);
    chooseText(f.box(u"vehicleType"_s), u"vehicleType"_s, u"Xe 16 chỗ"_s);
    // What is typed and what is sent differ on purpose: the plate loses its outer spaces, a year
    // in words becomes null, an emptied mileage becomes 0, and the untouched model, vin and colour
    // go out as empty texts.
    f.type(u"vehicleRegistration"_s, u"  43A-125.67 "_s, f.form());
    f.type(u"vehicleBrand"_s, u"Ford"_s, f.form());
    f.type(u"vehicleYear"_s, u"hai nghìn"_s, f.form());
    f.type(u"vehicleMileage"_s, u""_s, f.form());
    chooseText(f.box(u"vehicleStatus"_s), u"vehicleStatus"_s, u"Bảo trì"_s);
    f.save();
    QTRY_COMPARE(f.sent("POST", kVehicles).size(), 1);
    // The body is compared as text, so the order of the keys counts too.
    QCOMPARE(
        f.sent("POST", kVehicles).at(0).bodyText(),
        uR"({"vehicle_type_id":2,"registration_no":"43A-125.67","brand":"Ford","model":"","year":null,"vin":"","color":"","mileage":0,"status":"maintenance"})"_s);
    QTRY_VERIFY(!f.form());
    // The first GET filled the page; the second is the reload that follows a successful save.
    QTRY_COMPARE(f.sent("GET", kVehicles).size(), 2);
}

// Numbers stored as reals read back as whole numbers; ids and states outside the choices stay.
void VehiclesPageTest::editSendsStoredValues()
{
    VehiclesFixture f;
    f.server.on(
        "GET", kVehicles,
        Reply::ok(vehiclesAnswer({testjson::parsed(
            R"({"id":12,"registration_no":"51B-678.90","brand":"Hyundai","model":"Solati","year":2019.0,"vehicle_type_id":8,"color":"Bạc","status":"sold","vin":"KMJ123","mileage":120500.0})")})));
    f.server.on("GET", kTypes, typeChoices());
    f.server.on("POST", kVehicles + u"/12"_s, Reply::ok());
    QTRY_VERIFY(f.table());
    f.click(u"transportEditButton"_s);
    QTRY_VERIFY(f.form());
    // Type 8 and status "sold" have no entry in the boxes, so nothing is selected. The save below
    // must nevertheless send both back, which means the form cannot rely on the current index
    // alone.
    QCOMPARE(f.box(u"vehicleType"_s)->currentIndex(), -1);
    QCOMPARE(f.box(u"vehicleStatus"_s)->currentIndex(), -1);
    f.save();
    QTRY_COMPARE(f.sent("POST", kVehicles + u"/12"_s).size(), 1);
    // The record's 2019.0 and 120500.0 are sent as 2019 and 120500, without a decimal part.
    QCOMPARE(
        f.sent("POST", kVehicles + u"/12"_s).at(0).bodyText(),
        uR"({"vehicle_type_id":8,"registration_no":"51B-678.90","brand":"Hyundai","model":"Solati","year":2019,"vin":"KMJ123","color":"Bạc","mileage":120500,"status":"sold"})"_s);
}

void VehiclesPageTest::failedSaveKeepsTheForm()
{
    VehiclesFixture f;
    f.server.on("GET", kVehicles, Reply::ok(vehiclesAnswer({})));
    f.server.on("GET", kTypes, typeChoices());
    // The refusal is held so that the form can be examined while its save is under way; releasing
    // it then plays the failure.
    f.server.on("POST", kVehicles, Reply::fail(u"Biển số đã tồn tại."_s).held());
    QTRY_VERIFY(f.table());
    f.openAdd();
    chooseText(f.box(u"vehicleType"_s), u"vehicleType"_s, u"Xe 7 chỗ"_s);
    f.type(u"vehicleRegistration"_s, u"43A-125.67"_s, f.form());
    f.type(u"vehicleColor"_s, u"Đen"_s, f.form());
    f.save();
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    // Both buttons are locked during the save, which rules out a second POST and a cancel halfway.
    QVERIFY(f.one(u"vehicleFormSave"_s, f.form()) &&
            !f.one(u"vehicleFormSave"_s, f.form())->isEnabled());
    QVERIFY(!f.one(u"vehicleFormCancel"_s, f.form())->isEnabled());
    f.form()->reject(); // Escape while saving changes nothing
    f.server.release();
    QVERIFY(f.form());
    QTRY_VERIFY(f.one(u"vehicleFormError"_s, f.form()));
    QCOMPARE(f.one<QLabel>(u"vehicleFormError"_s, f.form())->text(), u"Biển số đã tồn tại."_s);
    QVERIFY(f.one(u"vehicleFormSave"_s, f.form())->isEnabled());
    QVERIFY(f.one(u"vehicleFormCancel"_s, f.form())->isEnabled());
    QCOMPARE(f.one<QLineEdit>(u"vehicleRegistration"_s, f.form())->text(), u"43A-125.67"_s);
    QCOMPARE(f.one<QLineEdit>(u"vehicleColor"_s, f.form())->text(), u"Đen"_s);
    QCOMPARE(f.box(u"vehicleType"_s)->currentText(), u"Xe 7 chỗ"_s);
    // What was typed is still there: "Hủy" asks before it drops it.
    f.click(u"vehicleFormCancel"_s, 0, f.form());
    f.confirm(true);
    QTRY_VERIFY(!f.form());
    // A refused save changed nothing on the server, so the list is not read again.
    QCOMPARE(f.sent("GET", kVehicles).size(), 1);
}

void VehiclesPageTest::typeChoicesFallBackSilently()
{
    VehiclesFixture f;
    f.server.on("GET", kVehicles, Reply::ok(vehiclesAnswer({})));
    f.server.on("GET", kTypes, Reply::fail(u"Không có quyền"_s, 403).held());
    QTRY_VERIFY(f.table());
    f.click(u"transportAddButton"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    // While the types are on their way the button that asked for them is disabled; it comes back
    // once the form is open, even though the request failed.
    QVERIFY(f.one(u"transportAddButton"_s) && !f.one(u"transportAddButton"_s)->isEnabled());
    f.server.release();
    QTRY_VERIFY(f.form());
    QVERIFY(f.one(u"transportAddButton"_s)->isEnabled());
    QComboBox *type = f.box(u"vehicleType"_s);
    // One entry stands ahead of the types, and the two after it come from the list answer's
    // "types" map.
    QCOMPARE(type->count(), 3);
    QCOMPARE(type->itemText(1), u"Xe 7 chỗ"_s);
    QCOMPARE(type->itemText(2), u"Xe 16 chỗ"_s);
    // The fallback is silent: the server's 403 text must not surface as a notice.
    QVERIFY(noticeText().isEmpty());
}

// Add and edit both read the types first: meanwhile neither opens a second form.
void VehiclesPageTest::pressesWhileTheTypesLoadOpenOneForm()
{
    VehiclesFixture f;
    f.server.on("GET", kVehicles, Reply::ok(vehiclesAnswer({vehicleRow(4, "43A-125.67")})));
    f.server.on("GET", kTypes, typeChoices().held());
    QTRY_VERIFY(f.table());
    QTRY_VERIFY(f.one(u"transportEditButton"_s));
    f.click(u"transportAddButton"_s);
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    // The lock covers both buttons, not just the one that was pressed. The click that follows goes
    // to a disabled button, which Qt does not turn into a press.
    QVERIFY(!f.one(u"transportEditButton"_s)->isEnabled());
    QTest::mouseClick(f.one<QAbstractButton>(u"transportEditButton"_s), Qt::LeftButton);
    f.server.release();
    QTRY_VERIFY(f.form());
    QCOMPARE(f.window.findChildren<QDialog *>(u"vehicleForm"_s).size(), 1);
    // One types request and one dialog show that the second press was neither carried out nor
    // queued.
    QCOMPARE(f.sent("GET", kTypes).size(), 1);
    // The form is a new vehicle's: the edit press went nowhere.
    QCOMPARE(f.one<QLineEdit>(u"vehicleRegistration"_s, f.form())->text(), QString());
}

void VehiclesPageTest::deletes()
{
    VehiclesFixture f;
    f.server.on("GET", kVehicles,
                Reply::ok(vehiclesAnswer({vehicleRow(4, "43A-125.67"), vehicleRow(5, "43B-2")})));
    f.server.on("POST", kVehicles + u"/5/delete"_s, Reply::fail(u"Xe đang có chuyến."_s));
    QTRY_VERIFY(f.table());
    // Index 1 picks the second row's button, which belongs to vehicle 5. The confirmation must
    // name that row's plate, "43B-2".
    f.click(u"transportDeleteButton"_s, 1);
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QCOMPARE(f.one<QLabel>(u"confirmTitle"_s, f.dialog(u"confirmDialog"_s))->text(), u"Xoá xe?"_s);
    QCOMPARE(f.one<QLabel>(u"confirmMessage"_s, f.dialog(u"confirmDialog"_s))->text(), u"43B-2"_s);
    QCOMPARE(f.one<QAbstractButton>(u"confirmNo"_s, f.dialog(u"confirmDialog"_s))->text(),
             u"Hủy"_s);
    f.confirm(false);
    // A declined confirmation sends nothing; the same press is then repeated and accepted.
    QVERIFY(f.sent("POST", kVehicles + u"/5/delete"_s).isEmpty());
    f.click(u"transportDeleteButton"_s, 1);
    f.confirm(true);
    QTRY_COMPARE(noticeText(), u"Xe đang có chuyến."_s);
    QCOMPARE(f.sent("POST", kVehicles + u"/5/delete"_s).at(0).bodyText(), u"{}"_s);
    // After a refused delete the rows stay as they are and no reload is made.
    QCOMPARE(f.sent("GET", kVehicles).size(), 1);
    QCOMPARE(f.table()->rowCount(), 2);
}

void VehiclesPageTest::recordWithoutIdIsNotEditable()
{
    VehiclesFixture f;
    // Starts from a complete row and removes just the id, so that nothing else in the record can
    // explain the missing buttons.
    json::object noId = vehicleRow(0, "43A-999.99");
    noId.erase("id");
    f.server.on("GET", kVehicles, Reply::ok(vehiclesAnswer({noId})));
    QTRY_VERIFY(f.table());
    // Neither an edit nor a delete: either would address vehicle 0.
    QVERIFY(!f.one(u"transportEditButton"_s));
    QVERIFY(!f.one(u"transportDeleteButton"_s));
    QCOMPARE(f.server.requests().size(), 1);
}

QTEST_MAIN(VehiclesPageTest)
#include "vehicles_page_test.moc"
