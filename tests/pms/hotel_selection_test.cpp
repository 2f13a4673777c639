/*
 * Drives HotelSelection and HotelPicker against a TestServer and checks which hotel ends up
 * current. A load fetches the hotel list, weighs it against the id remembered in the key-value
 * store, and leaves the chosen id in the selection, in the repository and in the store. The cases
 * therefore compare these places and count the changed signal. Replies registered for one path are
 * used in order and the last one goes on answering, which is how a case scripts successive loads.
 */
#include "auth/token_storage.h"
#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/base/key_value_store.h"
#include "modules/pms/hotel_picker.h"
#include "modules/pms/hotel_selection.h"
#include "modules/pms/pms_repository.h"
#include "support/task_wait.h"
#include "support/test_server.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString hotelsPath = u"/api/v1/pms/hotels"_s;
// Tests write and read this key directly, so it has to equal the key HotelSelection uses;
// otherwise a remembered hotel would look absent.
const QString storedKey = u"pms_hotel_id"_s;

// One session's hotel client, store and selection against a test server.
struct Session {
    explicit Session(TestServer &server)
        : api(
              server.baseUrl(), [] { return u"tok"_s; }, [] { return noRefresh(); }),
          pms(api), selection(pms, TokenStorage(&store))
    {
    }
    // Reports that no new token was obtained. It is static so that droppedWhileLoading can use it
    // without building a Session.
    static QCoro::Task<bool> noRefresh() { co_return false; }

    // Declaration order matters: selection is built from pms and a pointer to store, and pms from
    // api, so each must be constructed before its user and destroyed after it.
    ApiClient api;
    PmsRepository pms;
    MemoryKeyValueStore store;
    HotelSelection selection;
};

// The text must be valid JSON, because the parse result is dereferenced without checking that it
// holds a value.
json::value parsed(const char *text)
{
    return *parseJson(QByteArray(text));
}

Reply hotelList(const char *hotels)
{
    return Reply::ok(json::object{{"hotels", parsed(hotels)}});
}

// Hotel 3 is both first and default, while 5 has no is_default at all. Ending on 5 thus shows that
// the remembered id decided, not the list.
const char *twoHotels = R"([{"id":3,"name":"Đà Nẵng","is_default":1},{"id":5,"name":"Hội An"}])";

} // namespace

class HotelSelectionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadChooses_data();
    void loadChooses();
    void showPicker_data();
    void showPicker();
    void everyLoadNotifiesAndIsNeverScoped();
    void failedListChangesNothing_data();
    void failedListChangesNothing();
    void storeReadFailureReachesTheCaller();
    void selectStoresBeforeNotifying();
    void selectWithFailingStore();
    void overtakenLoadIsDropped();
    void droppedWhileLoading();
    void pickerId_data();
    void pickerId();
    void pickerEntries();
    void pickerSelects();
    void pickerFollowsTheSelection();
};

// The rows pin down the order of precedence: the remembered hotel if it is still listed, then the
// one marked default, then the first that is not shared, then the first of all, and 0 for an empty
// list. For example, with 3 shared and 5 not shared, and neither default, 5 wins although 3 comes
// first.
void HotelSelectionTest::loadChooses_data()
{
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<json::value>("hotels");
    QTest::addColumn<qint64>("chosen");
    const std::optional<QString> none;
    QTest::newRow("remembered hotel kept over the default")
        << std::optional<QString>(u"5"_s) << parsed(twoHotels) << qint64(5);
    QTest::newRow("remembered hotel gone: the default")
        << std::optional<QString>(u"9"_s) << parsed(twoHotels) << qint64(3);
    QTest::newRow("nothing remembered: the default, wherever it stands")
        << none << parsed(R"([{"id":3},{"id":5,"is_default":1}])") << qint64(5);
    QTest::newRow("default given as text")
        << none << parsed(R"([{"id":3,"is_default":"0"},{"id":5,"is_default":"1"}])") << qint64(5);
    QTest::newRow("no default: the first own hotel")
        << none << parsed(R"([{"id":3,"shared":true},{"id":5,"shared":false}])") << qint64(5);
    QTest::newRow("shared absent counts as own")
        << none << parsed(R"([{"id":3,"shared":true},{"id":5}])") << qint64(5);
    QTest::newRow("all shared, none default: the first")
        << none << parsed(R"([{"id":3,"shared":true},{"id":5,"shared":true}])") << qint64(3);
    QTest::newRow("empty list") << std::optional<QString>(u"5"_s) << parsed("[]") << qint64(0);
    // Text that is not a number cannot match a listed id, so it is treated like a hotel that has
    // gone and the default 3 is taken.
    QTest::newRow("remembered text unreadable")
        << std::optional<QString>(u"abc"_s) << parsed(twoHotels) << qint64(3);
    QTest::newRow("ids sent as text")
        << std::optional<QString>(u"5"_s) << parsed(R"([{"id":"3"},{"id":"5"}])") << qint64(5);
}

