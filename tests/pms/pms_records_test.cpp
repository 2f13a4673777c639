/*
 * Checks how JSON answers become the calendar, booking page, form, paged row and status change
 * records. Most cases parse a literal document, pass it to a record's fromJson() and compare the
 * accessors with the expected text or numbers. The tables separate two outcomes: absent or odd
 * values that fall back to a default, and shapes that must throw MalformedAnswer. A change to a
 * fromJson() rule usually belongs in both kinds of table. The cleaning status test goes further
 * and checks that changing a calendar leaves the original as it was.
 */
#include "core/base/json_utils.h"
#include "core/base/malformed.h"
#include "modules/pms/pms_records.h"
#include "support/json_text.h"

#include <QTest>

using namespace Qt::StringLiterals;
using testjson::listText;
using testjson::parsed;
using testjson::text;

namespace {

// "key:[...]" for each key in order, joined by " ".
template<typename V>
QString keyed(const QMap<qint64, V> &map)
{
    // QMap iterates in ascending key order, so the text does not depend on the order of the JSON
    // members. Keys 12, 0 and -1 come out as -1, 0, 12, compared as numbers.
    QStringList parts;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // Chosen at compile time, because the map holds either one object per key or a list per
        // key, and each needs its own text helper. An empty map gives an empty string.
        if constexpr (std::is_same_v<V, json::object>)
            parts << QString::number(it.key()) + u':' + text(it.value());
        else
            parts << QString::number(it.key()) + u':' + listText(it.value());
    }
    return parts.join(u' ');
}

} // namespace

// A slot with a _data partner runs once for each row of that table, and the others run once. The
// malformed tables have slots of their own because they expect an exception instead of a record.
class PmsRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void calendarWithoutOptionalMembers();
    void calendarFull();
    void bookingsByRoom_data();
    void bookingsByRoom();
    void monthlyOccupancy_data();
    void monthlyOccupancy();
    void occupancyOfOtherKinds_data();
    void occupancyOfOtherKinds();
    void malformedCalendar_data();
    void malformedCalendar();
    void cleaningStatusCopy();
    void bookingPage_data();
    void bookingPage();
    void malformedBookingPage_data();
    void malformedBookingPage();
    void formMeta();
    void formMetaWithoutRatePlans();
    void malformedFormMeta_data();
    void malformedFormMeta();
    void pagedRows_data();
    void pagedRows();
    void malformedPagedRows_data();
    void malformedPagedRows();
    void statusChange_data();
    void statusChange();
    void malformedStatusChange_data();
    void malformedStatusChange();
};

void PmsRecordsTest::calendarWithoutOptionalMembers()
{
    // An empty object is a valid calendar. Missing members read as empty lists and maps, 0.0 and
    // an empty text, never as an error.
    const CalendarData c = CalendarData::fromJson(parsed("{}"));
    QVERIFY(c.floors().isEmpty());
    QVERIFY(c.bookingsByRoom().isEmpty());
    QVERIFY(c.rtLookup().isEmpty());
    QVERIFY(c.occupancy().isEmpty());
    QVERIFY(c.unassigned().isEmpty());
    QCOMPARE(c.monthlyOccupancy(), 0.0);
    QCOMPARE(c.monthlyLabel(), QString());
}

