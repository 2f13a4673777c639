/*
 * Turns a field's ISO text, such as "2025-03-07", into the picker's opening day, falling back to
 * `today` when parsing fails.
 */
#include "modules/pms/pms_date_picker.h"

#include "core/kit/date_picker.h"

QCoro::Task<std::optional<QDate>> pickFieldDate(QWidget *parent, QString fieldDay, QDate today)
{
    const QDate day = QDate::fromString(fieldDay, Qt::ISODate);
    co_return co_await pickDate(parent, day.isValid() ? day : today, QDate(2020, 1, 1),
                                QDate(2100, 1, 1));
}
