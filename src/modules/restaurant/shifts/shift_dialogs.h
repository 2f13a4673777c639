#pragma once

// The shift page's questions: open a shift, close the open one, and the detail of a past one.
// Each opens over the window without a nested event loop and starts afresh every time; typed
// cash uses the shared money reading. Opening and closing send what `send` makes of the input
// while the dialog stays open (a refusal shows inside it), and yield how the dialog closed with
// the answer of a write that closed it.
//
//   auto answer = co_await askOpenShift(this, [this](ShiftOpenInput in) { return open(in); });
//   co_await showShiftDetail(this, detail);

#include "modules/restaurant/setup/setup_parts.h"

#include <QString>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

struct ShiftOpenInput {
    QString businessDate; // trimmed, sent as typed
    double openingCash = 0;
    QString note;
};

struct ShiftCloseInput {
    double countedCash = 0;
    QString note;
};

// The name `userNames` gives the user id `id`; empty when it names none.
QString shiftUserName(const boost::json::object &userNames, const boost::json::value &id);

// "openShiftDialog": date "shiftDate" (today), cash "shiftOpeningCash" ("0"), note "shiftNote".
template<typename Input>
using ShiftSend = std::function<QCoro::Task<boost::json::object>(Input)>;

QCoro::Task<SetupFormEnd> askOpenShift(QWidget *context, ShiftSend<ShiftOpenInput> send);
// "closeShiftDialog": the expected cash line "shiftExpected", count "shiftCountedCash" (the
// expected cash, whole), note "shiftNote".
QCoro::Task<SetupFormEnd> askCloseShift(QWidget *context, double expectedCash,
                                        ShiftSend<ShiftCloseInput> send);
// "shiftDetailDialog": one line per fact ("shiftDetailLine"), closed by "shiftDetailClose".
QCoro::Task<> showShiftDetail(QWidget *context, boost::json::object detail);
