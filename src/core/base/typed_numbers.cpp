/*
 * Turns typed text into a number and decides whether it may be sent, answering with the translated
 * reason when not. The reading function is passed in, so one rule serves several kinds of field.
 */
#include "core/base/typed_numbers.h"

#include "core/base/i18n.h"

#include <cmath>

using namespace Qt::StringLiterals;

std::optional<QString> numberRefusal(const QString &text,
                                     std::optional<double> (*read)(const QString &),
                                     NumberFloor floor)
{
    const std::optional<double> n = read(text);
    // The finite test turns away NaN and infinity; exactly 0 passes only with NumberFloor::zero.
    if (n && std::isfinite(*n) && *n >= 0 && (*n > 0 || floor == NumberFloor::zero))
        return std::nullopt;
    if (floor == NumberFloor::zero) {
        if (!n)
            return std::nullopt; // read as 0
        return t(u"admin.app.common.khong_duoc_am"_s, u"Số không được âm."_s);
    }
    return t(u"admin.app.common.phai_lon_hon_0"_s, u"Nhập một số lớn hơn 0."_s);
}

std::optional<double> parseWhole(const QString &text)
{
    bool ok = false;
    // toLongLong clears `ok` for empty text, "3.5" and values beyond 64 bits.
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<double>(double(n)) : std::nullopt;
}
