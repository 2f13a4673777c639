// Arbitrary JSON through the translation table's reading, and its texts through the filling of
// placeholders: a table or nothing, and every text filled without fault.
#include "core/base/i18n_bundle.h"
#include "core/base/json_utils.h"

#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto v = parseJson(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!v)
        return 0;
    for (const QString &code : {u"vi"_s, u"en"_s}) {
        const std::optional<TranslationBundle> bundle = readTranslationBundle(*v, code);
        if (!bundle)
            continue;
        if (bundle->locale.isEmpty())
            std::abort();
        // Each text filled with parameters whose values hold braces themselves.
        const TParams params{{u"v"_s, json::value("{count}")},
                             {u"count"_s, json::value(3)},
                             {u""_s, json::value(nullptr)}};
        for (auto it = bundle->strings.cbegin(); it != bundle->strings.cend(); ++it)
            fillTextParams(it.value(), params);
    }
    return 0;
}
