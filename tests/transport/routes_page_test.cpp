// The routes page: each end named from the answer's locations, the distance and duration cells,
// the form's location choices taken from the answer held when it opens, and ends outside them
// sent back unchanged.

#include "record_page_fixture.h"

#include "modules/transport/masterdata/routes_page.h"
#include "support/json_text.h"

#include <QCheckBox>
#include <QComboBox>

using namespace Qt::StringLiterals;
using namespace transporttest;

namespace {

const QString kRoutes = u"/api/v1/transport/routes"_s;

// One location for each shape the page has to cope with: a number id, an id held as text, an
// object with no name, and a plain string that is no object at all. The string is left out of the
// form's choices, so a box offers three locations besides its empty entry.
json::array routeLocations()
{
    return testjson::parsed(
               R"([{"id":3,"name":"Sân bay Đà Nẵng"},{"id":"4","name":"Phố cổ Hội An"},{"id":5},"x"])")
        .as_array();
}

struct RoutesFixture : RecordPageFixture<transport::TransportRoutesPage> {
    explicit RoutesFixture(QStringList rights = {u"transport.cms.manage"_s})
        : RecordPageFixture(u"routeForm"_s, std::move(rights))
    {
    }
    // Passing std::nullopt leaves the "locations" key out of the answer, which is not the same as
    // sending an empty list. This method hides the base's answer, so the call below must name the
    // base class.
    void answer(json::array routes, std::optional<json::array> locations = routeLocations())
    {
        json::object more;
        if (locations)
            more["locations"] = std::move(*locations);
        RecordPageFixture::answer(kRoutes, "routes", std::move(routes), std::move(more));
    }
};

} // namespace

class RoutesPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cells_data();
    void cells();
    void withoutLocationsEveryEndIsADash();
    void formBeforeAnyLoadOffersOnlyTheEmptyEntry();
    void editKeepsAnEndOutsideTheChoices();
    void withoutTheRight();
};

void RoutesPageTest::cells_data()
{
    QTest::addColumn<QByteArray>("route");
    QTest::addColumn<QString>("ends");
    QTest::addColumn<QString>("distance");
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QString>("badge");

    QTest::newRow("both ends known")
        << QByteArray(
               R"({"id":1,"name":"Sân bay Đà Nẵng → Hội An","from_location_id":3,"to_location_id":"4","distance":30,"duration":45,"status":1})")
        << u"Sân bay Đà Nẵng → Phố cổ Hội An"_s << u"30 km"_s << u"45 phút"_s << u"Hoạt động"_s;
    // Id 9 matches no location, so that end becomes a dash. Duration and status are absent: the
    // first gives a dash, the second the paused badge.
    QTest::newRow("unknown end, real distance, no duration")
        << QByteArray(
               R"({"id":2,"name":"A","from_location_id":3,"to_location_id":9,"distance":12.5})")
        << u"Sân bay Đà Nẵng → -"_s << u"12.5 km"_s << u"-"_s << u"Tạm dừng"_s;
    // Id 0 names no location, while 4.0 still finds the one whose id is the text "4". An empty
    // text distance keeps its unit, giving " km"; a null duration gives a dash; status "1" counts
    // as active.
    QTest::newRow("no end, empty distance, null duration")
        << QByteArray(
               R"({"id":3,"name":"B","from_location_id":0,"to_location_id":4.0,"distance":"","duration":null,"status":"1"})")
        << u"- → Phố cổ Hội An"_s << u" km"_s << u"-"_s << u"Hoạt động"_s;
    // Location 5 is found but has no name, so its end is empty text and not a dash. Zero is a real
    // distance and shows as "0 km".
    QTest::newRow("zero distance, end without a name, text duration")
        << QByteArray(
               R"({"id":4,"name":"C","from_location_id":5,"distance":0,"duration":"90","status":0})")
        << u" → -"_s << u"0 km"_s << u"90 phút"_s << u"Tạm dừng"_s;
    // A null distance shows a dash, unlike the empty text two rows up.
    QTest::newRow("null distance, absent ids")
        << QByteArray(R"({"id":5,"name":"D","distance":null})") << u"- → -"_s << u"-"_s << u"-"_s
        << u"Tạm dừng"_s;
}

void RoutesPageTest::cells()
{
    QFETCH(QByteArray, route);
    QFETCH(QString, ends);
    QFETCH(QString, distance);
    QFETCH(QString, duration);
    QFETCH(QString, badge);
    RoutesFixture f;
    f.answer({testjson::parsed(route.constData())});
    QTRY_VERIFY(f.table());
    QCOMPARE(f.table()->columns().size(), 5);
    QCOMPARE(f.table()->columns().at(0).flex, 2);
    QCOMPARE(f.secondLine(0), ends);
    QCOMPARE(f.table()->cellText(0, 1), distance);
    QCOMPARE(f.table()->cellText(0, 2), duration);
    QCOMPARE(f.table()->cellText(0, 3), badge);
    // Asked directly: 4 finds the id stored as "4", 5 gives empty text because the location lacks
    // a name, and 8, which is not in the answer, gives the dash.
    QCOMPARE(f.page->_locationName(3), u"Sân bay Đà Nẵng"_s);
    QCOMPARE(f.page->_locationName(4), u"Phố cổ Hội An"_s);
    QCOMPARE(f.page->_locationName(5), QString());
    QCOMPARE(f.page->_locationName(8), u"-"_s);
}

