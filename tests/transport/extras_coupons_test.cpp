// The extras and coupons pages: their cells, the choices of their drop-downs (from the answer,
// built in, before the first answer, a stored value outside them), the amounts read as money,
// the bodies they send and the rights.

#include "keyed_page.h"
#include "record_page_fixture.h"

#include "modules/transport/extras/coupons_page.h"
#include "modules/transport/extras/extras_page.h"
#include "support/json_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

using namespace Qt::StringLiterals;
using namespace transporttest;

namespace {

// Lists are read from and new records posted to these addresses; an edit goes to the same address
// with the record's id added, such as /4.
const QString kExtras = u"/api/v1/transport/extras"_s;
const QString kCoupons = u"/api/v1/transport/coupons"_s;

// A box that was not found gives an empty list, so the caller's comparison fails with readable
// texts instead of dereferencing null.
QStringList boxItems(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; box && i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// The answer's extra members, parsed from `more` ("{}" for none).
json::object answerMembers(const QByteArray &more)
{
    return testjson::parsed(more.constData()).as_object();
}

// Holds the pricing right by default, which the tests that add or edit need to get their buttons.
// A test of missing rights passes its own list.
struct ExtrasFixture : RecordPageFixture<transport::TransportExtrasPage> {
    explicit ExtrasFixture(QStringList rights = {u"transport.pricing.manage"_s})
        : RecordPageFixture(u"extraForm"_s, std::move(rights))
    {
    }
    // This name hides the base's answer, hence the qualified call. It fixes the address and the
    // name of the list, so a test gives just the rows and the members that stand beside them, such
    // as "types".
    void answer(json::array extras, json::object more = {})
    {
        RecordPageFixture::answer(kExtras, "extras", std::move(extras), std::move(more));
    }
};

// Same arrangement as ExtrasFixture, with one more argument: the page key that the coupons page's
// constructor takes besides the context and the repository.
struct CouponsFixture : RecordPageFixture<Keyed<transport::TransportCouponsPage>> {
    explicit CouponsFixture(QStringList rights = {u"transport.pricing.manage"_s})
        : RecordPageFixture(u"couponForm"_s, std::move(rights), u"admin/transport/coupons"_s)
    {
    }
    void answer(json::array coupons, json::object more = {})
    {
        RecordPageFixture::answer(kCoupons, "coupons", std::move(coupons), std::move(more));
    }
};

} // namespace

class ExtrasCouponsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void extraCells();
    // Qt Test pairs a function with the one of the same name ending in _data and runs it once per
    // row, so both names must change together.
    void extraChoices_data();
    void extraChoices();
    void extraFormBeforeTheFirstAnswer();
    void storedExtraOutsideTheChoicesGoesBackUnchanged();
    void extraPriceReadAsMoney_data();
    void extraPriceReadAsMoney();
    void extrasWithoutTheRight();

    void couponValue_data();
    void couponValue();
    void couponUses_data();
    void couponUses();
    void couponCells();
    void couponChoices_data();
    void couponChoices();
    void untouchedNewCouponBody();
    void editedCouponKeepsItsStoredTypeAndValue();
    void couponValueTyped_data();
    void couponValueTyped();
    void couponWithoutAUsableIdIsNotEditable();
};

// The first extra is complete and the second lacks most members. A price of 50000.4 is rounded to
// 50.000 and "abc" counts as 0; a missing type or method leaves its cell blank. The status "1",
// given as text, reads as active, and a missing one as paused.
void ExtrasCouponsTest::extraCells()
{
    ExtrasFixture f;
    f.answer(
        {testjson::parsed(
             R"({"id":1,"name":"Ghế trẻ em","type":"per_item","price":50000.4,"pricing_method":"FIXED","status":"1"})"),
         testjson::parsed(R"({"id":2,"name":"Nước suối","price":"abc"})")});
    QTRY_VERIFY(f.table());
    // Five of the six columns are compared below; the last one is looked at in
    // extrasWithoutTheRight.
    QCOMPARE(f.table()->columns().size(), 6);
    QCOMPARE(f.table()->columns().at(0).flex, 2);
    const QStringList first{u"Ghế trẻ em"_s, u"per_item"_s, u"50.000"_s, u"FIXED"_s,
                            u"Hoạt động"_s};
    const QStringList second{u"Nước suối"_s, QString(), u"0"_s, QString(), u"Tạm dừng"_s};
    // The bound comes from `first` alone, so both lists must keep the same length.
    for (int c = 0; c < first.size(); ++c) {
        QCOMPARE(f.table()->cellText(0, c), first.at(c));
        QCOMPARE(f.table()->cellText(1, c), second.at(c));
    }
}

