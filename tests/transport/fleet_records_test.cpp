// The vehicle types and drivers pages: their cells and vocabularies, the numeric defaults of the
// type form, values outside the vocabularies sent back as stored, the driver's texts, the
// rights and the delete question.

#include "record_page_fixture.h"

#include "modules/transport/masterdata/drivers_page.h"
#include "modules/transport/masterdata/vehicle_types_page.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

#include <QCheckBox>
#include <QComboBox>

using namespace Qt::StringLiterals;
using namespace transporttest;

namespace {

// Each test starts a page against a canned server, waits for the table, and then reads cells or
// drives the form and inspects the request that leaves. The fixtures are built afresh in each
// test, so no state passes between them. Order matters inside a test: the list answer is set
// first, the save or delete answer is registered before the click that needs it, and the form is
// opened once the table exists. Bodies are compared as whole text where key order and number types
// count, otherwise member by member. A second GET on the list path is the sign of a reload.
const QString kVehicleTypes = u"/api/v1/transport/vehicle-types"_s;
const QString kDrivers = u"/api/v1/transport/drivers"_s;

// The default right is what brings up the add, edit and delete buttons; typesWithoutTheRight
// passes a different one to see them gone.
struct TypesFixture : RecordPageFixture<transport::TransportVehicleTypesPage> {
    explicit TypesFixture(QStringList rights = {u"transport.vehicles.manage"_s})
        : RecordPageFixture(u"vehicleTypeForm"_s, std::move(rights))
    {
    }
    // This hides the base function of the same name, so the call below has to be qualified. The
    // array goes out under "types". An empty array still leads to a table, which the test for a
    // new type relies on to reach the add button.
    void answer(json::array types)
    {
        RecordPageFixture::answer(kVehicleTypes, "types", std::move(types));
    }
};

// Same arrangement as TypesFixture, with the drivers right as the default and the list under
// "drivers".
struct DriversFixture : RecordPageFixture<transport::TransportDriversPage> {
    explicit DriversFixture(QStringList rights = {u"transport.drivers.manage"_s})
        : RecordPageFixture(u"driverForm"_s, std::move(rights))
    {
    }
    void answer(json::array drivers)
    {
        RecordPageFixture::answer(kDrivers, "drivers", std::move(drivers));
    }
};

} // namespace

// Qt Test runs each private slot as a test and feeds it from the slot of the same name ending in
// _data, so such a pair has to be renamed together.
class FleetRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typeCells_data();
    void typeCells();
    void newTypeSendsDefaultsForUnreadableCounts();
    void editedTypeSendsStoredValues();
    void typeChoicesAndRequiredName();
    void typesWithoutTheRight();
    void deletesAType();

    void driverCells_data();
    void driverCells();
    void newDriverSendsTexts();
    void driverStatusOutsideTheVocabulary();
    void driverFailedSaveKeepsTheForm();
};

