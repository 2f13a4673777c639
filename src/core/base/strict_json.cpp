/*
 * Checks the shape of a JSON value and copies out its object or its rows, throwing MalformedAnswer
 * with `what` in front of the reason. The null-tolerant object reader only adds a null test to the
 * strict one.
 */
#include "core/base/strict_json.h"

namespace json = boost::json;

json::object strictObject(const json::value &v, std::string_view what)
{
    if (v.is_null())
        return {};
    return objectOrUnreadable(v, what);
}

json::object objectOrUnreadable(const json::value &v, std::string_view what)
{
    if (!v.is_object())
        throw MalformedAnswer(std::string(what) + ": not an object");
    return v.get_object();
}

QList<json::object> strictList(const json::value &v, std::string_view what)
{
    if (v.is_null())
        return {};
    if (!v.is_array())
        throw MalformedAnswer(std::string(what) + ": not a list");
    QList<json::object> rows;
    rows.reserve(qsizetype(v.get_array().size()));
    for (const json::value &e : v.get_array()) {
        // One element of another type, null included, fails the whole list, so a caller never gets
        // a shortened one.
        if (!e.is_object())
            throw MalformedAnswer(std::string(what) + ": a list element is not an object");
        rows.append(e.get_object());
    }
    return rows;
}
