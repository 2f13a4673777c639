/*
 * Turns parsed hotel answers into records, checking shapes before copying JSON objects out. The
 * fromJson functions fetch members, pass them to shared list and object helpers, and let
 * MalformedAnswer escape when a check fails, so no half-filled record reaches the caller. Numbers
 * and plain texts are treated more leniently and mostly fall back to defaults. The calendar also
 * re-keys bookings and room types by whole number, through temporary maps of pointers into the
 * answer.
 */
#include "modules/pms/pms_records.h"

#include "core/base/json_utils.h"
#include "core/base/malformed.h"
#include "modules/pms/pms_json_lists.h"

#include <algorithm>
#include <string>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void malformed(const std::string &what)
{
    throw MalformedAnswer("hotel answer: " + what);
}

// Returns a reference into `v`, valid only while `v` lives unchanged; callers that keep the object
// copy it.
const json::object &requiredObject(const json::value &v, const std::string &what)
{
    if (!v.is_object())
        malformed(what + " is not an object");
    return v.get_object();
}

// A list whose every element is an object; `what` names it in the failure.
QList<json::object> objects(const json::value &v, const std::string &what)
{
    if (!v.is_array())
        malformed(what + " is not a list");
    QList<json::object> out;
    out.reserve(qsizetype(v.get_array().size()));
    // Ends in "that" because requiredObject completes the sentence: "items" holds an entry that is
    // not an object.
    const std::string entry = what + " holds an entry that";
    for (const json::value &e : v.get_array())
        out.append(requiredObject(e, entry));
    return out;
}

QList<json::object> optionalObjects(const json::value &v, const std::string &what)
{
    return v.is_null() ? QList<json::object>() : objects(v, what);
}

// A list of anything, each element as text.
QStringList texts(const json::value &v, const std::string &what)
{
    // Null is not an array, so a missing list fails here too.
    if (!v.is_array())
        malformed(what + " is not a list");
    QStringList out;
    for (const json::value &e : v.get_array())
        out.append(asStr(e));
    return out;
}

// A page size the pagers can divide by.
qint64 perPageOr(const json::value &v, qint64 fallback)
{
    // A missing, unreadable, zero or negative size gives `fallback`: 0 with a fallback of 25
    // yields 25.
    const std::optional<qint64> n = asInt(v);
    return n && *n >= 1 ? *n : fallback;
}

} // namespace

std::optional<QString> optionalWarning(const json::value &data)
{
    const json::value &v = member(data, "warning");
    if (v.is_null())
        return std::nullopt;
    // An empty string still counts as a warning; only an absent or null member gives none.
    if (!v.is_string())
        malformed("\"warning\" is not a text");
    return toQString(v.get_string());
}

// ---- CalendarData ----

QMap<qint64, const json::value *> CalendarData::_byIntKey(const json::value &value)
{
    QMap<qint64, const json::value *> out;
    if (value.is_object()) {
        for (const auto &m : value.get_object()) {
            bool ok = false;
            const qint64 key = toQString(m.key()).toLongLong(&ok, 10);
            // Names that are not whole numbers share the key -1, so {"7": x, "a": y, "b": z} ends
            // as 7 to x and -1 to z.
            out.insert(ok ? key : -1, &m.value());
        }
    } else if (value.is_array()) {
        // Counting starts at 0, so for bookings sent as an array the first element lands under the
        // key unassigned() reads.
        qint64 position = 0;
        for (const json::value &e : value.get_array())
            out.insert(position++, &e);
    }
    return out;
}

