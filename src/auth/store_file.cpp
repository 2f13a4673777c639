/*
 * Parses the bytes of the fallback file into a JSON object and looks up single texts in it,
 * answering nullopt for content of another kind.
 */
#include "auth/store_file.h"

#include "core/base/json_utils.h"

std::optional<json::object> readStoreMap(QByteArrayView text)
{
    std::optional<json::value> parsed = parseJson(text);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    return std::move(parsed->get_object());
}

std::optional<QString> storedText(const json::object &map, const QString &key)
{
    const json::value &v = member(map, toJsonString(key));
    if (!v.is_string())
        return std::nullopt;
    return toQString(v.get_string());
}
