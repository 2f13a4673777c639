// The demo's hotel property data, as the property pages read it.

#include "auth/token_storage.h"
#include "core/key_value_store.h"
#include "core/web_table.h"
#include "modules/pms/hotel_selection.h"
#include "modules/pms/hotels/hotels_page.h"
#include "modules/pms/roomtypes/room_types_page.h"
#include "modules/pms/services/service_catalog_page.h"
#include "property_test_window.h"
#include "support/fixture_store.h"

#include <QLabel>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

struct DemoWindow : PropertyWindow {
    DemoWindow() : PropertyWindow(0), store(FixtureStore::demoFixturesDir())
    {
        server.setFallback([this](const RecordedRequest &r) { return store.answer(r); });
    }
    FixtureStore store;
};

const QStringList kDemoKeys{u"pms.room_types.manage"_s, u"pms.rooms.manage"_s,
                            u"pms.calendar.manage"_s, u"pms.hotels.manage"_s,
                            u"pms.service_catalog.manage"_s};

} // namespace

class PropertyDemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        if (FixtureStore::demoFixturesDir().isEmpty())
            QSKIP("PALORA_FIXTURES_DIR names no fixtures folder");
    }
    void hotelsChooseTheDefault();
    void huongGiangRooms();
    void huongGiangServices();
};

void PropertyDemoTest::hotelsChooseTheDefault()
{
    DemoWindow w;
    MemoryKeyValueStore keys;
    HotelSelection selection(w.pms, TokenStorage(&keys));
    auto *page =
        new HotelsPage(ModuleContext({}, kDemoKeys), u"admin/pms/hotels"_s, w.pms, selection);
    w.showFirst(page);
    QTRY_VERIFY(w.find<WebTable>(u"hotelsTable"_s));
    WebTable *table = w.find<WebTable>(u"hotelsTable"_s);
    QCOMPARE(table->rowCount(), 3);
    int shared = 0;
    for (int row = 0; row < table->rowCount(); ++row)
        shared += table->cellText(row, 7) == u"Nền tảng" ? 1 : 0;
    QCOMPARE(shared, 1);
    QTRY_COMPARE(w.pms.hotelId(), qint64(1)); // Sông Hàn, the demo's front desk
    w.click(u"staffButton_3"_s);
    QTRY_VERIFY(w.find<WebTable>(u"staffTable"_s));
    QVERIFY(w.find<WebTable>(u"staffTable"_s)->rowCount() > 0);
}

void PropertyDemoTest::huongGiangRooms()
{
    DemoWindow w;
    w.pms.setHotelId(3);
    auto *page = new RoomTypesPage(ModuleContext({}, kDemoKeys), u"admin/pms/rooms"_s, w.pms);
    w.showFirst(page);
    QTRY_VERIFY(w.find(u"typeCard_31"_s));
    QCOMPARE(page->activeTypes().size(), 3);
    QSet<QString> codes, floors, states, cleanings;
    int rooms = 0;
    for (const json::object &type : page->activeTypes()) {
        codes << fieldText(type, "room_type_code");
        for (const json::object &room : asList(member(type, "rooms"))) {
            ++rooms;
            floors << fieldText(room, "floor");
            states << fieldText(room, "status");
            cleanings << fieldText(room, "cleaning_status");
        }
    }
    QCOMPARE(codes, QSet<QString>({u"STD"_s, u"DLT"_s, u"FAM"_s}));
    QCOMPARE(rooms, 40);
    QCOMPARE(floors.size(), 3);
    QCOMPARE(states.size(), 4);
    QCOMPARE(cleanings.size(), 3);
    QVERIFY(w.find(u"typeCard_34"_s)); // the stopped type is listed, not offered
}

void PropertyDemoTest::huongGiangServices()
{
    DemoWindow w;
    w.pms.setHotelId(3);
    auto *page =
        new ServiceCatalogPage(ModuleContext({}, kDemoKeys), u"admin/pms/service-catalog"_s, w.pms);
    w.showFirst(page);
    QTRY_VERIFY(w.find(u"categoriesTable"_s));
    WebTable *categories = w.find<WebTable>(u"categoriesTable"_s);
    QStringList names;
    for (int row = 0; row < categories->rowCount(); ++row)
        names << categories->cellText(row, 0);
    QCOMPARE(names, QStringList({u"Nhà hàng"_s, u"Minibar"_s, u"Giặt ủi"_s}));
    WebTable *food = w.find<WebTable>(u"itemsTable_41"_s);
    QVERIFY(food->cellText(0, 1).endsWith(u" ₫"_s));
    QCOMPARE(food->cellText(2, 2), u"buổi"_s); // a free unit
}

QTEST_MAIN(PropertyDemoTest)
#include "property_demo_test.moc"
