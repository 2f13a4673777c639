// Arbitrary JSON lists through the feed's event reading and the texts a person reads for them.
#include "core/base/json_utils.h"
#include "core/base/malformed.h"
#include "notifications/app_event.h"
#include "notifications/event_description.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto v = parseJson(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!v)
        return 0;
    const json::array *list = v->if_array();
    const json::array single{*v};
    for (const json::value &item : list ? *list : single) {
        const json::object *object = item.if_object();
        if (!object)
            continue;
        try {
            describeEvent(AppEvent::fromJson(*object));
        } catch (const MalformedAnswer &) {
        }
    }
    return 0;
}
