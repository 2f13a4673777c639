// The demo's hotel property data, as the property pages read it.

#include "auth/token_storage.h"
#include "core/base/key_value_store.h"
#include "core/kit/web_table.h"
#include "modules/pms/hotel_selection.h"
#include "modules/pms/hotels/hotels_page.h"
#include "modules/pms/roomtypes/room_types_page.h"
#include "modules/pms/services/service_catalog_page.h"
#include "property_test_window.h"
#include "support/demo_rights.h"
#include "support/fixture_store.h"

#include <QLabel>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The property pages over the demo's data, on the demo's default hotel.
struct DemoWindow : PropertyWindow {
    // The base window is built first, on the demo's default hotel, and the fixture store after it.
    // No test here registers a route of its own, so the fallback lets the store answer the pages'
    // requests. The lambda keeps a pointer to this window, so the window must stay where it was
    // built.
    DemoWindow() : PropertyWindow(demoDefaultHotel()), store(FixtureStore::demoFixturesDir())
    {
        server.setFallback([this](const RecordedRequest &r) { return store.answer(r); });
    }
    FixtureStore store;
};

} // namespace

class PropertyDemoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test. A failure here makes Qt Test skip the test body, so a missing folder
    // is reported by this message and not by timeouts later on.
    void init()
    {
        if (FixtureStore::demoFixturesDir().isEmpty())
            QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    }
    void hotelsChooseTheDefault();
    void defaultHotelRooms();
    void newRoomsShowTheServersMessage();
    void defaultHotelServices();
};

void PropertyDemoTest::hotelsChooseTheDefault()
{
    DemoWindow w;
    // Clears the hotel the window started with, so the check further down passes only if the page
    // and the selection set the default themselves.
    w.pms.setHotelId(0);
    // Declared before the selection because the token storage is given a pointer to it, and so it
    // must be destroyed later.
    MemoryKeyValueStore keys;
    HotelSelection selection(w.pms, TokenStorage(&keys));
    auto *page = new HotelsPage(demoContext(), u"admin/pms/hotels"_s, w.pms, selection);
    w.showFirst(page);
    QTRY_VERIFY(w.find<WebTable>(u"hotelsTable"_s));
    WebTable *table = w.find<WebTable>(u"hotelsTable"_s);
    QCOMPARE(table->rowCount(), 3);
    // Counts the rows whose eighth column carries the platform label; exactly one of the three
    // hotels should have it.
    int shared = 0;
    for (int row = 0; row < table->rowCount(); ++row)
        shared += table->cellText(row, 7) == u"Nền tảng" ? 1 : 0;
    QCOMPARE(shared, 1);
    QTRY_COMPARE(w.pms.hotelId(), demoDefaultHotel());
    w.click(u"staffButton_3"_s);
    QTRY_VERIFY(w.find<WebTable>(u"staffTable"_s));
    QVERIFY(w.find<WebTable>(u"staffTable"_s)->rowCount() > 0);
}