// An absent list, an empty one and a member that is no list at all lead to the same single
// built-in choice. In a real list the entries are turned into text, so the number 3 is offered as
// "3".
void ExtrasCouponsTest::extraChoices_data()
{
    QTest::addColumn<QByteArray>("more");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QStringList>("methods");

    QTest::newRow("no lists") << QByteArray("{}") << QStringList{u"flat"_s}
                              << QStringList{u"FIXED"_s};
    QTest::newRow("empty lists") << QByteArray(R"({"types":[],"methods":[]})")
                                 << QStringList{u"flat"_s} << QStringList{u"FIXED"_s};
    QTest::newRow("not lists") << QByteArray(R"({"types":"flat","methods":{"a":1}})")
                               << QStringList{u"flat"_s} << QStringList{u"FIXED"_s};
    // The new extra's "flat" is not offered: it shows as an entry of its own, as it is saved.
    QTest::newRow("lists of texts")
        << QByteArray(R"({"types":["per_item",3],"methods":["FIXED","PER_HOUR"]})")
        << QStringList{u"per_item"_s, u"3"_s, u"flat"_s} << QStringList{u"FIXED"_s, u"PER_HOUR"_s};
}

// Opens the add form on an empty list, checks its choices and starting values, then saves twice:
// once without a name, once with one.
void ExtrasCouponsTest::extraChoices()
{
    QFETCH(QByteArray, more);
    QFETCH(QStringList, types);
    QFETCH(QStringList, methods);
    ExtrasFixture f;
    f.answer({}, answerMembers(more));
    f.server.on("POST", kExtras, Reply::ok());
    QTRY_VERIFY(f.table());
    f.open(u"transportAddButton"_s);
    QCOMPARE(f.form()->windowTitle(), u"Thêm dịch vụ"_s);
    QCOMPARE(boxItems(f.box(u"extraType"_s)), types);
    QCOMPARE(boxItems(f.box(u"extraMethod"_s)), methods);
    QCOMPARE(f.box(u"extraType"_s)->currentText(), u"flat"_s);
    QCOMPARE(f.box(u"extraMethod"_s)->currentText(), u"FIXED"_s);
    QCOMPARE(f.line(u"extraPrice"_s)->text(), u"0"_s);
    QVERIFY(f.one<QCheckBox>(u"extraActive"_s, f.form())->isChecked());
    // The name is still blank, so the form must refuse this save and show its notice. The single
    // POST counted further down also shows that nothing was sent here.
    f.save();
    QTRY_VERIFY(f.one(u"extraNameRequired"_s, f.form()));
    f.type(u"extraName"_s, u" Biển đón tên "_s, f.form());
    f.save();
    QTRY_COMPARE(f.sent("POST", kExtras).size(), 1);
    // The whole text is compared, so member order and number spelling count. The name has lost its
    // outer blanks, and the price a new form starts with goes out as 0.0 rather than 0.
    QCOMPARE(
        f.sent("POST", kExtras).at(0).bodyText(),
        uR"({"name":"Biển đón tên","type":"flat","price":0.0,"pricing_method":"FIXED","status":1})"_s);
    // A successful save closes the form and loads the list again, which makes the second GET.
    QTRY_VERIFY(!f.form());
    QTRY_COMPARE(f.sent("GET", kExtras).size(), 2);
}

