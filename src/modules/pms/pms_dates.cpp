/*
 * Rearranges date text purely by splitting it, so "2025-13-99" becomes "99/13/2025" without a
 * calendar check.
 */
#include "modules/pms/pms_dates.h"

#include <QStringList>

QString dmyDate(const QString &text)
{
    const QStringList parts = text.section(u' ', 0, 0).split(u'-');
    if (parts.size() != 3)
        return text;
    return parts.at(2) + u'/' + parts.at(1) + u'/' + parts.at(0);
}
