// Arbitrary JSON through the menu tree's reading: a tree or MalformedAnswer, nothing else.
#include "core/base/json_utils.h"
#include "core/base/malformed.h"
#include "core/kit/menu.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto v = parseJson(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!v || !v->is_object())
        return 0;
    try {
        MenuNode::fromJson(v->get_object());
    } catch (const MalformedAnswer &) {
    }
    return 0;
}
