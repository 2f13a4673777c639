#pragma once

// The check-in of a goal's progress: a small dialog with the progress (starting at the goal's),
// the current value and notes. It validates nothing; "Lưu" (and Enter outside the notes) sends
// what `send` makes of what was typed, read as the request sends it, while the dialog stays
// open (a refusal shows inside it, everything typed kept); it yields true once sent. "Hủy",
// Escape or a click beside it send nothing.
//
// The dialog "goalCheckIn" holds "checkInProgress", "checkInCurrent", "checkInNotes",
// "checkInCancel" and "checkInSave".

#include "core/frames/dialog_end.h"

#include <QString>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

struct GoalCheckIn {
    qint64 progress = 0;                // not a whole number: 0; no range enforced
    std::optional<double> currentValue; // blank or unreadable: none
    QString notes;                      // trimmed
};

QCoro::Task<DialogEnd>
askGoalCheckIn(QWidget *context, qint64 progress,
               std::function<QCoro::Task<boost::json::object>(GoalCheckIn)> send);

// The progress field's reading: the trimmed text as a whole number, else 0.
qint64 goalCheckInProgress(const QString &text);
