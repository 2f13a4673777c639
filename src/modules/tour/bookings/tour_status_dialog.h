#pragma once

// The status change of a tour booking: a small picker listing the four booking statuses. A pick
// sends `write` with its code; the dialog closes once it went through, and a refusal shows over
// it with the dialog kept.
//
//   const DialogEnd end = co_await changeTourBookingStatus(this, [=](QString code) {
//       return answerNotNeeded(repo->changeBookingStatus(id, code));
//   });

#include "core/frames/dialog_end.h"

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

// The dialog "tourStatusDialog" with the entries "statusChoice_<code>".
QCoro::Task<DialogEnd> changeTourBookingStatus(QWidget *context,
                                               std::function<QCoro::Task<>(QString)> write);
