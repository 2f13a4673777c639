/*
 * Cuts the trailing ".0" from realText's form, so 10.0 gives "10" and 12.5 stays.
 */
#include "core/base/number_text.h"

#include "core/base/json_utils.h"

#include <cmath>

using namespace Qt::StringLiterals;

QString shortNumberText(double value)
{
    if (value == 0)
        return u"0"_s; // also for -0
    QString text = realText(value);
    if (text.endsWith(u".0"_s))
        text.chop(2);
    return text;
}
