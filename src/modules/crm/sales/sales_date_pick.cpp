/*
 * Reads a field's text as a date and opens the date picker on it within fixed bounds.
 */
#include "modules/crm/sales/sales_date_pick.h"

#include "core/date_picker.h"

#include <QDateTime>
#include <algorithm>

QDate salesDateOf(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QDate day = QDate::fromString(trimmed, Qt::ISODate);
    if (day.isValid())
        return day;
    return QDateTime::fromString(trimmed, Qt::ISODate).date();
}

QCoro::Task<std::optional<QDate>> pickSalesDate(QWidget *parent, QString current)
{
    const QDate first(2020, 1, 1);
    const QDate last(2100, 1, 1);
    QDate start = salesDateOf(current);
    if (!start.isValid())
        start = QDate::currentDate();
    // Comes after the fallback to today; a stored 2019-05-10 is moved to 2020-01-01.
    start = std::clamp(start, first, last);
    co_return co_await pickDate(parent, start, first, last);
}