// Each type shows its capacity, and each room its occupancy and cleaning state as labels.
void PropertyDemoTest::defaultHotelRooms()
{
    DemoWindow w;
    auto *page = new RoomTypesPage(demoContext(), u"admin/pms/rooms"_s, w.pms);
    w.showFirst(page);
    QTRY_VERIFY(w.find(u"typeCard_1"_s));
    // Sets drop repeats, so the values found across all rooms can be compared without regard to
    // order, while the counter keeps the true number of rooms.
    QSet<QString> codes, floors, states, cleanings;
    int rooms = 0;
    for (const json::object &type : page->activeTypes()) {
        codes << fieldText(type, "room_type_code");
        // A missing or unreadable capacity becomes 0 and fails, just as a real zero would.
        QVERIFY(asInt(member(type, "max_occupancy")).value_or(0) > 0);
        for (const json::object &room : asList(member(type, "rooms"))) {
            ++rooms;
            floors << fieldText(room, "floor");
            states << fieldText(room, "status");
            cleanings << fieldText(room, "cleaning_status");
        }
    }
    QCOMPARE(codes, QSet<QString>({u"STD"_s, u"DLX"_s, u"SUI"_s, u"FAM"_s}));
    QCOMPARE(rooms, 40);
    QCOMPARE(floors, QSet<QString>({u"1"_s, u"2"_s, u"3"_s}));
    QCOMPARE(states, QSet<QString>({u"available"_s, u"occupied"_s, u"maintenance"_s}));
    QCOMPARE(cleanings, QSet<QString>({u"clean"_s, u"dirty"_s}));

    // The labels are gathered first so that a failure can print everything the card shows.
    QStringList details;
    for (QLabel *label : w.find(u"typeCard_1"_s)->findChildren<QLabel *>())
        details << label->text();
    QVERIFY2(details.contains(u"Tối đa: 3"_s), qPrintable(details.join(u" | "_s)));
    // The rooms table is looked for only after the header is clicked, and with a wait, since the
    // click is what opens it.
    QTest::mouseClick(w.find(u"typeHeader_1"_s), Qt::LeftButton);
    QTRY_VERIFY(w.find<WebTable>(u"roomsTable_1"_s));
    WebTable *table = w.find<WebTable>(u"roomsTable_1"_s);
    // The first two rows cover two states, which must appear as Vietnamese labels and not as the
    // raw words "available" and "occupied" read above.
    QCOMPARE(table->cellText(0, 2), u"Còn trống"_s);
    QCOMPARE(table->cellText(1, 2), u"Đang có khách"_s);
}

// Adding a room shows what the server says it made, not an empty notice.
void PropertyDemoTest::newRoomsShowTheServersMessage()
{
    DemoWindow w;
    auto *page = new RoomTypesPage(demoContext(), u"admin/pms/rooms"_s, w.pms);
    w.showFirst(page);
    QTRY_VERIFY(w.find(u"typeHeader_1"_s));
    // The type has to be opened first: its add button is waited for only after this click.
    QTest::mouseClick(w.find(u"typeHeader_1"_s), Qt::LeftButton);
    QTRY_VERIFY(w.find(u"addRoomButton_1"_s));
    w.click(u"addRoomButton_1"_s);
    QTRY_VERIFY(w.find(u"roomFormPage"_s));
    w.type(u"roomNumbers"_s, u"115"_s);
    w.type(u"roomFloor"_s, u"1"_s);
    w.click(u"saveButton"_s);
    // The notice is awaited before the form is checked, because both depend on the server's
    // answer. The form must then have left the stack.
    QTRY_COMPARE(noticeText(), u"Đã tạo phòng mới."_s);
    QVERIFY(!noticeIsError());
    QTRY_VERIFY(!w.find(u"roomFormPage"_s));
}

void PropertyDemoTest::defaultHotelServices()
{
    DemoWindow w;
    auto *page = new ServiceCatalogPage(demoContext(), u"admin/pms/service-catalog"_s, w.pms);
    w.showFirst(page);
    QTRY_VERIFY(w.find(u"categoriesTable"_s));
    WebTable *categories = w.find<WebTable>(u"categoriesTable"_s);
    QStringList names;
    for (int row = 0; row < categories->rowCount(); ++row)
        names << categories->cellText(row, 0);
    // A list and not a set, so the order of the categories is checked as well.
    QCOMPARE(names, QStringList({u"Minibar"_s, u"Giặt ủi"_s, u"Đưa đón"_s}));
    WebTable *minibar = w.find<WebTable>(u"itemsTable_1"_s);
    QCOMPARE(minibar->cellText(0, 0), u"Nước suối"_s);
    // Only the currency sign at the end is checked, so the fixture's price can change without
    // breaking this test.
    QVERIFY(minibar->cellText(0, 1).endsWith(u" ₫"_s));
}

// The include below brings in the code moc generates, which is needed because the Q_OBJECT class
// is declared in a .cpp file.
QTEST_MAIN(PropertyDemoTest)
#include "property_demo_test.moc"
