/*
 * Reads one JSON object into an AppEvent, strict about the id and three texts and lenient about
 * the rest, which keeps its default when it has another kind.
 */
#include "notifications/app_event.h"

#include "core/base/json_utils.h"
#include "core/base/malformed.h"

#include <string>

namespace {

QString requiredText(const json::object &object, std::string_view key)
{
    const json::value &v = member(object, key);
    // Tests the kind and converts nothing, so a number or null is refused while an empty text
    // passes.
    if (!v.is_string())
        throw MalformedAnswer("event without text " + std::string(key));
    return toQString(v.get_string());
}

} // namespace

AppEvent AppEvent::fromJson(const json::object &object)
{
    AppEvent event;
    const std::optional<qint64> id = asInt(member(object, "id"));
    if (!id)
        throw MalformedAnswer("event without a whole-number id");
    event.id = *id;
    event.type = requiredText(object, "type");
    event.entityType = requiredText(object, "entity_type");
    event.entityId = asInt(member(object, "entity_id"));
    event.createdAt = requiredText(object, "created_at");
    // Otherwise data stays an empty object, and a reader can look up keys without asking first
    // whether any came.
    if (const json::object *data = member(object, "data").if_object())
        event.data = *data;
    if (const bool *read = member(object, "read").if_bool())
        event.read = *read;
    return event;
}