// Each row lists six cells in column order: name, category, seats, transmission, fuel, status. The
// page has a seventh column, which is left out here and only counted in typeCells.
void FleetRecordsTest::typeCells_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QStringList>("cells");

    QTest::newRow("known labels, active")
        << QByteArray(
               R"({"id":1,"name":"Xe 7 chỗ","category":"SUV","seats":7,"transmission":"manual","fuel_type":"diesel","status":1})")
        << QStringList{u"Xe 7 chỗ"_s, u"SUV"_s, u"7"_s, u"Số sàn"_s, u"Dầu"_s, u"Hoạt động"_s};
    // Seats and status arrive as text here: "9" is shown like a number, and "1" counts as active
    // just as the number 1 does. The codes "cvt" and "lpg" have no label, so the raw code is the
    // cell text.
    QTest::newRow("unknown values shown as stored, status text 1")
        << QByteArray(
               R"({"id":2,"name":"Limousine","seats":"9","transmission":"cvt","fuel_type":"lpg","status":"1"})")
        << QStringList{u"Limousine"_s, QString(), u"9"_s, u"cvt"_s, u"lpg"_s, u"Hoạt động"_s};
    // A status of 1.0 is active, so the value decides and not how the number is written. Absent
    // seats give an empty cell, not 0.
    QTest::newRow("electric, real status")
        << QByteArray(
               R"({"id":3,"name":"VinFast","transmission":"automatic","fuel_type":"electric","status":1.0})")
        << QStringList{u"VinFast"_s, QString(), QString(), u"Tự động"_s, u"Điện"_s, u"Hoạt động"_s};
    // Status is the one column that has a word for an absent value; the other five stay empty.
    QTest::newRow("absent everything is inactive")
        << QByteArray(R"({"id":4})")
        << QStringList{QString(), QString(), QString(), QString(), QString(), u"Tạm dừng"_s};
    // A number other than 1 is not taken as "on": status 2 reads as inactive.
    QTest::newRow("status 2 and yes are inactive")
        << QByteArray(R"({"id":5,"name":"A","fuel_type":"hybrid","status":2})")
        << QStringList{u"A"_s, QString(), QString(), QString(), u"Hybrid"_s, u"Tạm dừng"_s};
    // Text that is no number ends up inactive too, the same as an absent status.
    QTest::newRow("status yes") << QByteArray(R"({"id":6,"fuel_type":"gasoline","status":"yes"})")
                                << QStringList{QString(), QString(), QString(),
                                               QString(), u"Xăng"_s, u"Tạm dừng"_s};
}

void FleetRecordsTest::typeCells()
{
    QFETCH(QByteArray, record);
    QFETCH(QStringList, cells);
    TypesFixture f;
    f.answer({testjson::parsed(record.constData())});
    // The list is answered through the event loop, so the table appears some time after the
    // fixture is built. The reads below go through the table pointer and need this wait.
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->columns().size(), 7);
    QCOMPARE(f.table()->columns().at(0).flex, 2);
    QCOMPARE(f.table()->columns().at(3).label, u"Hộp số"_s);
    // The loop runs over the expected cells, not the columns, so the seventh column is not read.
    // QCOMPARE leaves the function at the first mismatch.
    for (int c = 0; c < cells.size(); ++c)
        QCOMPARE(f.table()->cellText(0, c), cells.at(c));
}

void FleetRecordsTest::newTypeSendsDefaultsForUnreadableCounts()
{
    TypesFixture f;
    f.answer({});
    // Answers are told apart by method as well as path: the list is fetched with GET from the same
    // path that takes the POST for a new record.
    f.server.on("POST", kVehicleTypes, Reply::ok());
    QTRY_VERIFY(f.table());
    f.open(u"transportAddButton"_s);
    QCOMPARE(f.form()->windowTitle(), u"Thêm loại xe"_s);
    // These three defaults, 4 seats, 2 pieces of luggage and 4 doors, are also what an unreadable
    // entry falls back to when the form is saved.
    QCOMPARE(f.line(u"vtypeSeats"_s)->text(), u"4"_s);
    QCOMPARE(f.line(u"vtypeLuggage"_s)->text(), u"2"_s);
    QCOMPARE(f.line(u"vtypeDoors"_s)->text(), u"4"_s);
    QCOMPARE(f.box(u"vtypeTransmission"_s)->currentText(), u"Tự động"_s);
    QCOMPARE(f.box(u"vtypeFuel"_s)->currentText(), u"Xăng"_s);
    QVERIFY(f.one<QCheckBox>(u"vtypeActive"_s, f.form())->isChecked());
    f.type(u"vtypeName"_s, u"  Xe 45 chỗ "_s, f.form());
    // Three kinds of input are covered: an empty field gives the default 4, the word in the
    // luggage field gives the default 2, and " 2 " is trimmed and read. Doors default to 4, so the
    // 2 in the body proves that the typed value was used.
    f.type(u"vtypeSeats"_s, u""_s, f.form());
    f.type(u"vtypeLuggage"_s, u"nhiều"_s, f.form());
    f.type(u"vtypeDoors"_s, u" 2 "_s, f.form());
    f.save();
    QTRY_COMPARE(f.sent("POST", kVehicleTypes).size(), 1);
    // Comparing the whole text pins the key order, the counts as bare numbers, the trimmed name,
    // and empty texts sent as "" instead of being left out.
    QCOMPARE(
        f.sent("POST", kVehicleTypes).at(0).bodyText(),
        uR"({"name":"Xe 45 chỗ","category":"","seats":4,"luggage":2,"doors":2,"transmission":"automatic","fuel_type":"gasoline","description":"","status":1})"_s);
    QTRY_VERIFY(!f.form());
    // The first GET filled the table; the second is the reload after the save.
    QTRY_COMPARE(f.sent("GET", kVehicleTypes).size(), 2);
}