void HotelSelectionTest::loadChooses()
{
    QFETCH(std::optional<QString>, stored);
    QFETCH(json::value, hotels);
    QFETCH(qint64, chosen);
    TestServer server;
    server.on("GET", hotelsPath, Reply::ok(json::object{{"hotels", hotels}}));
    Session s(server);
    if (stored)
        s.store.values.insert(storedKey, *stored);
    QSignalSpy changed(&s.selection, &HotelSelection::changed);

    awaitTask(s.selection.load());

    QCOMPARE(s.selection.hotels().size(), qsizetype(hotels.get_array().size()));
    QCOMPARE(s.selection.current(), chosen);
    QCOMPARE(s.pms.hotelId(), chosen);
    // The store follows the choice, not the earlier memory: a stored 9 that is no longer listed is
    // replaced by 3, and after an empty list the stored 5 becomes "0".
    QCOMPARE(s.store.values.value(storedKey), QString::number(chosen));
    QCOMPARE(changed.size(), 1);
}

void HotelSelectionTest::showPicker_data()
{
    QTest::addColumn<json::value>("hotels");
    QTest::addColumn<bool>("picker");
    QTest::newRow("none") << parsed("[]") << false;
    QTest::newRow("one") << parsed(R"([{"id":3}])") << false;
    QTest::newRow("two") << parsed(R"([{"id":3},{"id":5}])") << true;
    QTest::newRow("three") << parsed(R"([{"id":3},{"id":5},{"id":8}])") << true;
}

// Before the first load there are no hotels, so the answer is false. Afterwards the boundary lies
// between one hotel and two, since a single hotel leaves nothing to choose.
void HotelSelectionTest::showPicker()
{
    QFETCH(json::value, hotels);
    QFETCH(bool, picker);
    TestServer server;
    server.on("GET", hotelsPath, Reply::ok(json::object{{"hotels", hotels}}));
    Session s(server);
    QVERIFY(!s.selection.showPicker());
    awaitTask(s.selection.load());
    QCOMPARE(s.selection.showPicker(), picker);
}

// The second load ends on hotel 3 again, yet the signal is expected twice: changed reports a
// finished load, not only a different hotel. Listeners must not take it as proof that the id
// differs.
void HotelSelectionTest::everyLoadNotifiesAndIsNeverScoped()
{
    TestServer server;
    server.on("GET", hotelsPath, hotelList(twoHotels));
    Session s(server);
    QSignalSpy changed(&s.selection, &HotelSelection::changed);
    awaitTask(s.selection.load());
    awaitTask(s.selection.load());
    QCOMPARE(s.selection.current(), 3);
    QCOMPARE(changed.size(), 2);
    // The second request went out while hotel 3 was current.
    QCOMPARE(server.requests().size(), 2);
    QVERIFY(!server.requests()[1].rawTarget.contains("hotel_id"));
}

void HotelSelectionTest::failedListChangesNothing_data()
{
    QTest::addColumn<Reply>("failure");
    QTest::newRow("server failure") << Reply::fail(u"Không có quyền"_s, 403);
    // This answer arrives as a success and fails only when the list is read, because hotels is a
    // string instead of an array.
    QTest::newRow("malformed list") << Reply::ok(json::object{{"hotels", "none"}});
    QTest::newRow("not an envelope") << Reply::raw("<html>Bad gateway</html>", "text/html", 502);
}

void HotelSelectionTest::failedListChangesNothing()
{
    QFETCH(Reply, failure);
    TestServer server;
    server.on("GET", hotelsPath, hotelList(twoHotels));
    server.on("GET", hotelsPath, failure);
    Session s(server);
    s.store.values.insert(storedKey, u"5"_s);
    awaitTask(s.selection.load());
    QSignalSpy changed(&s.selection, &HotelSelection::changed);
    // Makes the store disagree with the current hotel 5. If the failing load adopted the
    // remembered hotel, current would become 3; if it wrote its choice back, the store would
    // return to 5. The checks below rule out both.
    s.store.values.insert(storedKey, u"3"_s);

    awaitTask(s.selection.load()); // completes without a failure

    QCOMPARE(server.requests().size(), 2);
    QCOMPARE(s.selection.hotels().size(), 2);
    QCOMPARE(s.selection.current(), 5);
    QCOMPARE(s.pms.hotelId(), 5);
    QCOMPARE(s.store.values.value(storedKey), u"3"_s);
    QCOMPARE(changed.size(), 0);
}

