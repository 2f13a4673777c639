// The demo's answers agree with one another as one server's would: what a list says of a record
// its own answers say too, and the writes a page reads the answer of answer as that server.
// Each answer is asked as the console asks it, through the demo's own answering.

#include "core/base/clock.h"
#include "core/base/json_utils.h"
#include "support/demo_answers.h"
#include "support/fixture_store.h"

#include <QHash>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Query = QList<QPair<QString, QString>>;

// Asks the demo's questions in process: a call becomes a RecordedRequest, demoAnswer replies from
// the store, and the caller gets only the `data` part. The tests below share one instance and
// compare what different paths say of the same record.
class Demo {
public:
    Demo() : _store(FixtureStore::demoFixturesDir()) {}
    bool exists() const { return _store.exists(); }

    // The `data` of the demo's answer; null when it fails.
    json::value ask(const QByteArray &method, const QString &path, const Query &query = {},
                    const json::object &body = {}) const
    {
        // The request is built by hand, with no server or network between the test and the
        // answering code.
        RecordedRequest r;
        r.method = method;
        r.path = path;
        r.query = query;
        r.hasQuery = !query.isEmpty();
        // Other methods always carry a JSON body, an empty object when the caller gives none, as
        // the check-in call does. A GET carries none, so a body passed with one is dropped.
        if (method != "GET")
            r.json = json::value(body);
        const Reply reply = demoAnswer(_store, r);
        // Any status but 200 becomes null and not a test failure, so a caller has to check a count
        // or is_object() before it trusts a comparison of fields.
        if (reply.status != 200)
            return nullptr;
        return member(parseJson(reply.body).value_or(nullptr), "data");
    }

private:
    FixtureStore _store;
};

// Only the first ten characters are read, so a date followed by a time, such as 2026-12-07 14:00,
// gives the same day as the bare date. Text that is no ISO date gives an invalid QDate.
QDate dayOf(const json::object &o, std::string_view key)
{
    return QDate::fromString(fieldText(o, key).left(10), Qt::ISODate);
}

// A booking as a person tells it apart: the guest and the room type.
QString guestAndType(const QString &guest, const QString &type)
{
    // simplified() trims the ends and folds inner runs of blanks, so a name joined from first and
    // last parts equals one sent whole, even when one part is empty.
    return guest.simplified() + u" / "_s + type;
}

} // namespace

class DemoDataTest : public QObject {
    Q_OBJECT