void ExtrasCouponsTest::extraFormBeforeTheFirstAnswer()
{
    ExtrasFixture f;
    // The reply is held back, so the page stays in its loading state. It carries "per_item" on
    // purpose: if that showed up in the box, the choices would have come from the answer and not
    // from the built-in ones.
    f.server.on("GET", kExtras,
                Reply::ok(answerMembers(R"({"extras":[],"types":["per_item"]})")).never());
    QTRY_VERIFY(f.one(u"transportAddButton"_s));
    QVERIFY(f.spinnerShown());
    f.open(u"transportAddButton"_s);
    QCOMPARE(boxItems(f.box(u"extraType"_s)), QStringList{u"flat"_s});
    QCOMPARE(boxItems(f.box(u"extraMethod"_s)), QStringList{u"FIXED"_s});
}

// A stored type and method outside the choices show as they are and go back unchanged; a
// chosen one replaces them.
void ExtrasCouponsTest::storedExtraOutsideTheChoicesGoesBackUnchanged()
{
    ExtrasFixture f;
    f.answer(
        {testjson::parsed(
            R"({"id":4,"name":"Chờ thêm giờ","type":"hourly","price":120000,"pricing_method":"PER_KM","status":0})")},
        answerMembers(R"({"types":["flat","per_item"],"methods":["FIXED","PER_HOUR"]})"));
    f.server.on("POST", kExtras + u"/4"_s, Reply::ok());
    QTRY_VERIFY(f.table());
    f.open(u"transportEditButton"_s);
    QCOMPARE(f.form()->windowTitle(), u"Sửa dịch vụ"_s);
    QCOMPARE(f.box(u"extraType"_s)->currentText(), u"hourly"_s);
    // The stored "hourly" is added after the offered types, which keep their order.
    QCOMPARE(boxItems(f.box(u"extraType"_s)), (QStringList{u"flat"_s, u"per_item"_s, u"hourly"_s}));
    QCOMPARE(f.box(u"extraMethod"_s)->currentText(), u"PER_KM"_s);
    QVERIFY(!f.one<QCheckBox>(u"extraActive"_s, f.form())->isChecked());
    f.save();
    QTRY_COMPARE(f.sent("POST", kExtras + u"/4"_s).size(), 1);
    // The price field was not touched, so 120000 goes back as the integer it was, without the .0
    // that a typed amount gets.
    QCOMPARE(
        f.sent("POST", kExtras + u"/4"_s).at(0).bodyText(),
        uR"({"name":"Chờ thêm giờ","type":"hourly","price":120000,"pricing_method":"PER_KM","status":0})"_s);
    QTRY_VERIFY(!f.form());

    // The first save may have rebuilt the rows, so the button is waited for again before the form
    // is opened a second time.
    QTRY_VERIFY(f.one(u"transportEditButton"_s));
    f.open(u"transportEditButton"_s);
    chooseText(f.box(u"extraMethod"_s), u"extraMethod"_s, u"PER_HOUR"_s);
    chooseText(f.box(u"extraType"_s), u"extraType"_s, u"per_item"_s);
    f.save();
    QTRY_COMPARE(f.sent("POST", kExtras + u"/4"_s).size(), 2);
    // Index 1 is the second save; the first one, with the stored values, is still in the record.
    const json::value body = f.sent("POST", kExtras + u"/4"_s).at(1).json.value();
    QCOMPARE(asStr(member(body, "type")), u"per_item"_s);
    QCOMPARE(asStr(member(body, "pricing_method")), u"PER_HOUR"_s);
}

// A separator is read by what follows it: the comma in "50,000" groups thousands, while the one in
// "1,5" starts a fraction. The two dots of "1.500.000" group, and the single dot in "50000.4" is a
// decimal point. Text without a number gives 0. The null QString in the first row means that
// nothing is typed.
void ExtrasCouponsTest::extraPriceReadAsMoney_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");

    QTest::newRow("untouched goes as loaded") << QString() << u"50000"_s;
    QTest::newRow("grouped with commas") << u"50,000"_s << u"50000.0"_s;
    QTest::newRow("grouped with dots") << u"1.500.000"_s << u"1500000.0"_s;
    QTest::newRow("decimal comma") << u"1,5"_s << u"1.5"_s;
    QTest::newRow("fraction kept") << u" 50000.4 "_s << u"50000.4"_s;
    QTest::newRow("letters") << u"abc"_s << u"0.0"_s;
    QTest::newRow("blank") << u" "_s << u"0.0"_s;
}

