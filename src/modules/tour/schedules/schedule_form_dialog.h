#pragma once

// The recurring schedule form: which tour (and route) it runs, how it recurs, from when to when,
// and the defaults of the departures the server generates from it. "Lưu" hands the body to
// `save`; the form closes once that finished and keeps everything typed when it failed.

#include "core/frames/dialog_end.h"

#include <QList>
#include <QString>
#include <array>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

using ScheduleSave = std::function<QCoro::Task<boost::json::object>(boost::json::object body)>;

namespace tourschedule {

// The seven weekday flags (Monday first) of a stored text of ISO day numbers such as "1,3,5";
// pieces that are not numbers, and numbers outside 1 … 7, turn on nothing.
std::array<bool, 7> _parseWeekdays(const boost::json::value &value);
// The day numbers of the flags that are on, in day order, joined by ",".
QString weekdayText(const std::array<bool, 7> &flags);

} // namespace tourschedule

// How the form closed (the dialog frame's end). The dialog "scheduleForm" holds "schedule_<key>"
// for every field, the chips "scheduleDay1" … "scheduleDay7", "scheduleFormMessage",
// "scheduleFormCancel" and "scheduleFormSave".
QCoro::Task<DialogEnd> showScheduleForm(QWidget *context, boost::json::object formData,
                                        std::optional<boost::json::object> record,
                                        ScheduleSave save);