// Counts stored as reals read back whole; values outside the vocabularies, absent counts and
// an absent status go as the form shows them.
void FleetRecordsTest::editedTypeSendsStoredValues()
{
    TypesFixture f;
    f.answer({testjson::parsed(
        R"({"id":9,"name":"Xe 16 chỗ","category":"Van","seats":16.0,"doors":"5","transmission":"cvt","fuel_type":"","description":"Ford Transit"})")});
    // An edit is posted to the list path followed by the record's id, here 9.
    f.server.on("POST", kVehicleTypes + u"/9"_s, Reply::ok());
    QTRY_VERIFY(f.table());
    // The table reads an absent status as inactive, while the form opened from the same record
    // starts with the box ticked. Saving without a change therefore sends status 1.
    QCOMPARE(f.table()->cellText(0, 5), u"Tạm dừng"_s);
    f.open(u"transportEditButton"_s);
    QCOMPARE(f.form()->windowTitle(), u"Sửa loại xe"_s);
    // The field shows the number as it was stored, "16.0"; it becomes the whole number 16 when the
    // body is built.
    QCOMPARE(f.line(u"vtypeSeats"_s)->text(), u"16.0"_s);
    QCOMPARE(f.line(u"vtypeLuggage"_s)->text(), u"2"_s);
    // An unknown code and an empty one part ways: "cvt" selects no entry and is sent back
    // unchanged, while the empty fuel type starts at the default entry and is sent as "gasoline".
    QCOMPARE(f.box(u"vtypeTransmission"_s)->currentIndex(), -1);
    QCOMPARE(f.box(u"vtypeFuel"_s)->currentText(), u"Xăng"_s);
    QVERIFY(f.one<QCheckBox>(u"vtypeActive"_s, f.form())->isChecked());
    f.save();
    QTRY_COMPARE(f.sent("POST", kVehicleTypes + u"/9"_s).size(), 1);
    QCOMPARE(
        f.sent("POST", kVehicleTypes + u"/9"_s).at(0).bodyText(),
        uR"({"name":"Xe 16 chỗ","category":"Van","seats":16,"luggage":2,"doors":5,"transmission":"cvt","fuel_type":"gasoline","description":"Ford Transit","status":1})"_s);
}

