#pragma once

// How a dialog of the dialog frame closed: true exactly when its save succeeded. A caller that
// reloads what a save changed also reloads after one that may have been done (`changedServer`:
// the write went out and no readable answer came), but says nothing of a success.
//
//   const DialogEnd end = co_await openSavingDialog(form);
//   if (alive.expired() || !end.changedServer()) co_return;
//   if (end) showSnack(this, savedText);
//   co_await _load();

#include <qcoro/qcorotask.h>

class DialogEnd {
public:
    enum Kind { closed, saved, maybeSaved };
    DialogEnd(Kind kind = closed) : _kind(kind) {}
    operator bool() const { return _kind == saved; }
    bool changedServer() const { return _kind != closed; }
    Kind kind() const { return _kind; }

private:
    Kind _kind;
};

// Whether the server may hold something new once `dialog` closed, for a caller that reloads on
// true.
QCoro::Task<bool> changedServer(QCoro::Task<DialogEnd> dialog);