void RoutesPageTest::withoutLocationsEveryEndIsADash()
{
    RoutesFixture f;
    f.answer({testjson::parsed(R"({"id":1,"name":"A","from_location_id":3,"to_location_id":4})")},
             std::nullopt);
    QTRY_VERIFY(f.table());
    QCOMPARE(f.secondLine(0), u"- → -"_s);
}

// The load fails with 503, so the page holds no locations when the form opens, yet a route can
// still be added.
void RoutesPageTest::formBeforeAnyLoadOffersOnlyTheEmptyEntry()
{
    RoutesFixture f;
    f.server.on("GET", kRoutes, Reply::fail(u"Máy chủ bận"_s, 503));
    f.server.on("POST", kRoutes, Reply::ok());
    QTRY_VERIFY(f.errorCardShown());
    f.click(u"transportAddButton"_s);
    QTRY_VERIFY(f.form());
    QCOMPARE(f.form()->windowTitle(), u"Thêm tuyến đường"_s);
    for (const QString &name : {u"routeFrom"_s, u"routeTo"_s}) {
        QCOMPARE(f.box(name)->count(), 1);
        QCOMPARE(f.box(name)->currentText(), u"— Chọn —"_s);
    }
    QVERIFY(f.one<QCheckBox>(u"routeActive"_s, f.form())->isChecked());
    f.type(u"routeName"_s, u" Hội An → Mỹ Sơn "_s, f.form());
    f.save();
    QTRY_COMPARE(f.sent("POST", kRoutes).size(), 1);
    // Compared as text, which fixes key order and types too: unchosen ends go as the number 0,
    // untouched texts as "", and the name without its outer spaces.
    QCOMPARE(
        f.sent("POST", kRoutes).at(0).bodyText(),
        uR"({"name":"Hội An → Mỹ Sơn","from_location_id":0,"to_location_id":0,"distance":"","duration":"","description":"","status":1})"_s);
    QTRY_VERIFY(!f.form());
    // The first GET was the failed load; the second is the reload that follows a successful save.
    QTRY_COMPARE(f.sent("GET", kRoutes).size(), 2);
}

void RoutesPageTest::editKeepsAnEndOutsideTheChoices()
{
    RoutesFixture f;
    f.answer({testjson::parsed(
        R"({"id":7,"name":"Tuyến cũ","from_location_id":9,"to_location_id":4,"distance":30,"duration":45.0,"description":"Ven biển"})")});
    f.server.on("POST", kRoutes + u"/7"_s, Reply::ok());
    QTRY_VERIFY(f.table());
    f.click(u"transportEditButton"_s);
    QTRY_VERIFY(f.form());
    QCOMPARE(f.form()->windowTitle(), u"Sửa tuyến đường"_s);
    QComboBox *from = f.box(u"routeFrom"_s);
    QComboBox *to = f.box(u"routeTo"_s);
    QCOMPARE(from->count(), 4); // "— Chọn —" and the three locations that are objects
    QCOMPARE(from->itemText(1), u"Sân bay Đà Nẵng"_s);
    // End 9 is not among the choices, so nothing is selected. Index 0 would be the empty entry,
    // and choosing that one sends 0.
    QCOMPARE(from->currentIndex(), -1);
    QCOMPARE(to->currentText(), u"Phố cổ Hội An"_s);
    QCOMPARE(f.one<QLineEdit>(u"routeDuration"_s, f.form())->text(), u"45.0"_s);
    f.type(u"routeDuration"_s, u" 50 phút "_s, f.form());
    f.save();
    QTRY_COMPARE(f.sent("POST", kRoutes + u"/7"_s).size(), 1);
    // The unselected box gives back the 9 it was opened with. Distance came as the number 30 and
    // leaves as the text "30".
    QCOMPARE(
        f.sent("POST", kRoutes + u"/7"_s).at(0).bodyText(),
        uR"({"name":"Tuyến cũ","from_location_id":9,"to_location_id":4,"distance":"30","duration":"50 phút","description":"Ven biển","status":1})"_s);
    QTRY_VERIFY(!f.form());

    QTRY_COMPARE(f.sent("GET", kRoutes).size(), 2);
    QTRY_VERIFY(f.one(u"transportEditButton"_s));
    f.click(u"transportEditButton"_s);
    QTRY_VERIFY(f.form());
    // A deliberate choice replaces the kept id: the airport sends 3, the empty entry sends 0.
    chooseText(f.box(u"routeFrom"_s), u"routeFrom"_s, u"Sân bay Đà Nẵng"_s);
    chooseText(f.box(u"routeTo"_s), u"routeTo"_s, u"— Chọn —"_s);
    f.save();
    QTRY_COMPARE(f.sent("POST", kRoutes + u"/7"_s).size(), 2);
    const json::value body = f.sent("POST", kRoutes + u"/7"_s).at(1).json.value();
    QCOMPARE(asInt(member(body, "from_location_id")), std::optional<qint64>(3));
    QCOMPARE(asInt(member(body, "to_location_id")), std::optional<qint64>(0));
}

// The page still lists its routes for someone with another transport right, but neither button is
// there and the last column, index 4, stays empty.
void RoutesPageTest::withoutTheRight()
{
    RoutesFixture f(QStringList{u"transport.locations.manage"_s});
    f.answer({testjson::parsed(R"({"id":1,"name":"A"})")});
    QTRY_VERIFY(f.table());
    QVERIFY(!f.one(u"transportAddButton"_s));
    QVERIFY(!f.one(u"transportEditButton"_s));
    QCOMPARE(f.table()->cellText(0, 4), QString());
}

QTEST_MAIN(RoutesPageTest)
#include "routes_page_test.moc"
