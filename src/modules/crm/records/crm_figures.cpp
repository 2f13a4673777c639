#include "modules/crm/records/crm_figures.h"

#include "core/base/clamped.h"

#include <cmath>

qint64 crmRounded(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double rounded = std::round(value); // halves away from zero
    return clampedWhole(rounded);
}

QString crmRoundedText(double value)
{
    return QString::number(crmRounded(value));
}
