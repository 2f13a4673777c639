// The locations and customers pages: the grey line under the name, the kind codes and labels,
// the bodies of new and edited records, coordinates sent as typed, and the company name that
// is kept and sent while hidden.

#include "record_page_fixture.h"

#include "modules/transport/masterdata/customers_page.h"
#include "modules/transport/masterdata/locations_page.h"
#include "support/json_text.h"

#include <QCheckBox>
#include <QComboBox>

using namespace Qt::StringLiterals;
using namespace transporttest;

namespace {

// Canned records are served to a page, and the tests then read its table or open its form, change
// fields and compare what is posted. Each test has its own fixture, so answers and recorded
// requests are not shared. A form is opened only after the table has appeared, and answers to
// saves are registered before the save. The two pages treat unknown type codes differently in the
// table, but both forms send such a code back untouched. Blanks around typed text survive in the
// field and are trimmed in the body.
const QString kLocations = u"/api/v1/transport/locations"_s;
const QString kCustomers = u"/api/v1/transport/customers"_s;

struct LocationsFixture : RecordPageFixture<transport::TransportLocationsPage> {
    LocationsFixture() : RecordPageFixture(u"locationForm"_s, {u"transport.locations.manage"_s}) {}
    // The page's list answer, with the array under "locations". The base function has the same
    // name and is hidden by this one, hence the qualified call.
    void answer(json::array records)
    {
        RecordPageFixture::answer(kLocations, "locations", std::move(records));
    }
};

struct CustomersFixture : RecordPageFixture<transport::TransportCustomersPage> {
    CustomersFixture() : RecordPageFixture(u"customerForm"_s, {u"transport.customers.manage"_s}) {}
    void answer(json::array records)
    {
        RecordPageFixture::answer(kCustomers, "customers", std::move(records));
    }
    // Looks for the field inside the open form. Tests that switch the customer type wait on this
    // with QTRY_VERIFY before they go on.
    bool companyShown() const { return one(u"customerCompany"_s, form()) != nullptr; }
};

} // namespace

// Slots ending in _data supply the rows for the slot of the same name without the ending.
class PlacesCustomersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void locationCells_data();
    void locationCells();
    void newLocationBody();
    void editedLocationSendsCoordinatesAsTyped();
    void locationTypeOutsideTheCodes();

    void customerCells_data();
    void customerCells();
    void newCustomerBody();
    void hiddenCompanyNameIsStillSent();
    void customerKindOutsideTheCodes();
};

// "name" is the whole text of the first cell, which joins name and address with a comma; "second"
// is the grey line alone, which is the address.
void PlacesCustomersTest::locationCells_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("badge");

    QTest::newRow("with address")
        << QByteArray(
               R"({"id":1,"name":"Sân bay Đà Nẵng","type":"airport","address":"Duy Tân, Hải Châu","city":"Đà Nẵng","country":"Việt Nam","status":1})")
        << u"Sân bay Đà Nẵng, Duy Tân, Hải Châu"_s << u"Duy Tân, Hải Châu"_s << u"airport"_s
        << u"Hoạt động"_s;
    // An empty address leaves the name without a trailing comma and no second line. The absent
    // status counts as inactive.
    QTest::newRow("empty address, name alone")
        << QByteArray(R"({"id":2,"name":"Phố cổ Hội An","type":"attraction","address":""})")
        << u"Phố cổ Hội An"_s << QString() << u"attraction"_s << u"Tạm dừng"_s;
    // Location types have no labels: the code is the cell text, whether or not it is one of the
    // seven in the form. The text "1" is an active status.
    QTest::newRow("no address, code outside the seven")
        << QByteArray(R"({"id":3,"name":"Bến phà","type":"ferry","status":"1"})") << u"Bến phà"_s
        << QString() << u"ferry"_s << u"Hoạt động"_s;
    // Tags in stored text must come through as characters, both in the joined cell text and in the
    // second line.
    QTest::newRow("markup stays text")
        << QByteArray(R"({"id":4,"name":"<b>KS</b>","address":"<i>1 Lê Lợi</i>"})")
        << u"<b>KS</b>, <i>1 Lê Lợi</i>"_s << u"<i>1 Lê Lợi</i>"_s << QString() << u"Tạm dừng"_s;
}