void PmsRecordsTest::calendarFull()
{
    // The three floors cover a full floor, one whose members are null, and one with a numeric name
    // and no rooms. The second room has its id as text, which is accepted as long as it reads as a
    // number.
    const CalendarData c = CalendarData::fromJson(parsed(R"({
        "floors": [
            {"floor": "2", "rooms": [{"id": 201, "room_number": "201", "room_type_id": 3},
                                     {"id": "202", "room_number": "202"}]},
            {"floor": null, "rooms": null},
            {"floor": 1}
        ],
        "bookings_by_room": {"201": [{"id": 9, "amount": "1500000.00", "checkin": "2026-10-02"}]},
        "rt_lookup": {"3": {"room_type_code": "DLX", "name": "Deluxe"}},
        "occupancy_data": {"2026-10-02": {"rate": 66.7, "occupied": 2, "total": 3}},
        "monthly_occupancy": 72.5,
        "monthly_label": "10/2026"
    })"));

    QCOMPARE(c.floors().size(), 3);
    QCOMPARE(c.floors()[0].floor, u"2"_s);
    // The rooms are kept as they came: the id "202" passes the check but stays a text and is not
    // rewritten as a number.
    QCOMPARE(
        listText(c.floors()[0].rooms),
        uR"([{"id":201,"room_number":"201","room_type_id":3},{"id":"202","room_number":"202"}])"_s);
    // A null floor name becomes an empty string, and the floor itself stays in the list, so
    // positions still match the answer. The numeric name 1 below becomes the text "1".
    QCOMPARE(c.floors()[1].floor, QString());
    QVERIFY(c.floors()[1].rooms.isEmpty());
    QCOMPARE(c.floors()[2].floor, u"1"_s);
    QVERIFY(c.floors()[2].rooms.isEmpty());

    // Money and dates stay exactly as the server wrote them.
    QCOMPARE(keyed(c.bookingsByRoom()),
             uR"(201:[{"id":9,"amount":"1500000.00","checkin":"2026-10-02"}])"_s);
    // Unassigned bookings are those under key 0. This answer only has key 201, so the list is
    // empty.
    QVERIFY(c.unassigned().isEmpty());
    QCOMPARE(keyed(c.rtLookup()), uR"(3:{"room_type_code":"DLX","name":"Deluxe"})"_s);
    // Occupancy is keyed by the date text as sent, not by a number as the room maps are.
    QCOMPARE(c.occupancy().keys(), QList<QString>{u"2026-10-02"_s});
    QCOMPARE(text(c.occupancy().value(u"2026-10-02"_s)),
             uR"({"rate":66.7,"occupied":2,"total":3})"_s);
    QCOMPARE(c.monthlyOccupancy(), 72.5);
    QCOMPARE(c.monthlyLabel(), u"10/2026"_s);
}

void PmsRecordsTest::bookingsByRoom_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("byRoom");
    QTest::addColumn<QString>("unassigned");
    // Keys are read as numbers, and "x", which is none, is filed under -1. The list under key 0
    // stays in the map and is also what unassigned() returns.
    QTest::newRow("object keys; a key that is no number is -1")
        << uR"({"0":[{"id":1}],"12":[{"id":2}],"x":[{"id":3}]})"_s
        << uR"(-1:[{"id":3}] 0:[{"id":1}] 12:[{"id":2}])"_s << uR"([{"id":1}])"_s;
    // The server value may also be an array, in which case the position is the key: three lists
    // give keys 0, 1 and 2. An empty list keeps its key.
    QTest::newRow("array: keys by position, the first list unassigned")
        << uR"([[{"id":1}],[{"id":2}],[]])"_s << uR"(0:[{"id":1}] 1:[{"id":2}] 2:[])"_s
        << uR"([{"id":1}])"_s;
    // "7" and "07" are different JSON members but the same number. The second list replaces the
    // first and is not appended to it, so booking 1 is gone.
    QTest::newRow("a later key replaces an earlier one")
        << uR"({"7":[{"id":1}],"07":[{"id":2}]})"_s << uR"(7:[{"id":2}])"_s << u"[]"_s;
    QTest::newRow("a null list is empty") << uR"({"5":null})"_s << u"5:[]"_s << u"[]"_s;
    QTest::newRow("negative key") << uR"({"-4":[]})"_s << u"-4:[]"_s << u"[]"_s;
    // A value that is neither object nor array means no bookings and is not an error. A wrong
    // value inside the object is stricter, as malformedCalendar_data() shows.
    QTest::newRow("a number") << u"5"_s << QString() << u"[]"_s;
    QTest::newRow("a text") << uR"("none")"_s << QString() << u"[]"_s;
    QTest::newRow("null") << u"null"_s << QString() << u"[]"_s;
}