CalendarData CalendarData::fromJson(const json::value &data)
{
    const json::object &o = requiredObject(data, "the calendar answer");
    CalendarData c;

    const json::value &floors = member(o, "floors");
    if (!floors.is_null()) {
        // Read where they stand, not copied: each floor holds its rooms, copied once below.
        if (!floors.is_array())
            malformed("\"floors\" is not a list");
        for (const json::value &entry : floors.get_array()) {
            const json::object &f = requiredObject(entry, "\"floors\" holds an entry that");
            CalendarFloor floor{asStr(member(f, "floor")),
                                optionalObjects(member(f, "rooms"), "a floor's \"rooms\"")};
            for (const json::object &room : floor.rooms) {
                // Rooms are matched by id, in withCleaningStatus for one, so a single unreadable
                // id rejects the whole calendar.
                if (!asInt(member(room, "id")))
                    malformed("a room without a whole-number \"id\"");
            }
            c._floors.append(std::move(floor));
        }
    }

    // The map points into `data`, so each list is copied once, straight into the record. A null
    // entry becomes an empty list under its room.
    const auto byRoom = _byIntKey(member(o, "bookings_by_room"));
    for (auto it = byRoom.begin(); it != byRoom.end(); ++it)
        c._bookingsByRoom.insert(it.key(), optionalObjects(*it.value(), "\"bookings_by_room\""));

    const auto types = _byIntKey(member(o, "rt_lookup"));
    for (auto it = types.begin(); it != types.end(); ++it)
        c._rtLookup.insert(it.key(), requiredObject(*it.value(), "a room type of \"rt_lookup\""));

    const json::value &occupancy = member(o, "occupancy_data");
    // Any other shape, such as an empty array, leaves the occupancy empty without failing; inside
    // an object, a day that is not an object does fail.
    if (occupancy.is_object()) {
        for (const auto &m : occupancy.get_object())
            c._occupancy.insert(toQString(m.key()),
                                requiredObject(m.value(), "a day of \"occupancy_data\""));
    }

    const json::value &monthly = member(o, "monthly_occupancy");
    // "monthly_occupancy" wins whenever it is present, even at 0; "avg_occupancy" is read only
    // when it is absent or null.
    c._monthlyOccupancy = asDouble(monthly.is_null() ? member(o, "avg_occupancy") : monthly);
    c._monthlyLabel = asStr(member(o, "monthly_label"));
    return c;
}

QList<json::object> CalendarData::unassigned() const
{
    return _bookingsByRoom.value(0);
}

CalendarData CalendarData::withCleaningStatus(qint64 roomId, const QString &status) const
{
    // The copy shares its containers with this record until the non-const loops detach them, so
    // the original keeps its old status. An unknown `roomId` gives an unchanged copy.
    CalendarData copy = *this;
    for (CalendarFloor &floor : copy._floors) {
        for (json::object &room : floor.rooms) {
            if (asInt(member(room, "id")) == roomId)
                room["cleaning_status"] = toJson(status);
        }
    }
    return copy;
}

// ---- BookingPage ----

BookingPage BookingPage::fromJson(const json::value &data, qint64 requestedPage)
{
    BookingPage p;
    // A page far longer than asked is cut to the page asked for, before anything is copied.
    const json::value &rows = member(data, "bookings");
    if (!rows.is_array())
        malformed(quotedKey("bookings") + " is not a list");
    const json::array &list = rows.get_array();
    // Of 40 rows sent, the first 25 are checked and copied, while the total below still takes the
    // server's own count.
    const std::size_t kept = std::min<std::size_t>(list.size(), kBookingsPerPage);
    p._bookings.reserve(qsizetype(kept));
    for (std::size_t i = 0; i < kept; ++i)
        p._bookings.append(requiredObject(list[i], quotedKey("bookings") + " holds an entry that"));
    p._total = asInt(member(data, "total")).value_or(0);
    p._page = asInt(member(data, "page")).value_or(requestedPage);
    p._perPage = perPageOr(member(data, "per_page"), 25);
    p._currency = asStr(member(data, "currency"));
    return p;
}

// ---- BookingFormMeta ----

BookingFormMeta BookingFormMeta::fromJson(const json::value &data)
{
    BookingFormMeta m;
    // Room types and countries are required, rate plans are not: without "rate_plans" the list is
    // empty, without "room_types" the read fails.
    m._roomTypes = objects(member(data, "room_types"), quotedKey("room_types"));
    m._ratePlans = optionalObjects(member(data, "rate_plans"), quotedKey("rate_plans"));
    m._countries = texts(member(data, "countries"), quotedKey("countries"));
    m._currency = asStr(member(data, "currency"));
    return m;
}

// ---- PagedRows ----

PagedRows PagedRows::fromJson(const json::value &data)
{
    const json::object &o = requiredObject(data, "the paged answer");
    PagedRows r;
    // Missing "items" reads as a page without rows, whereas BookingPage fails without its
    // "bookings".
    r._items = optionalObjects(member(o, "items"), quotedKey("items"));
    r._total = asInt(member(o, "total")).value_or(0);
    r._page = asInt(member(o, "page")).value_or(1);
    r._perPage = perPageOr(member(o, "per_page"), 20);
    return r;
}

// ---- StatusChangeResult ----

StatusChangeResult StatusChangeResult::fromJson(const json::value &data)
{
    StatusChangeResult r;
    // Both members may be absent, which leaves no warning and an empty list of missing details.
    r._warning = optionalWarning(data);
    r._missingRequired = optionalTextList(data, "missing_required");
    return r;
}
