/*
 * Both functions share one rounding, so text and number always agree.
 */
#include "modules/crm/records/crm_figures.h"

#include "core/base/clamped.h"

#include <cmath>

qint64 crmRounded(double value)
{
    return roundedWhole(value);
}

QString crmRoundedText(double value)
{
    return QString::number(crmRounded(value));
}