void ExtrasCouponsTest::extraPriceReadAsMoney()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    ExtrasFixture f;
    f.answer({testjson::parsed(R"({"id":2,"name":"Biển đón tên","price":50000,"status":1})")});
    f.server.on("POST", kExtras + u"/2"_s, Reply::ok());
    QTRY_VERIFY(f.table());
    f.open(u"transportEditButton"_s);
    // The field holds the plain number, without the grouping dots that the table cell shows.
    QCOMPARE(f.line(u"extraPrice"_s)->text(), u"50000"_s);
    // isNull and not isEmpty: a null text leaves the field as loaded, whereas an empty one would
    // still be typed into it.
    if (!typed.isNull())
        f.type(u"extraPrice"_s, typed, f.form());
    f.save();
    QTRY_COMPARE(f.sent("POST", kExtras + u"/2"_s).size(), 1);
    // Compares the JSON spelling and not the numeric value, so that an untouched 50000 can be told
    // from a typed amount sent as 50000.0.
    QCOMPARE(testjson::text(member(f.sentBody(kExtras + u"/2"_s), "price")), sent);
}

void ExtrasCouponsTest::extrasWithoutTheRight()
{
    // A right from another area, so the user is not without rights but lacks the one for pricing.
    ExtrasFixture f(QStringList{u"transport.cms.manage"_s});
    f.answer({testjson::parsed(R"({"id":2,"name":"Biển đón tên","status":1})")});
    QTRY_VERIFY(f.table());
    // The table is already there, so the buttons are missing because of the right and not because
    // the page is still loading.
    QVERIFY(!f.one(u"transportAddButton"_s));
    QVERIFY(!f.one(u"transportEditButton"_s));
    QVERIFY(!f.one(u"transportDeleteButton"_s));
    QCOMPARE(f.table()->cellText(0, 5), QString());
}

void ExtrasCouponsTest::couponValue_data()
{
    QTest::addColumn<QByteArray>("coupon");
    QTest::addColumn<QString>("shown");

    QTest::newRow("percent whole")
        << QByteArray(R"({"discount_type":"percent","discount_value":10})") << u"10%"_s;
    QTest::newRow("percent fraction")
        << QByteArray(R"({"discount_type":"percent","discount_value":12.5})") << u"12.5%"_s;
    QTest::newRow("percent .0") << QByteArray(
                                       R"({"discount_type":"percent","discount_value":10.0})")
                                << u"10.0%"_s;
    QTest::newRow("percent as text")
        << QByteArray(R"({"discount_type":"percent","discount_value":"15"})") << u"15%"_s;
    QTest::newRow("percent without value")
        << QByteArray(R"({"discount_type":"percent"})") << u"%"_s;
    QTest::newRow("fixed rounds half up")
        << QByteArray(R"({"discount_type":"fixed","discount_value":150000.5})") << u"150.001"_s;
    QTest::newRow("fixed rounds down")
        << QByteArray(R"({"discount_type":"fixed","discount_value":150000.4})") << u"150.000"_s;
    QTest::newRow("negative rounds away from zero")
        << QByteArray(R"({"discount_type":"fixed","discount_value":-2.5})") << u"-3"_s;
    QTest::newRow("fixed without value") << QByteArray(R"({"discount_type":"fixed"})") << u"0"_s;
    QTest::newRow("no type is money") << QByteArray(R"({"discount_value":"50000"})") << u"50.000"_s;
    QTest::newRow("Percent is not percent")
        << QByteArray(R"({"discount_type":"Percent","discount_value":10})") << u"10"_s;
}

