#pragma once

// The shift page's questions: open a shift, close the open one, and the detail of a past one.
// Each opens over the window without a nested event loop and starts afresh every time; typed
// cash uses the shared money reading.
//
//   std::optional<ShiftOpenInput> open = co_await askOpenShift(this);
//   co_await showShiftDetail(this, detail);

#include <QString>
#include <boost/json/object.hpp>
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
QCoro::Task<std::optional<ShiftOpenInput>> askOpenShift(QWidget *context);
// "closeShiftDialog": the expected cash line "shiftExpected", count "shiftCountedCash" (the
// expected cash, whole), note "shiftNote".
QCoro::Task<std::optional<ShiftCloseInput>> askCloseShift(QWidget *context, double expectedCash);
// "shiftDetailDialog": one line per fact ("shiftDetailLine"), closed by "shiftDetailClose".
QCoro::Task<> showShiftDetail(QWidget *context, boost::json::object detail);
