// The items page of a price list: names of referenced records, the add button that waits for
// the first answer, the method choices with and without a list from the server, the bodies of
// new and edited items (the price read as money, untouched values sent as loaded) and deletes
// that go at once.

#include "record_page_fixture.h"

#include "core/desktop/notices.h"
#include "modules/transport/pricelists/price_list_detail_page.h"
#include "support/json_text.h"
#include "support/notice_probe.h"

#include <QComboBox>

using namespace Qt::StringLiterals;
using namespace transporttest;

namespace {

// Drives the items page of price list 4 against a scripted server and checks what it shows and
// what it sends back. Most test functions build a fixture, which creates the page, then script the
// answers and wait with the QTRY macros, which run the event loop. From there they press buttons,
// fill in the form and compare the recorded requests. Answers have to be scripted before the first
// wait. A second GET of the list's path is the sign that the page reloaded after a successful save
// or delete.
const QString kDetail = u"/api/v1/transport/price-lists/4"_s;
const QString kItems = u"/api/v1/transport/price-lists/4/items"_s;
const QString kPricing = u"transport.pricing.manage"_s;

// Builds the list's answer with the reference records beside the items. Vehicle type 3 carries its
// id as the text "3" while an item may store the number 3, so a lookup that compared JSON types
// strictly would miss it. Leaving `methods` as nullopt leaves the key out, which is a different
// case from an empty array.
json::object detailAnswer(json::array items, std::optional<json::value> methods = std::nullopt)
{
    json::object a = testjson::parsed(R"({
        "services":[{"id":1,"name":"Đón sân bay"},{"id":2,"name":"Đưa đón Hội An"}],
        "vehicle_types":[{"id":2,"name":"Xe 7 chỗ"},{"id":"3","name":"Xe 16 chỗ"}],
        "locations":[{"id":3,"name":"Sân bay Đà Nẵng"},{"id":4,"name":"Phố cổ Hội An"}]})")
                         .as_object();
    a["items"] = std::move(items);
    if (methods)
        a["methods"] = std::move(*methods);
    return a;
}

struct DetailFixture : RecordPageFixture<transport::TransportPriceListDetailPage> {
    // The trailing qint64(4) is passed on to the page's constructor after the context and the
    // repository, and has to match the 4 in kDetail and kItems. The form name also decides which
    // button save() presses: priceItemForm gives priceItemFormSave.
    explicit DetailFixture(QStringList rights = {kPricing})
        : RecordPageFixture(u"priceItemForm"_s, std::move(rights), qint64(4))
    {
    }
    // Hides the base's answer(): the path is fixed here, and the reference lists come along with
    // the items.
    void answer(json::array items, std::optional<json::value> methods = std::nullopt)
    {
        server.on("GET", kDetail, Reply::ok(detailAnswer(std::move(items), std::move(methods))));
    }
    QAbstractButton *add() const { return one<QAbstractButton>(u"transportAddButton"_s); }
    // Returns the raw text rather than parsed JSON, so a comparison also pins the key order and
    // number forms such as 0.0. The result is empty when nothing was posted, so wait for the POST
    // first.
    QString lastBody() const
    {
        const QList<RecordedRequest> r = sent("POST", kItems);
        return r.isEmpty() ? QString() : r.last().bodyText();
    }
};

} // namespace

// Qt Test runs the private slots as test functions in this order. A slot named after another plus
// _data supplies that function's rows, and cleanup() runs after each function or row.
class PriceListDetailTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A notice left on screen could otherwise still be there when deletesAtOnce() reads
    // noticeText().
    void cleanup() { hideSnack(); }
    void nameOf_data();
    void nameOf();
    void cells();
    void addWaitsForTheFirstAnswer();
    void withoutTheRight();
    void methodChoices_data();
    void methodChoices();
    void untouchedNewItem();
    void editedItemKeepsWhatItCannotShow();
    void typedPriceIsReadAsMoney_data();
    void typedPriceIsReadAsMoney();
    void deletesAtOnce();
};

