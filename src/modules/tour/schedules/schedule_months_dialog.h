#pragma once

// Asks for how many months ahead the server generates a schedule's departures: four chips
// (1, 3, 6 and 12 months) and no buttons. A chip sends `write` with its months; the dialog
// closes once it went through, and a refusal shows over it with the dialog kept.

#include "core/frames/dialog_end.h"

#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

// The dialog "scheduleMonthsDialog" with the chips "scheduleMonths1", "scheduleMonths3", ….
QCoro::Task<DialogEnd> generateScheduleMonths(QWidget *context,
                                              std::function<QCoro::Task<>(int)> write);