void FleetRecordsTest::typeChoicesAndRequiredName()
{
    TypesFixture f;
    // A stored status of 0 unticks the box, unlike the absent status in
    // editedTypeSendsStoredValues.
    f.answer({testjson::parsed(R"({"id":3,"name":"Xe 29 chỗ","transmission":"cvt","status":0})")});
    f.server.on("POST", kVehicleTypes + u"/3"_s, Reply::ok());
    QTRY_VERIFY(f.table());
    f.open(u"transportEditButton"_s);
    QVERIFY(!f.one<QCheckBox>(u"vtypeActive"_s, f.form())->isChecked());
    QComboBox *transmission = f.box(u"vtypeTransmission"_s);
    QCOMPARE(transmission->count(), 2);
    QCOMPARE(f.box(u"vtypeFuel"_s)->count(), 4);
    QCOMPARE(f.box(u"vtypeFuel"_s)->itemText(3), u"Hybrid"_s);
    // Picking an entry replaces the stored "cvt"; the body below must carry "manual".
    chooseText(transmission, u"vtypeTransmission"_s, u"Số sàn"_s);
    chooseText(f.box(u"vtypeFuel"_s), u"vtypeFuel"_s, u"Điện"_s);
    // A name of blanks counts as empty, so the save stops at the message and the form stays open
    // for a second try.
    f.type(u"vtypeName"_s, u"   "_s, f.form());
    f.save();
    QTRY_VERIFY(f.one(u"vtypeNameRequired"_s, f.form()));
    // Checked once the message is on screen, when the save click has been dealt with; before that,
    // an empty list would prove nothing.
    QVERIFY(f.sent("POST", kVehicleTypes + u"/3"_s).isEmpty());
    f.type(u"vtypeName"_s, u"Xe 29 chỗ"_s, f.form());
    f.save();
    QTRY_COMPARE(f.sent("POST", kVehicleTypes + u"/3"_s).size(), 1);
    const json::value body = f.sent("POST", kVehicleTypes + u"/3"_s).at(0).json.value();
    QCOMPARE(asStr(member(body, "transmission")), u"manual"_s);
    QCOMPARE(asStr(member(body, "fuel_type")), u"electric"_s);
    // Comparing with an optional holding 0 tells a status that was sent as 0 from one that is
    // missing.
    QCOMPARE(asInt(member(body, "status")), std::optional<qint64>(0));
}

void FleetRecordsTest::typesWithoutTheRight()
{
    // The right for drivers does not open vehicle types for editing, yet the table is still shown.
    TypesFixture f(QStringList{u"transport.drivers.manage"_s});
    f.answer({testjson::parsed(R"({"id":3,"name":"Xe 29 chỗ","status":1})")});
    QTRY_VERIFY(f.table());
    QVERIFY(!f.one(u"transportAddButton"_s));
    QVERIFY(!f.one(u"transportEditButton"_s));
    QVERIFY(!f.one(u"transportDeleteButton"_s));
    // Without the right the seventh column remains, with an empty cell.
    QCOMPARE(f.table()->cellText(0, 6), QString());
}

void FleetRecordsTest::deletesAType()
{
    TypesFixture f;
    f.answer({testjson::parsed(R"({"id":3,"name":"Xe 29 chỗ","status":1})")});
    f.server.on("POST", kVehicleTypes + u"/3/delete"_s, Reply::ok());
    QTRY_VERIFY(f.table());
    f.click(u"transportDeleteButton"_s);
    // The click alone sends no delete; the question has to be up before its texts can be read or
    // answered.
    QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    QCOMPARE(f.one<QLabel>(u"confirmTitle"_s, f.dialog(u"confirmDialog"_s))->text(),
             u"Xoá loại xe?"_s);
    QCOMPARE(f.one<QLabel>(u"confirmMessage"_s, f.dialog(u"confirmDialog"_s))->text(),
             u"Xe 29 chỗ"_s);
    f.confirm(true);
    // Deleting is a POST to the record's path with "/delete" appended, followed by a reload of the
    // list.
    QTRY_COMPARE(f.sent("POST", kVehicleTypes + u"/3/delete"_s).size(), 1);
    QTRY_COMPARE(f.sent("GET", kVehicleTypes).size(), 2);
}