// Ids match by value: the stored 7.0 finds the entry whose id is the text "7". An id without a
// match becomes # and the value, so 12 gives #12 and "abc" gives #abc without quotes.
void PriceListDetailTest::nameOf_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("name");

    const QByteArray list = R"([{"id":1,"name":"Đón sân bay"},{"id":"7","name":"Thuê xe"}])";
    QTest::newRow("known") << list << QByteArray("1") << u"Đón sân bay"_s;
    QTest::newRow("known as text on both sides") << list << QByteArray(R"("7")") << u"Thuê xe"_s;
    QTest::newRow("real id") << list << QByteArray("7.0") << u"Thuê xe"_s;
    QTest::newRow("unknown") << list << QByteArray("12") << u"#12"_s;
    QTest::newRow("unknown text as sent") << list << QByteArray(R"("abc")") << u"#abc"_s;
    QTest::newRow("absent") << list << QByteArray("null") << u"—"_s;
    // A null id equals the absent id of an entry, so that entry's name wins over the dash that
    // null gives in the row before.
    QTest::newRow("absent meets an entry without id")
        << QByteArray(R"([{"id":1,"name":"A"},{"name":"Không mã"}])") << QByteArray("null")
        << u"Không mã"_s;
    QTest::newRow("empty list") << QByteArray("[]") << QByteArray("3") << u"#3"_s;
}

// Calls the static lookup directly, so no window, page or server takes part.
void PriceListDetailTest::nameOf()
{
    QFETCH(QByteArray, list);
    QFETCH(QByteArray, stored);
    QFETCH(QString, name);
    const QList<json::object> entries = asList(testjson::parsed(list.constData()));
    QCOMPARE(transport::TransportPriceListDetailPage::_nameOf(entries,
                                                              testjson::parsed(stored.constData())),
             name);
}

// The first item's references all resolve. The second mixes an unknown service 12, an absent
// vehicle type and origin, an unknown destination 9 and a price that is no number, giving #12, a
// dash, "— → #9" and 0. Its absent method stays blank and does not become FIXED.
void PriceListDetailTest::cells()
{
    DetailFixture f;
    f.answer(
        {testjson::parsed(
             R"({"id":21,"service_id":2,"vehicle_type_id":3,"from_location_id":3,"to_location_id":4,"pricing_method":"FIXED","price":150000.6,"price_per_km":"9000"})"),
         testjson::parsed(R"({"id":22,"service_id":12,"to_location_id":9,"price":"abc"})")});
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->columns().size(), 6);
    QCOMPARE(f.table()->columns().at(2).flex, 2);
    const QStringList first{u"Đưa đón Hội An"_s, u"Xe 16 chỗ"_s,
                            u"Sân bay Đà Nẵng → Phố cổ Hội An"_s, u"FIXED"_s, u"150.001"_s};
    const QStringList second{u"#12"_s, u"—"_s, u"— → #9"_s, QString(), u"0"_s};
    // Stops before index 5, the sixth column, which is where withoutTheRight() expects an empty
    // cell.
    for (int c = 0; c < 5; ++c) {
        QCOMPARE(f.table()->cellText(0, c), first.at(c));
        QCOMPARE(f.table()->cellText(1, c), second.at(c));
    }
    QCOMPARE(formatMoney(150000.6), u"150.001"_s);
}

void PriceListDetailTest::addWaitsForTheFirstAnswer()
{
    {
        // The inner scope ends this page before the next one is built. A failed first load does
        // not count as an answer, so the button stays disabled even once the error card is up.
        DetailFixture f;
        f.server.on("GET", kDetail, Reply::fail(u"Không tìm thấy bảng giá."_s, 404));
        QTRY_VERIFY(f.add());
        QVERIFY(!f.add()->isEnabled());
        QTRY_VERIFY(f.errorCardShown());
        QVERIFY(!f.add()->isEnabled());
    }
    DetailFixture f;
    // Two answers for the same path, used in order: the first load gets the held success, and the
    // reload after the save gets the 503.
    f.server.on("GET", kDetail, Reply::ok(detailAnswer({})).held());
    f.server.on("GET", kDetail, Reply::fail(u"Mất kết nối"_s, 503));
    f.server.on("POST", kItems, Reply::ok());
    QTRY_VERIFY(f.add());
    // One held answer proves that the request has reached the server, so the next check sees the
    // button during the load and not merely before it.
    QTRY_COMPARE(f.server.heldAnswers(), 1);
    QVERIFY(!f.add()->isEnabled());
    f.server.release();
    QTRY_VERIFY(f.table());
    QVERIFY(f.add()->isEnabled());
    f.click(u"transportAddButton"_s);
    QTRY_VERIFY(f.form());
    QCOMPARE(f.form()->windowTitle(), u"Mức giá"_s);
    // The POST succeeds and closes the form; the reload that follows is what meets the 503.
    f.save();
    QTRY_VERIFY(!f.form());
    // A reload that fails keeps the answer held, and the add button with it.
    QTRY_VERIFY(f.errorCardShown());
    QVERIFY(f.table());
    QVERIFY(f.add()->isEnabled());
}

