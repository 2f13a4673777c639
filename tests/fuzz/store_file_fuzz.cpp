// Arbitrary bytes as the fallback store file: read as a map or as nothing, and a text written
// into the map reads back the same after the file is written and read again.
#include "auth/store_file.h"
#include "core/base/json_utils.h"

#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char *>(data), qsizetype(size));
    std::optional<json::object> map = readStoreMap(text);
    if (!map)
        return 0;
    for (const auto &entry : *map)
        storedText(*map, toQString(entry.key()));
    // The input's own bytes, as the token a sign-in would keep.
    const QString value = QString::fromUtf8(text.first(std::min<qsizetype>(text.size(), 64)));
    (*map)[toJsonString(u"access_token"_s)] = toJson(value);
    const std::optional<json::object> again = readStoreMap(jsonText(*map));
    if (!again || storedText(*again, u"access_token"_s) != value)
        std::abort();
    return 0;
}
