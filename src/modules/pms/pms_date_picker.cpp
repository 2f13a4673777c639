#include "modules/pms/pms_date_picker.h"

#include "modules/pms/bookings/booking_form_date_picker.h"

QCoro::Task<std::optional<QDate>> pickFieldDate(QWidget *parent, QString fieldDay, QDate today)
{
    const QDate day = QDate::fromString(fieldDay, Qt::ISODate);
    co_return co_await pickBookingDate(parent, day.isValid() ? day : today, QDate(2020, 1, 1),
                                       QDate(2100, 1, 1));
}