void PriceListDetailTest::withoutTheRight()
{
    // The right held here is for vehicles, so a page that accepted just any right would fail this
    // test.
    DetailFixture f(QStringList{u"transport.vehicles.manage"_s});
    f.answer({testjson::parsed(R"({"id":21,"service_id":1})")});
    // The table has to be there before the checks below, because row buttons would be absent
    // before the answer whatever the rights.
    QTRY_VERIFY(f.table());
    QVERIFY(!f.add());
    QVERIFY(!f.one(u"transportEditButton"_s));
    QVERIFY(!f.one(u"transportDeleteButton"_s));
    QCOMPARE(f.table()->cellText(0, 5), QString());
}

// The choices are the server's methods as texts in their order, or FIXED alone when there is no
// usable list. A stored method outside them is added at the end and selected. A new item starts on
// FIXED even when PER_KM comes first, and the number 3 is offered as "3".
void PriceListDetailTest::methodChoices_data()
{
    QTest::addColumn<QByteArray>("methods"); // empty: no member
    QTest::addColumn<QByteArray>("item");    // empty: a new item
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("shown");

    QTest::newRow("no list from the server")
        << QByteArray() << QByteArray() << QStringList{u"FIXED"_s} << u"FIXED"_s;
    QTest::newRow("empty list") << QByteArray("[]") << QByteArray() << QStringList{u"FIXED"_s}
                                << u"FIXED"_s;
    QTest::newRow("not a list") << QByteArray(R"("PER_KM")") << QByteArray()
                                << QStringList{u"FIXED"_s} << u"FIXED"_s;
    QTest::newRow("texts in their order")
        << QByteArray(R"(["PER_KM","FIXED",3])") << QByteArray()
        << QStringList{u"PER_KM"_s, u"FIXED"_s, u"3"_s} << u"FIXED"_s;
    QTest::newRow("stored method among them")
        << QByteArray(R"(["FIXED","PER_KM"])")
        << QByteArray(R"({"id":5,"pricing_method":"PER_KM"})")
        << QStringList{u"FIXED"_s, u"PER_KM"_s} << u"PER_KM"_s;
    QTest::newRow("stored method outside them is an entry of its own")
        << QByteArray(R"(["FIXED","PER_KM"])")
        << QByteArray(R"({"id":5,"pricing_method":"ROUND_TRIP"})")
        << QStringList{u"FIXED"_s, u"PER_KM"_s, u"ROUND_TRIP"_s} << u"ROUND_TRIP"_s;
    QTest::newRow("no list, stored method")
        << QByteArray() << QByteArray(R"({"id":5,"pricing_method":"PER_DAY"})")
        << QStringList{u"FIXED"_s, u"PER_DAY"_s} << u"PER_DAY"_s;
}

void PriceListDetailTest::methodChoices()
{
    QFETCH(QByteArray, methods);
    QFETCH(QByteArray, item);
    QFETCH(QStringList, offered);
    QFETCH(QString, shown);
    DetailFixture f;
    json::array items;
    if (!item.isEmpty())
        items.push_back(testjson::parsed(item.constData()));
    // Absent and empty must stay apart: an empty column leaves the methods key out, while the text
    // [] sends an empty array.
    std::optional<json::value> list;
    if (!methods.isEmpty())
        list = testjson::parsed(methods.constData());
    f.answer(std::move(items), std::move(list));
    QTRY_VERIFY(f.table());
    f.click(item.isEmpty() ? u"transportAddButton"_s : u"transportEditButton"_s);
    QTRY_VERIFY(f.form());
    QComboBox *method = f.box(u"priceItemMethod"_s);
    // Collects the entries in box order, because that order is part of what is compared.
    QStringList texts;
    for (int i = 0; i < method->count(); ++i)
        texts << method->itemText(i);
    QCOMPARE(texts, offered);
    QCOMPARE(method->currentText(), shown);
}

