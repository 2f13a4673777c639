#pragma once

// The wait for a dialog that every opener of the console goes through.

#include <optional>
#include <qcoro/qcorotask.h>

class QDialog;

// Opens a dialog window-modally (no nested event loop) and yields its result code once it
// finished; none when it was destroyed before that (its parent or the session went), and then
// the caller does not touch it. The wait always ends from the event loop, never inside the
// dialog's own done() or destructor. A finished dialog still stands right after the wait, so the
// caller may read what was chosen in it; the frame deletes it once that code has run on to its
// next wait or its end. Nobody else deletes it.
//
//   auto *picker = new RecordPicker(setup, parent);
//   const std::optional<int> code = co_await openAndWait(picker);
//   if (code != QDialog::Accepted) co_return std::nullopt;  // also when the picker went
//   co_return picker->picked();
QCoro::Task<std::optional<int>> openAndWait(QDialog *dialog);
