#pragma once

// Asks for how many months ahead the server generates a schedule's departures: four chips
// (1, 3, 6 and 12 months) and no buttons. A chip answers; closing the dialog otherwise answers
// nothing.

#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

// The dialog "scheduleMonthsDialog" with the chips "scheduleMonths1", "scheduleMonths3", ….
QCoro::Task<std::optional<int>> askScheduleMonths(QWidget *context);