void PriceListDetailTest::untouchedNewItem()
{
    DetailFixture f;
    // PER_KM comes first, so FIXED in the body below shows a chosen default and not just the first
    // entry.
    f.answer({}, testjson::parsed(R"(["PER_KM","FIXED"])"));
    f.server.on("POST", kItems, Reply::ok());
    QTRY_VERIFY(f.table());
    f.click(u"transportAddButton"_s);
    QTRY_VERIFY(f.form());
    for (const QString &name :
         {u"priceItemService"_s, u"priceItemVehicleType"_s, u"priceItemFrom"_s, u"priceItemTo"_s})
        QCOMPARE(f.box(name)->currentText(), u"—"_s);
    // Two services plus the dash, the entry for no choice, which is sent as null.
    QCOMPARE(f.box(u"priceItemService"_s)->count(), 3);
    QCOMPARE(f.one<QLineEdit>(u"priceItemPrice"_s, f.form())->text(), u"0"_s);
    f.save();
    QTRY_COMPARE(f.sent("POST", kItems).size(), 1);
    // A new item goes out with item_id 0. The main price is a number, hence 0.0, while the
    // per-kilometre, per-hour and per-day prices are texts and stay empty when blank.
    QCOMPARE(
        f.lastBody(),
        uR"({"item_id":0,"service_id":null,"vehicle_type_id":null,"from_location_id":null,"to_location_id":null,"pricing_method":"FIXED","price":0.0,"price_per_km":"","price_per_hour":"","price_per_day":""})"_s);
    QTRY_VERIFY(!f.form());
    // The first load plus the reload after the save.
    QTRY_COMPARE(f.sent("GET", kDetail).size(), 2);
}

// Ids and a method outside the choices, and the loaded price, go back as they came.
void PriceListDetailTest::editedItemKeepsWhatItCannotShow()
{
    DetailFixture f;
    f.answer(
        {testjson::parsed(
            R"({"id":23,"service_id":12,"vehicle_type_id":"3","from_location_id":3,"pricing_method":"ROUND_TRIP","price":150000.6,"price_per_km":18000,"price_per_day":"1.800.000"})")},
        testjson::parsed(R"(["FIXED","PER_KM"])"));
    f.server.on("POST", kItems, Reply::ok());
    QTRY_VERIFY(f.table());
    f.click(u"transportEditButton"_s);
    QTRY_VERIFY(f.form());
    // Index -1 means that no entry is selected, which differs from the dash: the dash would send
    // null, whereas here the body below still carries service 12.
    QCOMPARE(f.box(u"priceItemService"_s)->currentIndex(), -1);
    QCOMPARE(f.box(u"priceItemVehicleType"_s)->currentText(), u"Xe 16 chỗ"_s);
    QCOMPARE(f.box(u"priceItemTo"_s)->currentText(), u"—"_s);
    // The field shows the loaded price in full, not the rounded 150.001 of the table, and saving
    // it untouched sends 150000.6.
    QCOMPARE(f.one<QLineEdit>(u"priceItemPrice"_s, f.form())->text(), u"150000.6"_s);
    QCOMPARE(f.one<QLineEdit>(u"priceItemPerKm"_s, f.form())->text(), u"18000"_s);
    f.type(u"priceItemPerHour"_s, u" 450000 "_s, f.form());
    f.save();
    QTRY_COMPARE(f.sent("POST", kItems).size(), 1);
    // Values keep their meaning but may change JSON type: the vehicle type text "3" goes back as a
    // number, and the per-kilometre number 18000 as text. The typed hour price loses its spaces,
    // and 1.800.000 keeps its dots because it is sent as text.
    QCOMPARE(
        f.lastBody(),
        uR"({"item_id":23,"service_id":12,"vehicle_type_id":3,"from_location_id":3,"to_location_id":null,"pricing_method":"ROUND_TRIP","price":150000.6,"price_per_km":"18000","price_per_hour":"450000","price_per_day":"1.800.000"})"_s);
    QTRY_VERIFY(!f.form());

    QTRY_COMPARE(f.sent("GET", kDetail).size(), 2);
    QTRY_VERIFY(f.one(u"transportEditButton"_s));
    f.click(u"transportEditButton"_s);
    QTRY_VERIFY(f.form());
    // Explicit choices have to replace the values carried over from loading: service 12 becomes 1,
    // the dash turns origin 3 into null, and PER_KM takes the place of ROUND_TRIP.
    chooseText(f.box(u"priceItemService"_s), u"priceItemService"_s, u"Đón sân bay"_s);
    chooseText(f.box(u"priceItemFrom"_s), u"priceItemFrom"_s, u"—"_s);
    chooseText(f.box(u"priceItemTo"_s), u"priceItemTo"_s, u"Phố cổ Hội An"_s);
    chooseText(f.box(u"priceItemMethod"_s), u"priceItemMethod"_s, u"PER_KM"_s);
    f.save();
    QTRY_COMPARE(f.sent("POST", kItems).size(), 2);
    const json::value body = f.sent("POST", kItems).at(1).json.value();
    QCOMPARE(asInt(member(body, "service_id")), std::optional<qint64>(1));
    QVERIFY(member(body, "from_location_id").is_null());
    QCOMPARE(asInt(member(body, "to_location_id")), std::optional<qint64>(4));
    QCOMPARE(asStr(member(body, "pricing_method")), u"PER_KM"_s);
}