void PlacesCustomersTest::locationCells()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, name);
    QFETCH(QString, second);
    QFETCH(QString, type);
    QFETCH(QString, badge);
    LocationsFixture f;
    f.answer({testjson::parsed(record.constData())});
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->columns().size(), 6);
    QCOMPARE(f.table()->cellText(0, 0), name);
    QCOMPARE(f.secondLine(0), second);
    QCOMPARE(f.table()->cellText(0, 1), type);
    QCOMPARE(f.table()->cellText(0, 4), badge);
    // QLabel's default format guesses, and would render "<b>KS</b>" as bold text. Each label in
    // the cell therefore has to be set to plain text.
    if (QWidget *cell = f.table()->cellWidget(0, 0))
        for (QLabel *l : cell->findChildren<QLabel *>())
            QCOMPARE(l->textFormat(), Qt::PlainText);
}

void PlacesCustomersTest::newLocationBody()
{
    LocationsFixture f;
    f.answer({});
    f.server.on("POST", kLocations, Reply::ok());
    QTRY_VERIFY(f.table());
    f.open(u"transportAddButton"_s);
    QCOMPARE(f.form()->windowTitle(), u"Thêm địa điểm"_s);
    QComboBox *type = f.box(u"locationType"_s);
    // A new location starts at "address", although "airport" is the first entry in the list, so
    // the default is not simply index 0.
    QCOMPARE(type->currentText(), u"address"_s);
    QCOMPARE(type->count(), 7);
    QCOMPARE(type->itemText(0), u"airport"_s);
    QCOMPARE(type->itemText(6), u"custom"_s);
    QVERIFY(f.one<QCheckBox>(u"locationActive"_s, f.form())->isChecked());
    f.type(u"locationName"_s, u" Ga Sài Gòn "_s, f.form());
    f.save();
    QTRY_COMPARE(f.sent("POST", kLocations).size(), 1);
    // Coordinates are sent as text, "" when empty, while status is a number. The whole-text
    // comparison also fixes the key order, with type ahead of name.
    QCOMPARE(
        f.sent("POST", kLocations).at(0).bodyText(),
        uR"({"type":"address","name":"Ga Sài Gòn","address":"","country":"","city":"","district":"","latitude":"","longitude":"","description":"","status":1})"_s);
    QTRY_VERIFY(!f.form());
    QTRY_COMPARE(f.sent("GET", kLocations).size(), 2);
}

void PlacesCustomersTest::editedLocationSendsCoordinatesAsTyped()
{
    LocationsFixture f;
    // The record mixes an empty type, coordinates stored as numbers and a status that is no
    // number, to see what the form makes of each.
    f.answer({testjson::parsed(
        R"({"id":5,"name":"Sân bay Tân Sơn Nhất","type":"","address":"Trường Sơn","city":"TP. HCM","district":"Tân Bình","country":"Việt Nam","latitude":10.8188,"longitude":106.0,"description":"Ga quốc tế","status":"x"})")});
    f.server.on("POST", kLocations + u"/5"_s, Reply::ok());
    QTRY_VERIFY(f.table());
    f.open(u"transportEditButton"_s);
    QCOMPARE(f.form()->windowTitle(), u"Sửa địa điểm"_s);
    QCOMPARE(f.box(u"locationType"_s)->currentText(), u"address"_s);
    QCOMPARE(f.line(u"locationLat"_s)->text(), u"10.8188"_s);
    // The stored 106.0 keeps its decimal place in the field, and is sent as the text "106.0"
    // though nobody touched it.
    QCOMPARE(f.line(u"locationLng"_s)->text(), u"106.0"_s);
    // The unreadable status "x" opens with the box ticked, so the save sends status 1.
    QVERIFY(f.one<QCheckBox>(u"locationActive"_s, f.form())->isChecked());
    // The decimal comma is kept: " 10,8188 " loses its blanks and goes out as "10,8188", with no
    // conversion to a number.
    f.type(u"locationLat"_s, u" 10,8188 "_s, f.form());
    chooseText(f.box(u"locationType"_s), u"locationType"_s, u"airport"_s);
    f.save();
    QTRY_COMPARE(f.sent("POST", kLocations + u"/5"_s).size(), 1);
    QCOMPARE(
        f.sent("POST", kLocations + u"/5"_s).at(0).bodyText(),
        uR"({"type":"airport","name":"Sân bay Tân Sơn Nhất","address":"Trường Sơn","country":"Việt Nam","city":"TP. HCM","district":"Tân Bình","latitude":"10,8188","longitude":"106.0","description":"Ga quốc tế","status":1})"_s);
}