void ExtrasCouponsTest::couponValue()
{
    QFETCH(QByteArray, coupon);
    QFETCH(QString, shown);
    // _value needs no page object, so the rows are checked without a window or a server.
    QCOMPARE(
        transport::TransportCouponsPage::_value(testjson::parsed(coupon.constData()).as_object()),
        shown);
}

// A limit that is missing, null or an empty text shows as ∞, but 0 is a real limit and gives 0/0.
// A missing count is left blank instead of being shown as 0.
void ExtrasCouponsTest::couponUses_data()
{
    QTest::addColumn<QByteArray>("coupon");
    QTest::addColumn<QString>("shown");

    QTest::newRow("with a limit") << QByteArray(R"({"used_count":137,"usage_limit":500})")
                                  << u"137/500"_s;
    QTest::newRow("null limit") << QByteArray(R"({"used_count":842,"usage_limit":null})")
                                << u"842/∞"_s;
    QTest::newRow("empty limit") << QByteArray(R"({"used_count":3,"usage_limit":""})") << u"3/∞"_s;
    QTest::newRow("no count") << QByteArray(R"({"usage_limit":100})") << u"/100"_s;
    QTest::newRow("limit 0") << QByteArray(R"({"used_count":0,"usage_limit":0})") << u"0/0"_s;
    QTest::newRow("nothing") << QByteArray("{}") << u"/∞"_s;
}

void ExtrasCouponsTest::couponUses()
{
    QFETCH(QByteArray, coupon);
    QFETCH(QString, shown);
    QCOMPARE(
        transport::TransportCouponsPage::_uses(testjson::parsed(coupon.constData()).as_object()),
        shown);
}

// The second coupon has just an id, a code and a value: without a type the value reads as money,
// without dates the arrow stands alone between its blanks, and without a status the coupon shows
// as paused.
void ExtrasCouponsTest::couponCells()
{
    CouponsFixture f;
    f.answer(
        {testjson::parsed(
             R"({"id":1,"code":"HE2026","discount_type":"percent","discount_value":10,"valid_from":"2026-06-01","valid_to":"2026-08-31","usage_limit":500,"used_count":137,"status":1})"),
         testjson::parsed(R"({"id":2,"code":"KHACHMOI","discount_value":30000})")});
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->columns().size(), 6);
    // The coupon columns share the width equally, unlike the extras table, where the name column
    // has a flex of 2.
    for (const WebCol &c : f.table()->columns())
        QCOMPARE(c.flex, 1);
    const QStringList first{u"HE2026"_s, u"10%"_s, u"2026-06-01 → 2026-08-31"_s, u"137/500"_s,
                            u"Hoạt động"_s};
    const QStringList second{u"KHACHMOI"_s, u"30.000"_s, u" → "_s, u"/∞"_s, u"Tạm dừng"_s};
    for (int c = 0; c < first.size(); ++c) {
        QCOMPARE(f.table()->cellText(0, c), first.at(c));
        QCOMPARE(f.table()->cellText(1, c), second.at(c));
    }
}

// Without a usable list the form falls back to the two built-in types. A list from the answer
// replaces them completely, so "fixed" is gone in the last row, and its number 7 is offered as
// text.
void ExtrasCouponsTest::couponChoices_data()
{
    QTest::addColumn<QByteArray>("more");
    QTest::addColumn<QStringList>("types");

    QTest::newRow("no list") << QByteArray("{}") << QStringList{u"percent"_s, u"fixed"_s};
    QTest::newRow("empty list") << QByteArray(R"({"discount_types":[]})")
                                << QStringList{u"percent"_s, u"fixed"_s};
    QTest::newRow("texts and a number")
        << QByteArray(R"({"discount_types":["percent","amount",7]})")
        << QStringList{u"percent"_s, u"amount"_s, u"7"_s};
}