// Rows hold seven cells in column order, from employee code to status, and the colour that belongs
// to the status code.
void FleetRecordsTest::driverCells_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QColor>("color");

    QTest::newRow("active")
        << QByteArray(
               R"({"id":1,"employee_code":"TX001","name":"Nguyễn Văn Tài","phone":"0905 123 456","email":"tai@x.vn","license_no":"79000123","license_class":"D","license_expiry":"2027-03-15","status":"active"})")
        << QStringList{u"TX001"_s, u"Nguyễn Văn Tài"_s, u"0905 123 456"_s, u"79000123"_s,
                       u"D"_s,     u"2027-03-15"_s,     u"Hoạt động"_s}
        << QColor(0xFF28A745);
    // The expiry is shown as stored, here with slashes, where the row above has an ISO date; it is
    // not parsed or reformatted.
    QTest::newRow("suspended is grey")
        << QByteArray(R"({"id":2,"name":"B","license_expiry":"15/03/2027","status":"suspended"})")
        << QStringList{QString(), u"B"_s,          QString(),    QString(),
                       QString(), u"15/03/2027"_s, u"Đình chỉ"_s}
        << QColor(0xFF6C757D);
    QTest::newRow("inactive") << QByteArray(R"({"id":3,"status":"inactive"})")
                              << QStringList{QString(), QString(), QString(),    QString(),
                                             QString(), QString(), u"Tạm dừng"_s}
                              << QColor(0xFF6C757D);
    // An unknown status shows its raw code and takes the same grey as the inactive ones.
    QTest::newRow("outside the vocabulary")
        << QByteArray(R"({"id":4,"status":"on_leave"})")
        << QStringList{QString(), QString(), QString(),    QString(),
                       QString(), QString(), u"on_leave"_s}
        << QColor(0xFF6C757D);
    // Codes are matched by case: "Active" gets neither the label nor the green of "active".
    QTest::newRow("capitalised is not active")
        << QByteArray(R"({"id":5,"status":"Active"})")
        << QStringList{QString(), QString(), QString(),  QString(),
                       QString(), QString(), u"Active"_s}
        << QColor(0xFF6C757D);
}

void FleetRecordsTest::driverCells()
{
    QFETCH(QByteArray, record);
    QFETCH(QStringList, cells);
    QFETCH(QColor, color);
    DriversFixture f;
    f.answer({testjson::parsed(record.constData())});
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->columns().size(), 8);
    QCOMPARE(f.table()->columns().at(1).flex, 2);
    for (int c = 0; c < cells.size(); ++c)
        QCOMPARE(f.table()->cellText(0, c), cells.at(c));
    // The colour function takes the stored code, not the label in the cell, so the code is read
    // from the record again.
    const QString status = asStr(member(testjson::parsed(record.constData()), "status"));
    QCOMPARE(transport::TransportDriversPage::_statusColor(status), color);
}

void FleetRecordsTest::newDriverSendsTexts()
{
    DriversFixture f;
    f.answer({});
    f.server.on("POST", kDrivers, Reply::ok());
    QTRY_VERIFY(f.table());
    f.open(u"transportAddButton"_s);
    QCOMPARE(f.form()->windowTitle(), u"Thêm tài xế"_s);
    QComboBox *status = f.box(u"driverStatus"_s);
    QCOMPARE(status->currentText(), u"Hoạt động"_s);
    QCOMPARE(status->count(), 3);
    QCOMPARE(status->itemText(2), u"Đình chỉ"_s);
    f.type(u"driverName"_s, u" Lê Minh Phúc "_s, f.form());
    f.type(u"driverLicenseClass"_s, u"E"_s, f.form());
    // An expiry of blanks is trimmed to "" and does not stop the save.
    f.type(u"driverLicenseExpiry"_s, u"  "_s, f.form());
    f.save();
    QTRY_COMPARE(f.sent("POST", kDrivers).size(), 1);
    QCOMPARE(
        f.sent("POST", kDrivers).at(0).bodyText(),
        uR"({"employee_code":"","name":"Lê Minh Phúc","phone":"","email":"","license_no":"","license_class":"E","license_expiry":"","status":"active"})"_s);
    QTRY_VERIFY(!f.form());
    QTRY_COMPARE(f.sent("GET", kDrivers).size(), 2);
}

