/*
 * Reads amounts from JSON numbers or text; the zero-default form rests on the optional one.
 */
#include "core/base/amount_readings.h"

#include "core/base/json_utils.h"

#include <cmath>

std::optional<double> amountFigure(const boost::json::value &v)
{
    if (v.is_number())
        return v.to_number<double>();
    if (!v.is_string())
        return std::nullopt;
    bool ok = false;
    const double d = asStr(v).trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

double amountOrZero(const boost::json::value &v)
{
    return amountFigure(v).value_or(0);
}