// A separator in front of three digits groups them, so 150.000 means 150000, while the comma in
// 12,5 marks a decimal. Blank or unreadable text gives 0.0 and still lets the form save.
void PriceListDetailTest::typedPriceIsReadAsMoney_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::newRow("grouped with commas") << u"1,500,000"_s << u"1500000.0"_s;
    QTest::newRow("grouped with dots") << u" 150.000 "_s << u"150000.0"_s;
    QTest::newRow("decimal comma") << u"12,5"_s << u"12.5"_s;
    QTest::newRow("plain") << u"350000"_s << u"350000.0"_s;
    QTest::newRow("unreadable") << u"liên hệ"_s << u"0.0"_s;
    QTest::newRow("blank") << u""_s << u"0.0"_s;
}

void PriceListDetailTest::typedPriceIsReadAsMoney()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    DetailFixture f;
    // The loaded price is 300000, so 0.0 for a blank field shows that clearing it does not bring
    // the old value back.
    f.answer({testjson::parsed(R"({"id":21,"price":"300000"})")});
    f.server.on("POST", kItems, Reply::ok());
    QTRY_VERIFY(f.table());
    f.click(u"transportEditButton"_s);
    QTRY_VERIFY(f.form());
    f.type(u"priceItemPrice"_s, typed, f.form());
    f.save();
    QTRY_COMPARE(f.sent("POST", kItems).size(), 1);
    // Compares the number's JSON text, which is why the expected values end in a decimal part:
    // 350000 is sent as 350000.0.
    QCOMPARE(testjson::text(member(f.sent("POST", kItems).at(0).json.value(), "price")), sent);
}

void PriceListDetailTest::deletesAtOnce()
{
    DetailFixture f;
    json::object noId = testjson::parsed(R"({"service_id":1,"price":1})").as_object();
    f.answer({testjson::parsed(R"({"id":21,"service_id":1})"),
              testjson::parsed(R"({"id":22,"service_id":2})"), noId});
    const QString del21 = u"/api/v1/transport/price-lists/items/21/delete"_s;
    const QString del22 = u"/api/v1/transport/price-lists/items/22/delete"_s;
    const QString del0 = u"/api/v1/transport/price-lists/items/0/delete"_s;
    // The failing delete is tried first, since it must leave the page as it was: one GET and three
    // rows. After a successful delete the reload would blur both checks.
    f.server.on("POST", del22, Reply::fail(u"Mức giá đang được dùng."_s));
    f.server.on("POST", del21, Reply::ok());
    QTRY_VERIFY(f.table());
    // The item without an id has no edit button either. Buttons are counted among those shown, so
    // index 1 below belongs to item 22.
    QCOMPARE(TransportWindow::shown(&f.window, u"transportEditButton"_s).size(), 2);

    f.click(u"transportDeleteButton"_s, 1);
    QTRY_COMPARE(noticeText(), u"Mức giá đang được dùng."_s);
    QVERIFY(!f.dialog(u"confirmDialog"_s));
    QCOMPARE(f.sent("POST", del22).at(0).bodyText(), u"{}"_s);
    QCOMPARE(f.sent("GET", kDetail).size(), 1);
    QCOMPARE(f.table()->rowCount(), 3);

    f.click(u"transportDeleteButton"_s, 0);
    QTRY_COMPARE(f.sent("POST", del21).size(), 1);
    QVERIFY(!f.dialog(u"confirmDialog"_s));
    // Success, unlike the refusal above, loads the list again.
    QTRY_COMPARE(f.sent("GET", kDetail).size(), 2);
    QTRY_VERIFY(f.table());
    // The item without an id has no delete: it would address item 0.
    QCOMPARE(TransportWindow::shown(&f.window, u"transportDeleteButton"_s).size(), 2);
    QCOMPARE(f.sent("POST", del0).size(), 0);
}

// Supplies main(). The .moc include has to follow because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(PriceListDetailTest)
#include "price_list_detail_test.moc"
