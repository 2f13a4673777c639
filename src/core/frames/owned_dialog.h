#pragma once

// Opens a dialog the caller made for one question and deletes it after its answer.
//
//   if (co_await openOwnedDialog(new VehicleFormDialog(...)))
//       reload();

#include <qcoro/qcorotask.h>

class QDialog;

// Opens `dialog` window-modally and yields true exactly when it closed accepted; the dialog is
// deleted afterwards (once the caller's code after the wait has run, so it may still read it
// there). A dialog destroyed before it finished yields false.
QCoro::Task<bool> openOwnedDialog(QDialog *dialog);