// A stored state outside the vocabulary shows no entry and goes back unless another is picked;
// an empty one starts at "active".
void FleetRecordsTest::driverStatusOutsideTheVocabulary()
{
    DriversFixture f;
    // Two records, so that the index given to the edit button picks the row: 0 opens record 7 and
    // 1 opens record 8.
    f.answer(
        {testjson::parsed(
             R"({"id":7,"employee_code":"TX007","name":"Võ Đình Khang","license_expiry":"2026-8-5","status":"on_leave"})"),
         testjson::parsed(R"({"id":8,"name":"Huỳnh Tấn Phát","status":""})")});
    f.server.on("POST", kDrivers + u"/7"_s, Reply::ok());
    f.server.on("POST", kDrivers + u"/8"_s, Reply::ok());
    QTRY_VERIFY(f.table());
    f.open(u"transportEditButton"_s, 0);
    QCOMPARE(f.form()->windowTitle(), u"Sửa tài xế"_s);
    QCOMPARE(f.box(u"driverStatus"_s)->currentIndex(), -1);
    f.save();
    QTRY_COMPARE(f.sent("POST", kDrivers + u"/7"_s).size(), 1);
    const json::value kept = f.sent("POST", kDrivers + u"/7"_s).at(0).json.value();
    QCOMPARE(asStr(member(kept, "status")), u"on_leave"_s);
    // The date has no leading zeros, so any reformatting on the way through the form would show up
    // here as a changed text.
    QCOMPARE(asStr(member(kept, "license_expiry")), u"2026-8-5"_s);
    QCOMPARE(asStr(member(kept, "employee_code")), u"TX007"_s);
    QTRY_VERIFY(!f.form());

    // The save reloads the list. The second edit waits for that request and for an edit button to
    // be there again before it clicks.
    QTRY_COMPARE(f.sent("GET", kDrivers).size(), 2);
    QTRY_VERIFY(f.one(u"transportEditButton"_s));
    f.open(u"transportEditButton"_s, 1);
    QCOMPARE(f.box(u"driverStatus"_s)->currentText(), u"Hoạt động"_s);
    chooseText(f.box(u"driverStatus"_s), u"driverStatus"_s, u"Đình chỉ"_s);
    f.save();
    QTRY_COMPARE(f.sent("POST", kDrivers + u"/8"_s).size(), 1);
    QCOMPARE(asStr(member(f.sent("POST", kDrivers + u"/8"_s).at(0).json.value(), "status")),
             u"suspended"_s);
}

void FleetRecordsTest::driverFailedSaveKeepsTheForm()
{
    DriversFixture f;
    f.answer({});
    // A held answer stays back until release() is called, which leaves time to look at the form
    // while the save is under way.
    f.server.on("POST", kDrivers, Reply::fail(u"Mã NV đã tồn tại."_s).held());
    QTRY_VERIFY(f.table());
    f.open(u"transportAddButton"_s);
    f.type(u"driverCode"_s, u"TX001"_s, f.form());
    f.type(u"driverName"_s, u"Nguyễn Văn Tài"_s, f.form());
    f.save();
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    // Save is disabled while the request is pending, so a second click cannot post the same driver
    // twice.
    QVERIFY(!f.one(u"driverFormSave"_s, f.form())->isEnabled());
    f.server.release();
    QTRY_VERIFY(f.one(u"driverFormError"_s, f.form()));
    QCOMPARE(f.one<QLabel>(u"driverFormError"_s, f.form())->text(), u"Mã NV đã tồn tại."_s);
    // After the failure the button works again and the typed code is kept, so the user can correct
    // the entry and retry.
    QVERIFY(f.one(u"driverFormSave"_s, f.form())->isEnabled());
    QCOMPARE(f.line(u"driverCode"_s)->text(), u"TX001"_s);
    // What was typed is still there: "Hủy" asks before it drops it.
    f.click(u"driverFormCancel"_s, 0, f.form());
    f.confirm(true);
    QTRY_VERIFY(!f.form());
    // Just the first load: neither the failed save nor the dropped form fetches the list again.
    QCOMPARE(f.sent("GET", kDrivers).size(), 1);
}

// The generated moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(FleetRecordsTest)
#include "fleet_records_test.moc"
