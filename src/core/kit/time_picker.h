#pragma once

// A time of day picked in a small dialog opened on `initial` (hour and minute). Yields the
// picked time, or nothing when cancelled. The dialog is named "timePicker", its fields
// "timePickerHour" and "timePickerMinute", its buttons "timePickerOk" and "timePickerCancel".
//
//   if (const auto time = co_await pickTime(this, QTime(9, 30))) { ... }

#include <QTime>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

QCoro::Task<std::optional<QTime>> pickTime(QWidget *parent, QTime initial);
