// Arbitrary bytes through the JSON reader, the coercions, our JSON writer and the text readers.
// Aborts when what we write does not read back as the value it came from.
#include "core/base/i18n.h"
#include "core/base/json_utils.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool ok)
{
    if (!ok)
        std::abort();
}

// Equal, with members in the same order; a non-finite real is written as null.
bool sameValue(const json::value &a, const json::value &b)
{
    if (a.is_double() && !std::isfinite(a.get_double()))
        return b.is_null();
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case json::kind::double_:
        return a.get_double() == b.get_double() &&
               std::signbit(a.get_double()) == std::signbit(b.get_double());
    case json::kind::array: {
        const json::array &x = a.get_array();
        const json::array &y = b.get_array();
        if (x.size() != y.size())
            return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (!sameValue(x[i], y[i]))
                return false;
        }
        return true;
    }
    case json::kind::object: {
        const json::object &x = a.get_object();
        const json::object &y = b.get_object();
        if (x.size() != y.size())
            return false;
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
            if (i->key() != j->key() || !sameValue(i->value(), j->value()))
                return false;
        }
        return true;
    }
    default:
        return a == b;
    }
}

void coerce(const json::value &v)
{
    const QString text = asStr(v);
    if (const auto n = asInt(v))
        require(asInt(toJson(QString::number(*n))) == n);
    const double d = asDouble(v);
    if (v.is_string() && std::isfinite(d))
        require(asDouble(toJson(realText(d))) == d);
    asList(v);
    asMap(v);
    asFlag(v);
    formatMoney(v);
    formatCurrency(v, text.left(3));
    fmtDate(v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Both languages, so the cached formatters are rebuilt as the input changes.
    AppI18n::instance().setTable(size % 2 ? QStringLiteral("en") : QStringLiteral("vi"), {});

    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto v = parseJson(bytes)) {
        coerce(*v);
        const QByteArray written = jsonText(*v);
        const auto back = parseJson(written);
        require(back.has_value() && sameValue(*v, *back));
        require(jsonText(*back) == written);
    }

    const QString text = QString::fromUtf8(bytes);
    coerce(toJson(text));
    if (const auto amount = parseMoney(text))
        require(std::isfinite(*amount));
    return 0;
}
