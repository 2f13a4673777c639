/*
 * Converts between Qt lists and the JSON arrays of the hotel endpoints. The outgoing builders copy
 * elements in order. The incoming readers share one template that settles absent, null and wrongly
 * typed members and leaves each element's conversion to a function passed in.
 */
#include "modules/pms/pms_json_lists.h"

#include "core/base/json_utils.h"
#include "core/base/malformed.h"

#include <string>

json::array idArray(const QList<qint64> &ids)
{
    json::array a;
    a.reserve(std::size_t(ids.size()));
    for (const qint64 id : ids)
        a.push_back(id);
    return a;
}

json::array textArray(const QList<QString> &texts)
{
    json::array a;
    a.reserve(std::size_t(texts.size()));
    for (const QString &t : texts)
        a.push_back(toJson(t));
    return a;
}

json::array objectArray(const QList<json::object> &objects)
{
    json::array a;
    a.reserve(std::size_t(objects.size()));
    for (const json::object &o : objects)
        a.push_back(o);
    return a;
}

namespace {

// Each element of the optional list `key` read by `read`.
template<typename T, typename Read>
QList<T> optionalList(const json::value &data, std::string_view key, Read read)
{
    QList<T> out;
    const json::value &v = member(data, key);
    if (v.is_null())
        return out;
    // Checked after null, so a missing list is accepted while an object or a text under the key
    // still throws.
    if (!v.is_array())
        throw MalformedAnswer("hotel answer: \"" + std::string(key) + "\" is not a list");
    out.reserve(qsizetype(v.get_array().size()));
    for (const json::value &e : v.get_array())
        out.append(read(e));
    return out;
}

} // namespace

QList<qint64> optionalIntList(const json::value &data, std::string_view key)
{
    // An element that is not an integer becomes 0 instead of being skipped, which keeps positions
    // aligned: [4, null, 6] reads as 4, 0, 6.
    return optionalList<qint64>(data, key,
                                [](const json::value &e) { return asInt(e).value_or(0); });
}

QList<QString> optionalTextList(const json::value &data, std::string_view key)
{
    return optionalList<QString>(data, key, [](const json::value &e) { return asStr(e); });
}

std::string quotedKey(std::string_view key)
{
    return '"' + std::string(key) + '"';
}