// Unlike a failed list, a failing store is not swallowed: the exception travels through the
// awaited task. Nothing has been chosen by then, so both ids stay 0 and no signal is sent.
void HotelSelectionTest::storeReadFailureReachesTheCaller()
{
    TestServer server;
    server.on("GET", hotelsPath, hotelList(twoHotels));
    Session s(server);
    s.store.failing = true;
    QSignalSpy changed(&s.selection, &HotelSelection::changed);
    QVERIFY_THROWS_EXCEPTION(KeyValueStoreError, awaitTask(s.selection.load()));
    QCOMPARE(s.selection.current(), 0);
    QCOMPARE(s.pms.hotelId(), 0);
    QCOMPARE(changed.size(), 0);
}

// The lambda runs while changed is being emitted and samples the store, the selection and the
// repository at that moment. A store written after the signal would make the first entry something
// other than 7. No list was loaded, so select takes the id as given and sends no request.
void HotelSelectionTest::selectStoresBeforeNotifying()
{
    TestServer server;
    Session s(server);
    QStringList seen;
    connect(&s.selection, &HotelSelection::changed, this, [&] {
        seen << s.store.values.value(storedKey) << QString::number(s.selection.current())
             << QString::number(s.pms.hotelId());
    });
    awaitTask(s.selection.select(7));
    QCOMPARE(seen, (QStringList{u"7"_s, u"7"_s, u"7"_s}));
    QVERIFY(server.requests().isEmpty());
}

// In select a failing store does not undo the choice: the caller gets the exception, but hotel 7
// stays current and changed is still sent once. In load the same failure leaves the selection
// untouched.
void HotelSelectionTest::selectWithFailingStore()
{
    TestServer server;
    server.on("GET", u"/api/v1/pms/bookings"_s, Reply::ok(json::object{}));
    Session s(server);
    s.store.failing = true;
    QSignalSpy changed(&s.selection, &HotelSelection::changed);
    QVERIFY_THROWS_EXCEPTION(KeyValueStoreError, awaitTask(s.selection.select(7)));
    // The requests go to hotel 7 now, so the window must have been told.
    QCOMPARE(s.selection.current(), 7);
    QCOMPARE(s.pms.hotelId(), 7);
    QCOMPARE(changed.size(), 1);
}

// Two loads overlap and the one started last must win, whatever order the answers arrive in. Both
// lists would choose hotel 3, so only the list size, 2 against 1, and the single signal show that
// the late answer was ignored.
void HotelSelectionTest::overtakenLoadIsDropped()
{
    TestServer server;
    server.on("GET", hotelsPath, hotelList(R"([{"id":3}])").held());
    server.on("GET", hotelsPath, hotelList(twoHotels));
    Session s(server);
    QSignalSpy changed(&s.selection, &HotelSelection::changed);

    auto older = s.selection.load();
    // Wait until the first request has taken the held reply; otherwise the second load could
    // receive it and the roles would be swapped.
    QTRY_COMPARE(server.heldAnswers(), 1);
    awaitTask(s.selection.load());
    server.release(); // the older answer comes last
    awaitTask(std::move(older));

    QCOMPARE(s.selection.hotels().size(), 2);
    QCOMPARE(s.selection.current(), 3);
    QCOMPARE(changed.size(), 1);
}

// The selection may be destroyed while its request is under way. It is allocated on its own
// instead of in a Session, so that the repository and the store outlive it and can be inspected
// afterwards.
void HotelSelectionTest::droppedWhileLoading()
{
    TestServer server;
    server.on("GET", hotelsPath, hotelList(twoHotels).held());
    ApiClient api(
        server.baseUrl(), [] { return QString(); }, [] { return Session::noRefresh(); });
    PmsRepository pms(api);
    MemoryKeyValueStore store;
    auto *selection = new HotelSelection(pms, TokenStorage(&store));
    auto loading = selection->load();
    QTRY_COMPARE(server.heldAnswers(), 1);
    delete selection;
    server.release();
    // The task must still finish once the answer arrives, without writing a hotel to the
    // repository or the store on behalf of the deleted object.
    awaitTask(std::move(loading));
    QCOMPARE(pms.hotelId(), 0);
    QVERIFY(!store.values.contains(storedKey));
}