void PmsRecordsTest::bookingsByRoom()
{
    QFETCH(QString, answer);
    QFETCH(QString, byRoom);
    QFETCH(QString, unassigned);
    // The row holds only the value of the member, so the document is built around it. The byte
    // array has a name so that it outlives the pointer handed to parsed().
    const QByteArray doc = "{\"bookings_by_room\":" + answer.toUtf8() + "}";
    const CalendarData c = CalendarData::fromJson(parsed(doc.constData()));
    QCOMPARE(keyed(c.bookingsByRoom()), byRoom);
    QCOMPARE(listText(c.unassigned()), unassigned);
}

void PmsRecordsTest::monthlyOccupancy_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<double>("rate");
    QTest::newRow("monthly") << uR"({"monthly_occupancy":64.2,"avg_occupancy":10})"_s << 64.2;
    // The average is used only when the monthly value is absent or null. With both present, as in
    // the first row, 64.2 wins over 10.
    QTest::newRow("average when monthly is absent") << uR"({"avg_occupancy":72.5})"_s << 72.5;
    QTest::newRow("average when monthly is null")
        << uR"({"monthly_occupancy":null,"avg_occupancy":72.5})"_s << 72.5;
    QTest::newRow("monthly as text") << uR"({"monthly_occupancy":"80"})"_s << 80.0;
    // Presence decides, not readability: "n/a" is there, so the average of 50 is ignored and the
    // unreadable text reads as 0.0.
    QTest::newRow("monthly unreadable is 0, average not used")
        << uR"({"monthly_occupancy":"n/a","avg_occupancy":50})"_s << 0.0;
    QTest::newRow("neither") << u"{}"_s << 0.0;
}

void PmsRecordsTest::monthlyOccupancy()
{
    QFETCH(QString, answer);
    QFETCH(double, rate);
    QCOMPARE(CalendarData::fromJson(parsed(answer.toUtf8().constData())).monthlyOccupancy(), rate);
}

void PmsRecordsTest::occupancyOfOtherKinds_data()
{
    QTest::addColumn<QString>("occupancy");
    // An occupancy member of another kind reads as no occupancy. Only an object whose single days
    // have the wrong kind is refused, which the malformed table covers.
    QTest::newRow("a list") << uR"([{"rate":1}])"_s;
    QTest::newRow("a text") << uR"("none")"_s;
    QTest::newRow("null") << u"null"_s;
}

void PmsRecordsTest::occupancyOfOtherKinds()
{
    QFETCH(QString, occupancy);
    const QByteArray doc = "{\"occupancy_data\":" + occupancy.toUtf8() + "}";
    QVERIFY(CalendarData::fromJson(parsed(doc.constData())).occupancy().isEmpty());
}

void PmsRecordsTest::malformedCalendar_data()
{
    QTest::addColumn<QString>("answer");
    // The rows go from the outside in, from the document to the floor, room and booking. One bad
    // element anywhere rejects the whole calendar; it is not skipped.
    QTest::newRow("not an object") << u"[]"_s;
    QTest::newRow("floors is an object") << uR"({"floors":{"floor":"1"}})"_s;
    QTest::newRow("a floor is a text") << uR"({"floors":["1"]})"_s;
    QTest::newRow("rooms is a text") << uR"({"floors":[{"floor":"1","rooms":"101"}]})"_s;
    QTest::newRow("a room is a number") << uR"({"floors":[{"floor":"1","rooms":[101]}]})"_s;
    // A room must have an id that reads as a number. Both a missing id and "A1" are refused,
    // whereas the text "202" was accepted above.
    QTest::newRow("a room without id") << uR"({"floors":[{"rooms":[{"room_number":"101"}]}]})"_s;
    QTest::newRow("a room id that is no number") << uR"({"floors":[{"rooms":[{"id":"A1"}]}]})"_s;
    QTest::newRow("bookings of a room is an object") << uR"({"bookings_by_room":{"1":{}}})"_s;
    QTest::newRow("a booking is a number") << uR"({"bookings_by_room":{"1":[5]}})"_s;
    QTest::newRow("a room type is a text") << uR"({"rt_lookup":{"3":"DLX"}})"_s;
    // A null room type is refused, unlike a null booking list, which reads as empty.
    QTest::newRow("a room type is null") << uR"({"rt_lookup":[null]})"_s;
    QTest::newRow("a day of occupancy is a number") << uR"({"occupancy_data":{"2026-10-02":75}})"_s;
}