void ExtrasCouponsTest::couponChoices()
{
    QFETCH(QByteArray, more);
    QFETCH(QStringList, types);
    CouponsFixture f;
    f.answer({}, answerMembers(more));
    QTRY_VERIFY(f.table());
    f.open(u"transportAddButton"_s);
    QCOMPARE(f.form()->windowTitle(), u"Thêm mã giảm giá"_s);
    QCOMPARE(boxItems(f.box(u"couponType"_s)), types);
    // "percent" is among the choices in each row, so selecting it for a new coupon adds no entry
    // of its own, unlike the "flat" of a new extra.
    QCOMPARE(f.box(u"couponType"_s)->currentText(), u"percent"_s);
    QCOMPARE(f.line(u"couponValidFrom"_s)->placeholderText(), u"YYYY-MM-DD"_s);
}

void ExtrasCouponsTest::untouchedNewCouponBody()
{
    CouponsFixture f;
    // The add form opened before the first answer offers the built-in pair.
    f.server.on("GET", kCoupons, Reply::ok(answerMembers(R"({"coupons":[]})")).never());
    f.server.on("POST", kCoupons, Reply::ok());
    QTRY_VERIFY(f.one(u"transportAddButton"_s));
    f.open(u"transportAddButton"_s);
    QCOMPARE(boxItems(f.box(u"couponType"_s)), (QStringList{u"percent"_s, u"fixed"_s}));
    QCOMPARE(f.line(u"couponValue"_s)->text(), u"0"_s);
    // The code is the one field filled in; the rest of the body shows what the form sends for
    // fields left alone.
    f.type(u"couponCode"_s, u" TET2027 "_s, f.form());
    f.save();
    QTRY_COMPARE(f.sent("POST", kCoupons).size(), 1);
    // Optional fields left empty go out as empty texts rather than being dropped or sent as null.
    // The starting value 0 becomes 0.0, and the code is trimmed.
    QCOMPARE(
        f.sent("POST", kCoupons).at(0).bodyText(),
        uR"({"code":"TET2027","discount_type":"percent","discount_value":0.0,"max_discount":"","valid_from":"","valid_to":"","usage_limit":"","status":1})"_s);
    QTRY_VERIFY(!f.form());
}

// A stored type outside the offered codes is shown as an entry of its own and goes back; the
// value goes as loaded while untouched; the texts go trimmed.
void ExtrasCouponsTest::editedCouponKeepsItsStoredTypeAndValue()
{
    CouponsFixture f;
    f.answer(
        {testjson::parsed(
            R"({"id":3,"code":"VIP","discount_type":"amount","discount_value":50000,"max_discount":200000,"valid_from":"2026-01-01","usage_limit":10,"status":"x"})")},
        answerMembers(R"({"discount_types":["percent","fixed"]})"));
    f.server.on("POST", kCoupons + u"/3"_s, Reply::ok());
    QTRY_VERIFY(f.table());
    f.open(u"transportEditButton"_s);
    QCOMPARE(f.form()->windowTitle(), u"Sửa mã giảm giá"_s);
    QCOMPARE(boxItems(f.box(u"couponType"_s)),
             (QStringList{u"percent"_s, u"fixed"_s, u"amount"_s}));
    QCOMPARE(f.box(u"couponType"_s)->currentText(), u"amount"_s);
    QCOMPARE(f.line(u"couponMaxDiscount"_s)->text(), u"200000"_s);
    // A status that is neither 0 nor 1, here "x", opens as active, and the save then writes it
    // back as 1.
    QVERIFY(f.one<QCheckBox>(u"couponActive"_s, f.form())->isChecked());
    f.type(u"couponValidTo"_s, u" 2026-12-31 "_s, f.form());
    f.save();
    QTRY_COMPARE(f.sent("POST", kCoupons + u"/3"_s).size(), 1);
    // discount_value stays the stored number because it was not touched, but max_discount and
    // usage_limit pass through text fields, so the numbers 200000 and 10 go back as "200000" and
    // "10".
    QCOMPARE(
        f.sent("POST", kCoupons + u"/3"_s).at(0).bodyText(),
        uR"({"code":"VIP","discount_type":"amount","discount_value":50000,"max_discount":"200000","valid_from":"2026-01-01","valid_to":"2026-12-31","usage_limit":"10","status":1})"_s);
    QTRY_VERIFY(!f.form());

    QTRY_VERIFY(f.one(u"transportEditButton"_s));
    f.open(u"transportEditButton"_s);
    // An offered type picked by hand must win over the stored "amount", which would otherwise be
    // sent back.
    chooseText(f.box(u"couponType"_s), u"couponType"_s, u"fixed"_s);
    f.save();
    QTRY_COMPARE(f.sent("POST", kCoupons + u"/3"_s).size(), 2);
    QCOMPARE(asStr(member(f.sentBody(kCoupons + u"/3"_s), "discount_type")), u"fixed"_s);
}