// Ids may arrive as numbers or as numeric text. Unreadable or absent ones give 0, the same value
// that stands for no hotel in the selection.
void HotelSelectionTest::pickerId_data()
{
    QTest::addColumn<json::value>("hotel");
    QTest::addColumn<qint64>("id");
    QTest::newRow("number") << parsed(R"({"id":5})") << qint64(5);
    QTest::newRow("text") << parsed(R"({"id":"7"})") << qint64(7);
    QTest::newRow("unreadable") << parsed(R"({"id":"abc"})") << qint64(0);
    QTest::newRow("absent") << parsed(R"({"name":"A"})") << qint64(0);
}

void HotelSelectionTest::pickerId()
{
    QFETCH(json::value, hotel);
    QFETCH(qint64, id);
    QCOMPARE(HotelSelection::pickerId(hotel.get_object()), id);
}

// The picker is built after the load, so it has to fill itself from the existing state rather than
// wait for a signal. Entries carry the hotel id as item data, shared hotels get a suffix, and the
// remembered 5 is preselected at index 1.
void HotelSelectionTest::pickerEntries()
{
    TestServer server;
    server.on("GET", hotelsPath,
              hotelList(R"([{"id":3,"name":"Sông Hàn"},{"id":5,"name":"Hội An","shared":true}])"));
    Session s(server);
    s.store.values.insert(storedKey, u"5"_s);
    awaitTask(s.selection.load());

    HotelPicker picker(&s.selection);
    QCOMPARE(picker.objectName(), u"hotelPicker"_s);
    QCOMPARE(picker.accessibleName(), u"Khách sạn"_s);
    QCOMPARE(picker.count(), 2);
    QCOMPARE(picker.itemText(0), u"Sông Hàn"_s);
    QCOMPARE(picker.itemText(1), u"Hội An (dùng chung)"_s);
    QCOMPARE(picker.itemData(0).toLongLong(), 3);
    QCOMPARE(picker.itemData(1).toLongLong(), 5);
    QCOMPARE(picker.currentIndex(), 1);
}

void HotelSelectionTest::pickerSelects()
{
    TestServer server;
    server.on("GET", hotelsPath, hotelList(twoHotels));
    Session s(server);
    awaitTask(s.selection.load());
    HotelPicker picker(&s.selection);
    picker.show();
    QCOMPARE(picker.currentIndex(), 0);
    QSignalSpy changed(&s.selection, &HotelSelection::changed);

    QTest::keyClick(&picker, Qt::Key_Down);
    // The selection is changed by an asynchronous task, so the signal is waited for rather than
    // expected right after the key press.
    QTRY_COMPARE(changed.size(), 1);
    QCOMPARE(s.selection.current(), 5);
    QCOMPARE(s.pms.hotelId(), 5);
    QCOMPARE(s.store.values.value(storedKey), u"5"_s);

    // Choosing the shown hotel again, as the open list does.
    Q_EMIT picker.activated(1);
    // Still 1: activating the entry of the hotel that is already current must not select it again.
    QCOMPARE(changed.size(), 1);
}

// Changes made outside the picker must show up in it. Selecting 5 moves it to index 1; the second
// list puts 5 first, so the same hotel is then found at index 0.
void HotelSelectionTest::pickerFollowsTheSelection()
{
    TestServer server;
    server.on("GET", hotelsPath, hotelList(twoHotels));
    server.on("GET", hotelsPath, hotelList(R"([{"id":5,"name":"Hội An"},{"id":8,"name":"Huế"}])"));
    Session s(server);
    awaitTask(s.selection.load());
    HotelPicker picker(&s.selection);
    awaitTask(s.selection.select(5));
    QCOMPARE(picker.currentIndex(), 1);
    awaitTask(s.selection.load());
    // Two entries, not four: a new list replaces the old entries instead of being appended to
    // them.
    QCOMPARE(picker.count(), 2);
    QCOMPARE(picker.itemText(1), u"Huế"_s);
    QCOMPARE(picker.currentIndex(), 0);
}

// The test class is declared in a source file, so its moc output has to be included below for the
// Q_OBJECT code to be compiled in.
QTEST_MAIN(HotelSelectionTest)
#include "hotel_selection_test.moc"