void PmsRecordsTest::malformedCalendar()
{
    QFETCH(QString, answer);
    // The check passes only if the expression throws MalformedAnswer. Returning a record or
    // throwing an unrelated type fails the row.
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer,
                             CalendarData::fromJson(parsed(answer.toUtf8().constData())));
}

void PmsRecordsTest::cleaningStatusCopy()
{
    // Room 102 starts without a cleaning_status, so the change has to add the member and not
    // merely overwrite it. Room 101 shows that other rooms are left alone.
    const CalendarData c = CalendarData::fromJson(parsed(R"({"floors":[
        {"floor":"1","rooms":[{"id":101,"cleaning_status":"clean"},{"id":102}]}]})"));
    const CalendarData changed = c.withCleaningStatus(102, u"dirty"_s);
    QCOMPARE(listText(changed.floors()[0].rooms),
             uR"([{"id":101,"cleaning_status":"clean"},{"id":102,"cleaning_status":"dirty"}])"_s);
    // The first calendar must still lack the member. This would fail if the copy shared its rooms
    // with the original and changed them in place.
    QCOMPARE(listText(c.floors()[0].rooms),
             uR"([{"id":101,"cleaning_status":"clean"},{"id":102}])"_s);
}

void PmsRecordsTest::bookingPage_data()
{
    QTest::addColumn<QString>("answer");
    // The page the caller asked for is an input beside the answer, because fromJson() falls back
    // to it when the answer names no usable page.
    QTest::addColumn<qint64>("asked");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("page");
    QTest::addColumn<qint64>("perPage");
    QTest::addColumn<QString>("currency");
    // The qint64 casts are needed: a row stores the type it is given, and a bare 2 would be an int
    // that does not fit the column. The total "41" is accepted as text.
    QTest::newRow("full")
        << uR"({"bookings":[{"id":1}],"total":"41","page":2,"per_page":20,"currency":"VND"})"_s
        << qint64(2) << qint64(41) << qint64(2) << qint64(20) << u"VND"_s;
    QTest::newRow("without page: the page asked for, 25 per page")
        << uR"({"bookings":[]})"_s << qint64(3) << qint64(0) << qint64(3) << qint64(25)
        << QString();
    // Each unreadable number has its own fallback: "many" gives a total of 0, "x" gives the page
    // asked for, here 4, and null gives 25 per page.
    QTest::newRow("unreadable numbers")
        << uR"({"bookings":[],"total":"many","page":"x","per_page":null})"_s << qint64(4)
        << qint64(0) << qint64(4) << qint64(25) << QString();
    // A page size of 0 would divide the pager by zero.
    QTest::newRow("per page 0 reads as 25") << uR"({"bookings":[],"per_page":0})"_s << qint64(1)
                                            << qint64(0) << qint64(1) << qint64(25) << QString();
    QTest::newRow("negative per page reads as 25")
        << uR"({"bookings":[],"per_page":-5})"_s << qint64(1) << qint64(0) << qint64(1)
        << qint64(25) << QString();
}

void PmsRecordsTest::bookingPage()
{
    QFETCH(QString, answer);
    QFETCH(qint64, asked);
    QFETCH(qint64, total);
    QFETCH(qint64, page);
    QFETCH(qint64, perPage);
    QFETCH(QString, currency);
    const json::value data = parsed(answer.toUtf8().constData());
    const BookingPage p = BookingPage::fromJson(data, asked);
    // The expected list is taken from the same parsed data, which proves that the bookings are
    // passed on unchanged without repeating them in a column.
    QCOMPARE(listText(p.bookings()), text(member(data, "bookings")));
    QCOMPARE(p.total(), total);
    QCOMPARE(p.page(), page);
    QCOMPARE(p.perPage(), perPage);
    QCOMPARE(p.currency(), currency);
}