    Demo _demo;

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase stops Qt Test from running the test functions, so a missing
        // folder is reported once, by its cause.
        if (!_demo.exists())
            QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: scripts/setup.sh installs them");
    }

    // The booking engine of each hotel and the channel properties linked to it describe that
    // hotel, as the hotel list has it.
    void engineAndChannelDescribeTheirHotel()
    {
        const QList<json::object> hotels =
            asList(member(_demo.ask("GET", u"/api/v1/pms/hotels"_s), "hotels"));
        // With one hotel, an answer that ignores hotel_id would pass; two are needed to show that
        // each gets its own.
        QVERIFY(hotels.size() >= 2);
        QHash<qint64, QString> names;
        for (const json::object &hotel : hotels) {
            const QString id = fieldText(hotel, "id");
            // Kept for the channel properties below, which refer to hotels by id.
            names.insert(id.toLongLong(), fieldText(hotel, "name"));
            const json::object settings = asMap(
                member(_demo.ask("GET", u"/api/v1/pms/booking-engine"_s, {{u"hotel_id"_s, id}}),
                       "settings"));
            QCOMPARE(fieldText(settings, "hotel_name"), fieldText(hotel, "name"));
            QCOMPARE(fieldText(settings, "hotel_email"), fieldText(hotel, "email"));
            QCOMPARE(fieldText(settings, "hotel_phone"), fieldText(hotel, "phone"));
            QCOMPARE(fieldText(settings, "hotel_address"), fieldText(hotel, "address"));
        }
        const json::value channel =
            _demo.ask("GET", u"/api/v1/pms/channel-manager"_s, {{u"hotel_id"_s, u"1"_s}});
        const QList<json::object> properties = asList(member(channel, "properties"));
        QVERIFY(!properties.isEmpty());
        for (const json::object &p : properties) {
            // A missing hotel_id reads as 0, the same as a property that is linked to no hotel.
            const qint64 hotel = asInt(member(p, "hotel_id")).value_or(0);
            // A linked property must carry the name from the hotel list, and an unlinked one must
            // carry no name. For an id the list does not have, names.value() is empty, so a
            // property that still shows a name fails.
            if (hotel >= 1)
                QCOMPARE(fieldText(p, "hotel_name"), names.value(hotel));
            else
                QCOMPARE(fieldText(p, "hotel_name"), QString());
        }
    }

    // The home page names the hotel it is asked for, as the hotel list has it, and counts the
    // same day as that hotel's front desk; without a hotel, the default hotel's.
    void homeDashboardIsTheAskedHotel()
    {
        const QList<json::object> hotels =
            asList(member(_demo.ask("GET", u"/api/v1/pms/hotels"_s), "hotels"));
        QVERIFY(hotels.size() >= 2);
        for (const json::object &hotel : hotels) {
            const QString id = fieldText(hotel, "id");
            // Every hotel is asked for by id. The default one is asked for a second time with an
            // empty query, so both ways must lead to the same hotel.
            QList<Query> asks{{{u"hotel_id"_s, id}}};
            if (fieldText(hotel, "is_default") == u"1"_s)
                asks << Query{};
            for (const Query &query : asks) {
                // Goes into the failure messages, as both loops run inside one test function and a
                // bare failure would not say which hotel or query it was.
                const QString what = id + (query.isEmpty() ? u" (no hotel)"_s : QString());
                const json::value home = _demo.ask("GET", u"/api/v1/dashboard"_s, query);
                const json::object tenant = asMap(member(home, "tenant"));
                QVERIFY2(fieldText(tenant, "hotel_name") == fieldText(hotel, "name"),
                         qPrintable(what));
                QCOMPARE(fieldText(tenant, "email"), fieldText(hotel, "email"));
                QCOMPARE(fieldText(tenant, "phone"), fieldText(hotel, "phone"));
                QCOMPARE(fieldText(tenant, "address"), fieldText(hotel, "address"));
                const json::object pms = asMap(member(home, "pms"));
                // The desk is asked with the same query as the home page, so with no hotel given
                // both have to settle on the default one.
                const json::object desk =
                    asMap(_demo.ask("GET", u"/api/v1/pms/dashboard/today"_s, query));
                // For the empty query this is the check that the default hotel was chosen, since
                // the id was not sent.
                QVERIFY2(fieldText(pms, "hotel_id") == id, qPrintable(what));
                // The two pages name the same figures differently, so the pairs are written out
                // here. They are compared as text, so the number format must agree too.
                QCOMPARE(fieldText(pms, "arrivalsToday"), fieldText(desk, "today_checkin"));
                QCOMPARE(fieldText(pms, "departuresToday"), fieldText(desk, "today_checkout"));
                QCOMPARE(fieldText(pms, "inHouse"), fieldText(desk, "occupied_rooms"));
                QCOMPARE(fieldText(pms, "revenueToday"), fieldText(desk, "revenue_today"));
            }
        }
    }

    // Each survey of the list has results of its own: its status, its questions and as many
    // answers as the list counts.
    void surveyResultsAreTheirSurveys()
    {
        const QList<json::object> surveys =
            asList(member(_demo.ask("GET", u"/api/v1/crm/surveys"_s), "items"));
        QVERIFY(surveys.size() >= 5);
        for (const json::object &s : surveys) {
            const QString id = fieldText(s, "id");
            const json::value results =
                _demo.ask("GET", u"/api/v1/crm/surveys/"_s + id + u"/results"_s);
            // A failed ask gives null, so this stops at the survey that has no results and names
            // its id.
            QVERIFY2(results.is_object(), qPrintable(id));
            const json::object survey = asMap(member(results, "survey"));
            QCOMPARE(fieldText(survey, "id"), id);
            QCOMPARE(fieldText(survey, "status"), fieldText(s, "status"));
            // The two fallbacks differ on purpose: if both counts are missing, -1 against -2 still
            // fails, where equal fallbacks would match.
            QCOMPARE(asInt(member(results, "response_count")).value_or(-1),
                     asInt(member(s, "responses_count")).value_or(-2));
            // A list's size is never negative, so a missing questions_count, read as -1, cannot
            // match even an empty list.
            QCOMPARE(qint64(asList(member(results, "questions")).size()),
                     asInt(member(s, "questions_count")).value_or(-1));
        }
    }

    // The table board and the tables page show the same tables of each outlet, in the same
    // state, and the board's orders are the orders opened on those tables.
    void tableBoardIsTheTablesPage()
    {
        // Asked without an outlet here to learn which outlets there are; the loop then asks again
        // for each one.
        const QList<json::object> outlets =
            asList(member(_demo.ask("GET", u"/api/v1/restaurant/tables"_s), "outlets"));
        QVERIFY(!outlets.isEmpty());
        for (const json::object &outlet : outlets) {
            const Query at{{u"outlet_id"_s, fieldText(outlet, "id")}};
            // Flattens an answer into lines that can be compared at once: one "area" line with the
            // name, then one line per table such as 5|T5|4|occupied. The order of areas and tables
            // counts, and a table moved to another area shows as a difference.
            const auto tablesOf = [](const json::value &answer) {
                QStringList out;
                for (const json::object &area : asList(member(answer, "areas"))) {
                    out << u"area "_s + fieldText(area, "name");
                    for (const json::object &t : asList(member(area, "tables")))
                        out << QStringList{fieldText(t, "id"), fieldText(t, "name"),
                                           fieldText(t, "capacity"), fieldText(t, "status")}
                                   .join(u'|');
                }
                return out;
            };
            const json::value board = _demo.ask("GET", u"/api/v1/restaurant/orders/board"_s, at);
            const QStringList onBoard = tablesOf(board);
            // Two empty answers would compare equal, so the board must give more than a single
            // area line first.
            QVERIFY(onBoard.size() > 1);
            QCOMPARE(onBoard, tablesOf(_demo.ask("GET", u"/api/v1/restaurant/tables"_s, at)));
            for (const json::object &area : asList(member(board, "areas")))
                for (const json::object &t : asList(member(area, "tables"))) {
                    const json::object order = asMap(member(member(t, "info"), "order"));
                    // Holds both ways: an occupied table must have an order, and a table in any
                    // other state must have none.
                    QCOMPARE(!order.empty(), fieldText(t, "status") == u"occupied");
                    if (order.empty())
                        continue;
                    // Opening an order on a table that already has one must give back that order
                    // and not a new one, so the id has to be the one the board shows. The ids go
                    // in the body as numbers.
                    const json::value opened =
                        _demo.ask("POST", u"/api/v1/restaurant/orders/open"_s, {},
                                  {{"outlet_id", asInt(member(outlet, "id")).value_or(0)},
                                   {"table_id", asInt(member(t, "id")).value_or(0)}});
                    QCOMPARE(fieldText(asMap(opened), "order_id"), fieldText(order, "id"));
                }
        }
    }

    // Every page of the booking list holds bookings of its own, together the whole list; the
    // overdue list is every booking still confirmed past its check-in day.
    void bookingPagesAndOverdue()
    {
        // The first page is asked ahead of the loop for its total and page size, from which the
        // number of pages follows.
        const json::value first = _demo.ask("GET", u"/api/v1/pms/bookings"_s,
                                            {{u"page"_s, u"1"_s}, {u"per_page"_s, u"25"_s}});
        const qint64 total = asInt(member(first, "total")).value_or(0);
        const qint64 perPage = asInt(member(first, "per_page")).value_or(0);
        // More bookings than fit on one page means at least two pages, without which paging would
        // go untested. The second half keeps the division below from dividing by zero.
        QVERIFY(total > perPage && perPage > 0);
        QSet<QString> seen;
        QSet<QString> overdueByList;
        // Read once, so that the rows of all pages are judged against the same day.
        const QDate today = localToday();
        // Rounds the page count up: 60 bookings at 25 a page give (60 + 24) / 25 = 3 pages, the
        // last with 10.
        for (qint64 page = 1; page <= (total + perPage - 1) / perPage; ++page) {
            const json::value answer =
                _demo.ask("GET", u"/api/v1/pms/bookings"_s,
                          {{u"page"_s, QString::number(page)}, {u"per_page"_s, u"25"_s}});
            QCOMPARE(asInt(member(answer, "page")).value_or(0), page);
            const QList<json::object> rows = asList(member(answer, "bookings"));
            // An empty page within the count would mean that the total promises more bookings than
            // the pages hold.
            QVERIFY(!rows.isEmpty());
            for (const json::object &row : rows) {
                const QString id = fieldText(row, "id");
                // Catches an answer that sends the same rows whatever page is asked for.
                QVERIFY2(!seen.contains(id), qPrintable(id + u" is on two pages"_s));
                seen.insert(id);
                // Strictly before today: a guest due today is not overdue yet. The set is built
                // from the list alone, to be compared with the overdue answer further down.
                if (fieldText(row, "booking_status") == u"Confirmed" &&
                    dayOf(row, "checkin_date") < today)
                    overdueByList.insert(id);
            }
        }
        // No id was seen twice, so equal counts mean that the pages together hold the whole list.
        QCOMPARE(qint64(seen.size()), total);

        QSet<QString> overdue;
        for (const json::object &b :
             asList(member(_demo.ask("GET", u"/api/v1/pms/bookings/overdue"_s), "bookings"))) {
            const QString id = fieldText(b, "id");
            // Each overdue row is also opened as a single booking, so three answers have to agree:
            // the overdue list, the booking and the booking list.
            const json::object booking =
                asMap(member(_demo.ask("GET", u"/api/v1/pms/bookings/"_s + id), "booking"));
            QCOMPARE(fieldText(booking, "booking_status"), u"Confirmed"_s);
            QCOMPARE(dayOf(b, "checkin_date"), dayOf(booking, "checkin_date"));
            overdue.insert(id);
        }
        // Two empty sets would be equal, so the fixtures must contain at least one overdue
        // booking.
        QVERIFY(!overdue.isEmpty());
        // Set equality works both ways: no overdue booking may be missing, and none may be listed
        // that the booking list does not show as such.
        QCOMPARE(overdue, overdueByList);
    }

    // Each hotel's pages name only that hotel's room types, and a booking its list or its
    // calendar shows opens as that booking: its guest, in a room type of that hotel.
    void hotelPagesNameTheirOwnRoomTypes_data()
    {
        QTest::addColumn<qint64>("hotel");
        QTest::addColumn<QString>("endpoint");
        // These names also choose the branch in the test function, so a changed or added name
        // needs the same text there.
        const QStringList endpoints{u"booking list"_s,
                                    u"filtered booking list"_s,
                                    u"booking opened from the list"_s,
                                    u"calendar"_s,
                                    u"statistics"_s,
                                    u"translations"_s};
        // The rows come from the demo's own hotel list. This works because Qt Test runs
        // initTestCase before it calls a _data function.
        for (const json::object &h :
             asList(member(_demo.ask("GET", u"/api/v1/pms/hotels"_s), "hotels"))) {
            const qint64 hotel = asInt(member(h, "id")).value_or(0);
            for (const QString &endpoint : endpoints)
                QTest::addRow("hotel %lld, %s", hotel, qPrintable(endpoint)) << hotel << endpoint;
        }
    }

    void hotelPagesNameTheirOwnRoomTypes()
    {
        QFETCH(qint64, hotel);
        QFETCH(QString, endpoint);
        const QString id = QString::number(hotel);
        const Query at{{u"hotel_id"_s, id}};
        // The rooms answer is the reference for this test: the other answers are measured against
        // the types and rooms it gives for this hotel.
        QHash<qint64, QString> types; // the hotel's own room types by id
        QSet<qint64> rooms;
        for (const json::object &t :
             asList(member(_demo.ask("GET", u"/api/v1/pms/rooms"_s, at), "room_types"))) {
            types.insert(asInt(member(t, "id")).value_or(0), fieldText(t, "name"));
            for (const json::object &r : asList(member(t, "rooms")))
                rooms.insert(asInt(member(r, "id")).value_or(0));
        }
        // Stops here when the hotel has too few types, since every later check would fail for that
        // one cause.
        QVERIFY2(types.size() >= 3, qPrintable(u"hotel %1 has no room types"_s.arg(hotel)));
        const QStringList own = types.values();
        const auto misnamed = [&](const QString &name, const QString &where) {
            return u"hotel %1: %2 names \"%3\", not one of %4"_s.arg(id, where, name,
                                                                     own.join(u", "_s));
        };

        // Every page of the hotel's list, as its first page counts them.
        const auto listed = [&](const Query &filters) {
            QList<json::object> rows;
            // Puts the hotel first, then the caller's filters, then the page, so each page is
            // asked with the same filters as the first.
            const auto pageOf = [&](qint64 page) {
                Query q = at;
                q << filters << std::pair{u"page"_s, QString::number(page)}
                  << std::pair{u"per_page"_s, u"25"_s};
                return _demo.ask("GET", u"/api/v1/pms/bookings"_s, q);
            };
            const json::value first = pageOf(1);
            // If the total is missing, -1 makes the page count negative or zero, so no page is
            // read and the caller gets no rows with a total of -1, which its checks reject.
            const qint64 total = asInt(member(first, "total")).value_or(-1);
            // At least 1, so that a missing or zero page size cannot divide by zero below.
            const qint64 perPage = qMax<qint64>(1, asInt(member(first, "per_page")).value_or(1));
            for (qint64 page = 1; page <= (total + perPage - 1) / perPage; ++page)
                rows << asList(member(pageOf(page), "bookings"));
            // The total is returned beside the rows because the callers compare the count that was
            // claimed with the rows that came.
            return std::pair{rows, total};
        };
        // What the booking's own answer tells of it; empty when it does not open.
        const auto opened = [&](const QString &booking) {
            // Opened with the hotel's id in the query, as the hotel's own page would ask.
            const json::object b = asMap(
                member(_demo.ask("GET", u"/api/v1/pms/bookings/"_s + booking, at), "booking"));
            // An answer about a different booking counts as not opened. The empty text cannot
            // equal the expected one, which always contains the separator.
            if (fieldText(b, "id") != booking)
                return QString();
            const QString type = fieldText(b, "room_type_name");
            // The id must lead to the same name among this hotel's types; an id of another hotel
            // finds an empty name. The message returned takes the place of the guest text, so the
            // caller's QCOMPARE prints the reason.
            if (types.value(asInt(member(b, "room_type_id")).value_or(0)) != type)
                return u"type id %1 is not %2"_s.arg(fieldText(b, "room_type_id"), type);
            return guestAndType(
                fieldText(b, "guest_first_name") + u' ' + fieldText(b, "guest_last_name"), type);
        };

        if (endpoint == u"booking list") {
            const auto [rows, total] = listed({});
            // More than 25 bookings at 25 a page, so the rows have to come from several pages.
            QVERIFY(total > 25);
            QSet<QString> ids;
            for (const json::object &row : rows) {
                const QString type = fieldText(row, "room_type_name");
                // Only the name is checked here; the type's id is checked when the booking is
                // opened, in the branch for that.
                QVERIFY2(own.contains(type),
                         qPrintable(misnamed(type, u"booking "_s + fieldText(row, "id"))));
                ids.insert(fieldText(row, "id"));
            }
            // Distinct ids and rows are both held to the total: a booking listed twice raises the
            // row count only, and one that is missing lowers both.
            QCOMPARE(qint64(ids.size()), total);
            QCOMPARE(qint64(rows.size()), total);
        } else if (endpoint == u"filtered booking list") {
            const auto [all, total] = listed({});
            QSet<QString> confirmed;
            for (const json::object &row : all)
                if (fieldText(row, "booking_status") == u"Confirmed")
                    confirmed.insert(fieldText(row, "id"));
            // Some bookings must match and some must not. If all were confirmed, an answer that
            // ignores the filter would pass.
            QVERIFY(!confirmed.isEmpty() && qint64(confirmed.size()) < total);
            const auto [kept, keptTotal] = listed({{u"status"_s, u"Confirmed"_s}});
            QSet<QString> keptIds;
            for (const json::object &row : kept)
                keptIds.insert(fieldText(row, "id"));
            // The filtered answer must count only what it keeps. Its page count comes from this
            // total, so the whole list's total would ask for pages that have no rows.
            QCOMPARE(keptTotal, qint64(confirmed.size()));
            // The filter must keep just the bookings picked out by hand from the unfiltered list.
            QCOMPARE(keptIds, confirmed);
        } else if (endpoint == u"booking opened from the list") {
            for (const json::object &row : listed({}).first) {
                const QString booking = fieldText(row, "id");
                // The list's guest and room type must be those of the booking's own answer. One
                // request is made for each row, so this branch grows with the list.
                QCOMPARE(opened(booking), guestAndType(fieldText(row, "guest_first_name") + u' ' +
                                                           fieldText(row, "guest_last_name"),
                                                       fieldText(row, "room_type_name")));
            }
        } else if (endpoint == u"calendar") {
            const json::value calendar = _demo.ask("GET", u"/api/v1/pms/calendar"_s, at);
            const json::object byRoom = asMap(member(calendar, "bookings_by_room"));
            QVERIFY(!byRoom.empty());
            QSet<QString> onCalendar;
            for (const auto &entry : byRoom) {
                // The keys are room ids in text form. Key 0 is let through, as it can be no room
                // of the hotel; any other key must be one of the rooms that the rooms page gives.
                const qint64 room = toQString(entry.key()).toLongLong();
                QVERIFY2(room == 0 || rooms.contains(room),
                         qPrintable(u"hotel %1 has no room %2"_s.arg(hotel).arg(room)));
                for (const json::object &b : asList(entry.value())) {
                    const QString booking = fieldText(b, "id");
                    const QString type = fieldText(b, "room_type");
                    QVERIFY2(own.contains(type),
                             qPrintable(misnamed(type, u"calendar booking "_s + booking)));
                    // The calendar's type id and type name must belong together, so a right name
                    // beside another type's id fails.
                    QCOMPARE(types.value(asInt(member(b, "room_type_id")).value_or(0)), type);
                    // The calendar sends the guest's name whole while the booking has it in two
                    // parts; guestAndType brings both to one form.
                    QCOMPARE(opened(booking), guestAndType(fieldText(b, "guest_name"), type));
                    // A set, so a booking that stands under more than one room counts once in the
                    // comparison with the list.
                    onCalendar.insert(booking);
                }
            }
            // The calendar's bookings are the list's.
            QSet<QString> onList;
            for (const json::object &row : listed({}).first)
                onList.insert(fieldText(row, "id"));
            // Fails both for a listed booking that the calendar leaves out and for one that only
            // the calendar knows.
            QCOMPARE(onCalendar, onList);
        } else if (endpoint == u"statistics") {
            const json::value report = _demo.ask("GET", u"/api/v1/pms/reports/statistics"_s, at);
            const QList<json::object> byType = asList(member(report, "by_room_type"));
            QVERIFY(!byType.isEmpty());
            // Summed over the types and held to the report's own total, so a type left out of the
            // breakdown shows as a shortfall.
            qint64 bookings = 0;
            for (const json::object &t : byType) {
                const QString type = fieldText(t, "room_type_name");
                QVERIFY2(own.contains(type), qPrintable(misnamed(type, u"the statistics"_s)));
                bookings += asInt(member(t, "bookings")).value_or(0);
            }
            QCOMPARE(bookings, asInt(member(report, "total_bookings")).value_or(-1));
        } else if (endpoint == u"translations") {
            const json::value answer = _demo.ask("GET", u"/api/v1/pms/translations"_s, at);
            QHash<qint64, QString> translated;
            for (const json::object &t : asList(member(answer, "room_types")))
                translated.insert(asInt(member(t, "id")).value_or(0), fieldText(t, "name"));
            // The whole maps are compared: the page to translate from must offer every type of the
            // hotel, no others, and with the same names.
            QCOMPARE(translated, types);
            // Goes through each language and the type ids it has texts for. A type with no
            // translation is accepted; a text for another hotel's type is not.
            for (const auto &language : asMap(member(answer, "translations")))
                for (const auto &t : asMap(member(language.value(), "room_types")))
                    QVERIFY2(types.contains(toQString(t.key()).toLongLong()),
                             qPrintable(u"hotel %1 translates room type %2"_s.arg(
                                 id, toQString(t.key()))));
        } else {
            // Reached when a name in the data function has no branch here, which would otherwise
            // pass without checking anything.
            QFAIL(qPrintable(u"no case for "_s + endpoint));
        }
    }

    // A search on the stock pages keeps the rows that hold the text, and the lists the page picks
    // from stay whole.
    void inventorySearchFilters_data()
    {
        // `rows` is the field that the search filters and `beside` is a list in the same answer
        // that it must leave alone; the suppliers have none, so theirs is empty.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("beside");
        QTest::newRow("items") << u"/api/v1/restaurant/inventory/items"_s << u"items"_s
                               << u"categories"_s;
        QTest::newRow("stock") << u"/api/v1/restaurant/inventory/stock"_s << u"rows"_s
                               << u"categories"_s;
        QTest::newRow("suppliers")
            << u"/api/v1/restaurant/inventory/suppliers"_s << u"suppliers"_s << QString();
    }

    void inventorySearchFilters()
    {
        QFETCH(QString, path);
        QFETCH(QString, rows);
        QFETCH(QString, beside);
        // The answer without a search, against which the filtered one is measured.
        const json::value whole = _demo.ask("GET", path);
        const QList<json::object> all = asList(member(whole, rows.toStdString()));
        QVERIFY(all.size() >= 3);
        // The last row's name, as a person types part of it.
        const QString name = fieldText(all.last(), "name");
        // The last word of the name: "Rau cải" would give "cải". A name of one word is used whole.
        const QString typed = name.section(u' ', -1);
        const json::value found = _demo.ask("GET", path, {{u"q"_s, typed}});
        const QList<json::object> kept = asList(member(found, rows.toStdString()));
        // The search must drop at least one row, or an answer that ignores q would pass. Fixtures
        // where each row holds the last row's final word would fail here too.
        QVERIFY(!kept.isEmpty() && kept.size() < all.size());
        // The row that the word was taken from has to be among those found.
        QVERIFY(std::any_of(kept.begin(), kept.end(),
                            [&](const json::object &r) { return fieldText(r, "name") == name; }));
        // This check ignores case but minds accents, while the search folds them. A fixture row
        // that matches only without its accents would be kept by the search and fail here.
        for (const json::object &r : kept)
            QVERIFY2(
                (fieldText(r, "name") + fieldText(r, "code")).contains(typed, Qt::CaseInsensitive),
                qPrintable(fieldText(r, "name")));
        // Only the sizes are compared, which is enough to show that the search did not filter the
        // list beside the rows.
        if (!beside.isEmpty())
            QCOMPARE(asList(member(found, beside.toStdString())).size(),
                     asList(member(whole, beside.toStdString())).size());
    }

    // A passenger's check-in flips the state the manifest shows.
    void checkInFlipsThePassenger()
    {
        // The operation's id is fixed, so the fixtures must keep a manifest for it.
        const json::value manifest = _demo.ask("GET", u"/api/v1/tour/operations/602/manifest"_s);
        const json::object byBooking = asMap(member(manifest, "passengersByBooking"));
        // Collects the states that the check-ins led to, for the last check of this test.
        QSet<bool> flips;
        for (const auto &entry : byBooking)
            for (const json::object &p : asList(entry.value())) {
                // A passenger counts as checked in when the manifest has any time for it; an empty
                // text means not yet.
                const bool in = !fieldText(p, "checked_in_at").isEmpty();
                const json::value answer =
                    _demo.ask("POST", u"/api/v1/tour/operations/check-in/"_s + fieldText(p, "id"));
                const json::value *checked = asMap(answer).if_contains("checked_in");
                QVERIFY2(checked && checked->is_bool(), qPrintable(fieldText(p, "id")));
                QCOMPARE(checked->get_bool(), !in);
                flips.insert(!in);
            }
        // Both directions must have occurred, so the manifest needs at least one passenger checked
        // in and one not. An empty manifest fails here as well, since the loops would have checked
        // nothing.
        QCOMPARE(flips.size(), 2);
    }
};

QTEST_GUILESS_MAIN(DemoDataTest)
#include "demo_data_test.moc"
