/*
 * Turns the parsed rates answer into a RatesData value in one pass. fromJson refuses an answer
 * whose grid is not an object, then hands each list to records, which checks its shape and calls a
 * small reader for each entry. A list of the wrong kind ends the whole read with MalformedAnswer,
 * so the caller gets no half-filled value, while a missing whole number falls back to 0.
 */
#include "modules/pms/rates_data.h"

#include "core/base/json_utils.h"
#include "core/base/malformed.h"
#include "modules/pms/pms_json_lists.h"

#include <string>

namespace {

// For the key "rows" the message reads: hotel answer: "rows" is not a list. Because it never
// returns, callers can go straight on to get_array or get_object, which need a value of the right
// kind.
[[noreturn]] void malformed(std::string_view key, std::string_view what)
{
    throw MalformedAnswer("hotel answer: \"" + std::string(key) + "\" " + std::string(what));
}

// A member `v` named `key` as an array; absent or null gives none.
const json::array *optionalArray(const json::value &v, std::string_view key)
{
    if (v.is_null())
        return nullptr;
    if (!v.is_array())
        malformed(key, "is not a list");
    return &v.get_array();
}

// Each object of the optional list `key` of `data` made a record by `read`, in server order.
template<typename Record, typename From, typename Read>
QList<Record> records(const From &data, std::string_view key, Read read)
{
    QList<Record> out;
    const json::array *list = optionalArray(member(data, key), key);
    if (!list)
        return out;
    out.reserve(qsizetype(list->size()));
    for (const json::value &e : *list) {
        // One entry of the wrong kind fails the whole list instead of being skipped, so every
        // reader passed in gets an object.
        if (!e.is_object())
            malformed(key, "holds an entry that is not an object");
        out.append(read(e));
    }
    return out;
}

// The result does not tell a missing number from a real 0. Where that difference matters, as in
// Row::stored, asInt is called directly.
qint64 intOr0(const json::value &data, std::string_view key)
{
    return asInt(member(data, key)).value_or(0);
}

// The braces fill the struct in its declaration order, so the fields here and in the header must
// be reordered together.
RatesData::RoomTypePlan readRoomTypePlan(const json::value &j)
{
    return {intOr0(j, "id"), asStr(member(j, "name")), readsAsOne(member(j, "is_primary"))};
}

RatesData::RoomType readRoomType(const json::value &j)
{
    return {intOr0(j, "id"), asStr(member(j, "name")), asStr(member(j, "room_type_code")),
            intOr0(j, "total_rooms"),
            records<RatesData::RoomTypePlan>(j, "plans", readRoomTypePlan)};
}

// Besides the fields picked out, the whole object is copied into record, so members not read here
// stay available.
RatesData::Plan readPlan(const json::value &j)
{
    return {intOr0(j, "id"),
            asStr(member(j, "name")),
            asStr(member(j, "code")),
            asStr(member(j, "description")),
            asDouble(member(j, "base_rate")),
            asFlag(member(j, "is_active")),
            optionalIntList(j, "room_type_ids"),
            optionalIntList(j, "primary_room_type_ids"),
            j.is_object() ? j.get_object() : json::object()};
}

RatesData::DayHeader readDayHeader(const json::value &j)
{
    return {asStr(member(j, "date")), intOr0(j, "day"), intOr0(j, "dow"),
            isJsonTrue(member(j, "is_weekend"))};
}

QHash<QString, json::object> rowFlags(const json::value &j)
{
    QHash<QString, json::object> out;
    const json::value &v = member(j, "flags");
    if (v.is_null())
        return out;
    if (!v.is_object())
        malformed("flags", "is not an object");
    for (const auto &m : v.get_object()) {
        if (!m.value().is_object())
            malformed("flags", "holds a day that is not an object");
        out.insert(toQString(m.key()), m.value().get_object());
    }
    return out;
}

RatesData::Row readRow(const json::value &j)
{
    RatesData::Row r;
    r.roomTypeId = intOr0(j, "room_type_id");
    r.ratePlanId = intOr0(j, "rate_plan_id");
    r.name = asStr(member(j, "name"));
    r.totalRooms = intOr0(j, "total_rooms");
    if (const json::array *values = optionalArray(member(j, "values"), "values")) {
        for (const json::value &v : *values)
            r.values.append(asDouble(v));
    }
    // A day without a number still adds an empty element, which keeps positions in step with the
    // headers: 120, null, 95 becomes 120, nothing, 95.
    if (const json::array *stored = optionalArray(member(j, "stored"), "stored")) {
        for (const json::value &v : *stored)
            r.stored.append(asInt(v));
    }
    r.flags = rowFlags(j);
    return r;
}

RatesData::Channel readChannel(const json::value &j)
{
    return {isJsonTrue(member(j, "configured")), asStr(member(j, "provider")),
            intOr0(j, "pending_avail"), intOr0(j, "pending_restr")};
}

} // namespace

RatesData RatesData::fromJson(const json::object &data)
{
    const json::value &grid = member(data, "grid");
    if (!grid.is_object())
        malformed("grid", "is not an object");
    RatesData d;
    d.currency = asStr(member(data, "currency"));
    d.roomTypes = records<RoomType>(data, "room_types", readRoomType);
    d.plans = records<Plan>(data, "plans", readPlan);
    d.showItem = asStr(member(grid, "show_item"));
    d.headers = records<DayHeader>(grid, "headers", readDayHeader);
    d.rows = records<Row>(grid, "rows", readRow);
    d.channel = readChannel(member(data, "channel"));
    return d;
}