void PmsRecordsTest::malformedBookingPage_data()
{
    QTest::addColumn<QString>("answer");
    // The bookings list is required here: absent and null are both refused. PagedRows below is
    // more lenient and reads both as an empty list.
    QTest::newRow("no bookings") << uR"({"total":3})"_s;
    QTest::newRow("bookings null") << uR"({"bookings":null})"_s;
    // One bad entry refuses the page even though the first booking is good.
    QTest::newRow("a booking is a number") << uR"({"bookings":[{"id":1},2]})"_s;
    QTest::newRow("not an object") << uR"([{"id":1}])"_s;
}

void PmsRecordsTest::malformedBookingPage()
{
    QFETCH(QString, answer);
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer,
                             BookingPage::fromJson(parsed(answer.toUtf8().constData()), 1));
}

void PmsRecordsTest::formMeta()
{
    const BookingFormMeta m = BookingFormMeta::fromJson(parsed(R"({
        "room_types": [{"id": 3, "name": "Deluxe", "status": 1, "base_price": "1200000.00"}],
        "rate_plans": [{"id": 1, "name": "BAR"}],
        "countries": ["Việt Nam", "Japan", 84, null],
        "currency": "VND"})"));
    QCOMPARE(listText(m.roomTypes()),
             uR"([{"id":3,"name":"Deluxe","status":1,"base_price":"1200000.00"}])"_s);
    QCOMPARE(listText(m.ratePlans()), uR"([{"id":1,"name":"BAR"}])"_s);
    // Countries are plain texts, so 84 becomes "84". The null becomes an empty string and is not
    // dropped, which keeps four entries for four in the answer.
    QCOMPARE(m.countries(), (QStringList{u"Việt Nam"_s, u"Japan"_s, u"84"_s, QString()}));
    QCOMPARE(m.currency(), u"VND"_s);
}

void PmsRecordsTest::formMetaWithoutRatePlans()
{
    // The room types and countries must be present, though they may be empty. The rate plans and
    // the currency may be missing altogether.
    const BookingFormMeta m =
        BookingFormMeta::fromJson(parsed(R"({"room_types":[],"countries":[]})"));
    QVERIFY(m.ratePlans().isEmpty());
    QVERIFY(m.countries().isEmpty());
    QCOMPARE(m.currency(), QString());
}

void PmsRecordsTest::malformedFormMeta_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("no countries") << uR"({"room_types":[]})"_s;
    QTest::newRow("countries null") << uR"({"room_types":[],"countries":null})"_s;
    QTest::newRow("countries a text") << uR"({"room_types":[],"countries":"VN"})"_s;
    QTest::newRow("no room types") << uR"({"countries":[]})"_s;
    QTest::newRow("a room type is a text") << uR"({"room_types":["DLX"],"countries":[]})"_s;
    // Rate plans may be left out, but if they are sent they must be a list. An empty object is not
    // taken for an empty one.
    QTest::newRow("rate plans an object")
        << uR"({"room_types":[],"rate_plans":{},"countries":[]})"_s;
}

void PmsRecordsTest::malformedFormMeta()
{
    QFETCH(QString, answer);
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer,
                             BookingFormMeta::fromJson(parsed(answer.toUtf8().constData())));
}

void PmsRecordsTest::pagedRows_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("items");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("page");
    QTest::addColumn<qint64>("perPage");
    // The fallbacks differ from those of BookingPage: 20 rows per page instead of 25, and page 1,
    // since no asked page is passed in.
    QTest::newRow("items null") << uR"({"items":null})"_s << u"[]"_s << qint64(0) << qint64(1)
                                << qint64(20);
    QTest::newRow("empty object") << u"{}"_s << u"[]"_s << qint64(0) << qint64(1) << qint64(20);
    QTest::newRow("full") << uR"({"items":[{"id":4}],"total":21,"page":"2","per_page":10})"_s
                          << uR"([{"id":4}])"_s << qint64(21) << qint64(2) << qint64(10);
    // Zero is replaced like a missing value, so the page size can be used as a divisor.
    QTest::newRow("per page 0 reads as 20")
        << uR"({"per_page":0})"_s << u"[]"_s << qint64(0) << qint64(1) << qint64(20);
}