void PlacesCustomersTest::locationTypeOutsideTheCodes()
{
    LocationsFixture f;
    f.answer({testjson::parsed(R"({"id":6,"name":"Bến phà","type":"ferry","status":0})")});
    f.server.on("POST", kLocations + u"/6"_s, Reply::ok());
    QTRY_VERIFY(f.table());
    f.open(u"transportEditButton"_s);
    // "ferry" is not among the entries, so none is selected. Saving without a choice must return
    // the stored code, not the default "address".
    QCOMPARE(f.box(u"locationType"_s)->currentIndex(), -1);
    QVERIFY(!f.one<QCheckBox>(u"locationActive"_s, f.form())->isChecked());
    f.save();
    QTRY_COMPARE(f.sent("POST", kLocations + u"/6"_s).size(), 1);
    QCOMPARE(asStr(member(f.sentBody(kLocations + u"/6"_s), "type")), u"ferry"_s);
    // A stored 0 unticks the box and returns as the number 0; the optional makes a missing status
    // fail the comparison.
    QCOMPARE(asInt(member(f.sentBody(kLocations + u"/6"_s), "status")), std::optional<qint64>(0));
}

// "second" is the company name under the customer's name, and "kind" is the label of the type
// column.
void PlacesCustomersTest::customerCells_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("kind");

    QTest::newRow("company")
        << QByteArray(
               R"({"id":7,"type":"company","name":"Lê Thị Hồng","company_name":"Công ty TNHH Du lịch Biển Xanh","phone":"0236 3888 999","email":"a@b.vn","country":"Việt Nam","status":1})")
        << u"Công ty TNHH Du lịch Biển Xanh"_s << u"Công ty"_s;
    QTest::newRow("individual") << QByteArray(R"({"id":1,"type":"individual","name":"Minh"})")
                                << QString() << u"Cá nhân"_s;
    QTest::newRow("empty type") << QByteArray(R"({"id":2,"type":"","name":"Hà"})") << QString()
                                << u"Cá nhân"_s;
    // The table shows the company name whenever there is one, whatever the type; the form ties it
    // to the company type.
    QTest::newRow("absent type, company name shown anyway")
        << QByteArray(R"({"id":3,"name":"Huy","company_name":"Sao Mai"})") << u"Sao Mai"_s
        << u"Cá nhân"_s;
    // Here the table maps a code it does not know to the label for individuals, unlike the
    // locations table, which shows the raw code.
    QTest::newRow("other kind") << QByteArray(R"({"id":4,"type":"agency","name":"Lan"})")
                                << QString() << u"Cá nhân"_s;
}

void PlacesCustomersTest::customerCells()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, second);
    QFETCH(QString, kind);
    CustomersFixture f;
    f.answer({testjson::parsed(record.constData())});
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->columns().size(), 7);
    QCOMPARE(f.secondLine(0), second);
    QCOMPARE(f.table()->cellText(0, 1), kind);
    // The expected phone, email and country are read from the record itself, so the data rows need
    // no columns for them.
    const json::value r = testjson::parsed(record.constData());
    QCOMPARE(f.table()->cellText(0, 2), asStr(member(r, "phone")));
    QCOMPARE(f.table()->cellText(0, 3), asStr(member(r, "email")));
    QCOMPARE(f.table()->cellText(0, 4), asStr(member(r, "country")));
}

void PlacesCustomersTest::newCustomerBody()
{
    CustomersFixture f;
    f.answer({});
    f.server.on("POST", kCustomers, Reply::ok());
    QTRY_VERIFY(f.table());
    f.open(u"transportAddButton"_s);
    QCOMPARE(f.form()->windowTitle(), u"Thêm khách hàng"_s);
    QCOMPARE(f.box(u"customerType"_s)->currentText(), u"Cá nhân"_s);
    // The default type is the individual, so the company field is not on display, yet the body
    // below still carries "company_name" as "".
    QVERIFY(!f.companyShown());
    QVERIFY(f.one<QCheckBox>(u"customerActive"_s, f.form())->isChecked());
    f.type(u"customerName"_s, u"Anna Müller"_s, f.form());
    f.save();
    QTRY_COMPARE(f.sent("POST", kCustomers).size(), 1);
    QCOMPARE(
        f.sent("POST", kCustomers).at(0).bodyText(),
        uR"({"type":"individual","name":"Anna Müller","email":"","phone":"","company_name":"","country":"","address":"","notes":"","status":1})"_s);
    QTRY_VERIFY(!f.form());
    QTRY_COMPARE(f.sent("GET", kCustomers).size(), 2);
}

