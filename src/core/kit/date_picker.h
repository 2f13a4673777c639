#pragma once

// The console's date picker: a calendar limited to [first, last], opened on `initial`.
// Yields the picked date, or nothing when cancelled. The dialog is named "datePicker",
// its calendar "dateCalendar".

#include <QDate>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

QCoro::Task<std::optional<QDate>> pickDate(QWidget *parent, QDate initial, QDate first, QDate last);
