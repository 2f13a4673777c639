/*
 * Turns JSON values into the text of stock quantities and of number fields in forms.
 */
#include "modules/restaurant/stock/stock_numbers.h"

#include "core/base/json_utils.h"
#include "core/base/number_text.h"

#include <cmath>

QString stockQuantityText(const boost::json::value &value)
{
    const double number = asDouble(value);
    // Infinity and NaN have no quantity to show, so they read as "0".
    if (!std::isfinite(number))
        return QStringLiteral("0");
    // 24.0 equals its rounding and gives "24"; 2.5 does not and gives "2.500".
    if (number == std::round(number))
        return QString::number(number, 'f', 0);
    return QString::number(number, 'f', 3);
}

QString stockFormNumber(const boost::json::value &value, const QString &fallback)
{
    if (value.is_null())
        return fallback;
    return shortNumberText(asDouble(value));
}
