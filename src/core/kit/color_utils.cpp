/*
 * Reads hex text into colours. Both readers share the digit loop in hexValue and differ in how
 * they strip the "#" and which lengths they take. Each checks the length before it uses a value,
 * because hexValue has no limit of its own: empty text gives 0, and a ninth digit would push the
 * first one out of the 32 bits.
 */
#include "core/kit/color_utils.h"

#include <QString>

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

std::optional<quint32> hexValue(QStringView text)
{
    quint32 value = 0;
    for (const QChar c : text) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = (value << 4) | quint32(d);
    }
    return value;
}

} // namespace

std::optional<QColor> parseHexColor(QStringView text)
{
    if (text.startsWith(u'#'))
        text = text.mid(1);
    const auto n = text.size();
    if (n != 3 && n != 6 && n != 8)
        return std::nullopt;
    const std::optional<quint32> read = hexValue(text);
    if (!read)
        return std::nullopt;
    const quint32 value = *read;

    if (n == 3) {
        const int r = int((value >> 8) & 0xF), g = int((value >> 4) & 0xF), b = int(value & 0xF);
        // Times 17 repeats a hex digit: 0xA is 10, and 10 * 17 = 170 = 0xAA.
        return QColor(r * 17, g * 17, b * 17);
    }
    // Six digits leave the top byte 0, which fromRgba would take as fully transparent, so the
    // alpha is filled in.
    if (n == 6)
        return QColor::fromRgba(0xFF000000u | value);
    return QColor::fromRgba(value);
}

QColor hexColorOr(QStringView text, const QColor &fallback)
{
    return parseHexColor(text).value_or(fallback);
}

QColor sixDigitColorOr(QStringView text, const QColor &fallback)
{
    QString rest = text.toString();
    if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0)
        rest.remove(hash, 1);
    const std::optional<quint32> value = rest.size() == 6 ? hexValue(rest) : std::nullopt;
    return value ? QColor::fromRgba(0xFF000000u | *value) : fallback;
}