void PlacesCustomersTest::hiddenCompanyNameIsStillSent()
{
    CustomersFixture f;
    f.answer({testjson::parsed(
        R"({"id":7,"type":"company","name":"Lê Thị Hồng","company_name":"Biển Xanh","email":"x@y.vn","phone":"0236","country":"VN","address":"88 Võ Nguyên Giáp","notes":"HĐ 2026","status":1})")});
    f.server.on("POST", kCustomers + u"/7"_s, Reply::ok());
    QTRY_VERIFY(f.table());
    f.open(u"transportEditButton"_s);
    QCOMPARE(f.form()->windowTitle(), u"Sửa khách hàng"_s);
    QVERIFY(f.companyShown());
    // Typed with blanks at both ends, so that the later checks can tell the text kept in the field
    // from the trimmed text in the body.
    f.type(u"customerCompany"_s, u" Công ty TNHH Du lịch Biển Xanh "_s, f.form());
    chooseText(f.box(u"customerType"_s), u"customerType"_s, u"Cá nhân"_s);
    QTRY_VERIFY(!f.companyShown());
    chooseText(f.box(u"customerType"_s), u"customerType"_s, u"Công ty"_s);
    QTRY_VERIFY(f.companyShown());
    // Hiding the field and showing it again has neither cleared nor trimmed it.
    QCOMPARE(f.line(u"customerCompany"_s)->text(), u" Công ty TNHH Du lịch Biển Xanh "_s);
    // Hidden once more, so that the save happens while the field is out of sight; the body must
    // hold the newly typed name, not the stored "Biển Xanh".
    chooseText(f.box(u"customerType"_s), u"customerType"_s, u"Cá nhân"_s);
    QTRY_VERIFY(!f.companyShown());
    f.save();
    QTRY_COMPARE(f.sent("POST", kCustomers + u"/7"_s).size(), 1);
    QCOMPARE(
        f.sent("POST", kCustomers + u"/7"_s).at(0).bodyText(),
        uR"({"type":"individual","name":"Lê Thị Hồng","email":"x@y.vn","phone":"0236","company_name":"Công ty TNHH Du lịch Biển Xanh","country":"VN","address":"88 Võ Nguyên Giáp","notes":"HĐ 2026","status":1})"_s);
}

void PlacesCustomersTest::customerKindOutsideTheCodes()
{
    CustomersFixture f;
    // The first record has a type outside the two entries and the second has none at all; the edit
    // buttons 0 and 1 open them in turn.
    f.answer(
        {testjson::parsed(R"({"id":4,"type":"agency","name":"Lan","company_name":"Đại lý Lan"})"),
         testjson::parsed(R"({"id":5,"name":"Huy"})")});
    f.server.on("POST", kCustomers + u"/4"_s, Reply::ok());
    QTRY_VERIFY(f.table());
    f.open(u"transportEditButton"_s, 0);
    QCOMPARE(f.box(u"customerType"_s)->currentIndex(), -1);
    // An unknown type does not count as a company, so the field is hidden, but the stored company
    // name is still part of the body.
    QVERIFY(!f.companyShown());
    f.save();
    QTRY_COMPARE(f.sent("POST", kCustomers + u"/4"_s).size(), 1);
    QCOMPARE(asStr(member(f.sentBody(kCustomers + u"/4"_s), "type")), u"agency"_s);
    QCOMPARE(asStr(member(f.sentBody(kCustomers + u"/4"_s), "company_name")), u"Đại lý Lan"_s);
    QTRY_VERIFY(!f.form());
    // The list is loaded again after the save. The next click waits for that and for an edit
    // button to exist.
    QTRY_COMPARE(f.sent("GET", kCustomers).size(), 2);
    QTRY_VERIFY(f.one(u"transportEditButton"_s));
    f.open(u"transportEditButton"_s, 1);
    // An absent type starts at the default entry, whereas "agency" above selected nothing.
    QCOMPARE(f.box(u"customerType"_s)->currentText(), u"Cá nhân"_s);
}

// The moc output is included after this line because the test class with Q_OBJECT is declared in a
// source file.
QTEST_MAIN(PlacesCustomersTest)
#include "places_customers_test.moc"
