#include "modules/crm/records/crm_figures.h"

#include <cmath>
#include <limits>

qint64 crmRounded(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double rounded = std::round(value); // halves away from zero
    if (rounded >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (rounded <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(rounded);
}

QString crmRoundedText(double value)
{
    return QString::number(crmRounded(value));
}
