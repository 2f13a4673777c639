// Arbitrary text through the readers of typed values: money, colours and dates.
#include "core/base/json_utils.h"
#include "core/kit/color_utils.h"

#include <QDate>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool ok)
{
    // abort() also ends a build with NDEBUG, where assert() would vanish, and the fuzzer records
    // it as a crash.
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // fromUtf8 replaces malformed sequences, so any bytes give a text.
    const QString text =
        QString::fromUtf8(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (const auto amount = parseMoney(text))
        require(std::isfinite(*amount));
    if (const auto colour = parseHexColor(text))
        require(colour->isValid());
    // The fallback is itself valid, so no text may lead to an invalid colour.
    require(hexColorOr(text, Qt::gray).isValid());
    fmtDate(toJson(text));
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (date.isValid())
        require(isoDate(date).size() >= 10);
    return 0;
}
