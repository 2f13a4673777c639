#pragma once

// The form's date picker: a calendar limited to [first, last], opened on `initial`.
// Yields the picked date, or nothing when cancelled. The dialog is named "bookingDatePicker",
// its calendar "bookingDateCalendar".

#include <QDate>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

QCoro::Task<std::optional<QDate>> pickBookingDate(QWidget *parent, QDate initial, QDate first,
                                                  QDate last);