void PmsRecordsTest::pagedRows()
{
    QFETCH(QString, answer);
    QFETCH(QString, items);
    QFETCH(qint64, total);
    QFETCH(qint64, page);
    QFETCH(qint64, perPage);
    const PagedRows r = PagedRows::fromJson(parsed(answer.toUtf8().constData()));
    QCOMPARE(listText(r.items()), items);
    QCOMPARE(r.total(), total);
    QCOMPARE(r.page(), page);
    QCOMPARE(r.perPage(), perPage);
}

void PmsRecordsTest::malformedPagedRows_data()
{
    QTest::addColumn<QString>("answer");
    // The answer itself must be an object. An empty object gives an empty page, but null and a
    // bare list are refused.
    QTest::newRow("a list") << uR"([{"id":1}])"_s;
    QTest::newRow("null") << u"null"_s;
    QTest::newRow("items an object") << uR"({"items":{"id":1}})"_s;
    QTest::newRow("an item is a text") << uR"({"items":["a"]})"_s;
}

void PmsRecordsTest::malformedPagedRows()
{
    QFETCH(QString, answer);
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer,
                             PagedRows::fromJson(parsed(answer.toUtf8().constData())));
}

void PmsRecordsTest::statusChange_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<std::optional<QString>>("warning");
    QTest::addColumn<QStringList>("missing");
    // Typed as the column is, because a row stores the type it is handed and a bare std::nullopt
    // would not match the column.
    const std::optional<QString> none;
    QTest::newRow("nothing") << u"{}"_s << none << QStringList();
    // Null data is accepted here and reads like an empty object, where PagedRows refuses it. A
    // status change may simply have nothing to add.
    QTest::newRow("null data") << u"null"_s << none << QStringList();
    QTest::newRow("nulls") << uR"({"warning":null,"missing_required":null})"_s << none
                           << QStringList();
    // The missing names become texts one by one, so the number 7 ends up as "7".
    QTest::newRow("warning and missing details")
        << uR"({"warning":"Khách chưa đủ thông tin.","missing_required":["phone",7]})"_s
        << std::optional<QString>(u"Khách chưa đủ thông tin."_s) << QStringList{u"phone"_s, u"7"_s};
    // An empty warning is still present, so the optional must hold a value. Testing only for empty
    // text would lose the difference from no warning.
    QTest::newRow("empty warning is a warning")
        << uR"({"warning":""})"_s << std::optional<QString>(QString()) << QStringList();
}

void PmsRecordsTest::statusChange()
{
    QFETCH(QString, answer);
    QFETCH(std::optional<QString>, warning);
    QFETCH(QStringList, missing);
    const StatusChangeResult r = StatusChangeResult::fromJson(parsed(answer.toUtf8().constData()));
    QCOMPARE(r.warning(), warning);
    QCOMPARE(r.missingRequired(), missing);
}

void PmsRecordsTest::malformedStatusChange_data()
{
    QTest::addColumn<QString>("answer");
    // A warning must be a text or null. The number 5 is not converted, in contrast to the entries
    // of missing_required.
    QTest::newRow("warning a number") << uR"({"warning":5})"_s;
    QTest::newRow("warning an object") << uR"({"warning":{"text":"x"}})"_s;
    QTest::newRow("missing a text") << uR"({"missing_required":"phone"})"_s;
}

void PmsRecordsTest::malformedStatusChange()
{
    QFETCH(QString, answer);
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer,
                             StatusChangeResult::fromJson(parsed(answer.toUtf8().constData())));
}

// Generates the main() that runs the slots in the order they are declared.
QTEST_MAIN(PmsRecordsTest)
#include "pms_records_test.moc"
