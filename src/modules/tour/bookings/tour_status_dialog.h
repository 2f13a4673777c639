#pragma once

// The status change of a tour booking: a small dialog listing the four booking statuses.
//
//   const std::optional<QString> code = co_await chooseTourBookingStatus(this);

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

// The chosen code; none when the dialog "tourStatusDialog" was closed in any other way. Its
// buttons are "statusChoice_<code>".
QCoro::Task<std::optional<QString>> chooseTourBookingStatus(QWidget *context);