// Here a single dot is a decimal point even with three digits behind it, so 12.125 stays as it is.
// "150.000" is over 100 whether it is read as 150 or as 150000, so it is refused. An empty `sent`
// marks such a refusal, while letters and an empty field are accepted as 0.
void ExtrasCouponsTest::couponValueTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");

    QTest::newRow("blanks around") << u" 15 "_s << u"15.0"_s;
    QTest::newRow("decimal comma") << u"1,5"_s << u"1.5"_s;
    QTest::newRow("dot before the fraction") << u"12.125"_s << u"12.125"_s;
    QTest::newRow("above 100 is refused") << u"150.000"_s << QString();
    QTest::newRow("letters") << u"abc"_s << u"0.0"_s;
    QTest::newRow("empty") << u""_s << u"0.0"_s;
}

// The coupon is of type percent, which is what brings the limit of 100 into play. Unlike in the
// price test, the text is typed for each row, the empty one included.
void ExtrasCouponsTest::couponValueTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    CouponsFixture f;
    f.answer(
        {testjson::parsed(R"({"id":5,"code":"A","discount_type":"percent","discount_value":10})")});
    f.server.on("POST", kCoupons + u"/5"_s, Reply::ok());
    QTRY_VERIFY(f.table());
    f.open(u"transportEditButton"_s);
    f.type(u"couponValue"_s, typed, f.form());
    f.save();
    if (sent.isEmpty()) {
        // Looks for the notice by its text among the form's labels and skips hidden ones, so a
        // label that is merely prepared does not count. It reads f.form(), so the form has to stay
        // open after the refusal.
        const auto refusal = [&f] {
            for (const QLabel *label : f.form()->findChildren<QLabel *>())
                if (label->isVisible() && label->text() == u"Phần trăm không được lớn hơn 100."_s)
                    return true;
            return false;
        };
        QTRY_VERIFY(refusal());
        // Checked after the notice has appeared: by then the form has dealt with the save, so an
        // empty record means that it was held back and not that it is still on its way.
        QVERIFY(f.sent("POST", kCoupons + u"/5"_s).isEmpty());
        return;
    }
    QTRY_COMPARE(f.sent("POST", kCoupons + u"/5"_s).size(), 1);
    QCOMPARE(testjson::text(member(f.sentBody(kCoupons + u"/5"_s), "discount_value")), sent);
}

// An id that is no number gives a row without edit and delete buttons, since there is no address
// to send its changes to. An id written as 3.0 still counts as a whole number, so of the two rows
// one gets its buttons.
void ExtrasCouponsTest::couponWithoutAUsableIdIsNotEditable()
{
    CouponsFixture f;
    f.answer({testjson::parsed(R"({"id":"x","code":"A"})"),
              testjson::parsed(R"({"id":3.0,"code":"B"})")});
    QTRY_VERIFY(f.table());
    // Counts over the whole window, as a lookup of a single button could not tell one editable row
    // from two.
    QCOMPARE(TransportWindow::shown(&f.window, u"transportEditButton"_s).size(), 1);
    QCOMPARE(TransportWindow::shown(&f.window, u"transportDeleteButton"_s).size(), 1);
}

QTEST_MAIN(ExtrasCouponsTest)
#include "extras_coupons_test.moc"
