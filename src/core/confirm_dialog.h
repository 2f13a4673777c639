#pragma once

// The console's one yes/no question.
//
//   if (!co_await confirmDialog(this, t(u"admin.app.booking.xoa_booking"_s, u"Xóa booking"_s),
//                               message))
//       co_return;
//   if (alive.expired()) co_return;             // the page may have closed meanwhile
//
// It opens window-modally over the window of `context` (no nested event loop) and covers it
// with a dim layer. Only the yes button answers yes: Escape, the mouse's back button and a
// click beside the card all answer no.

#include "core/scrim_dialog.h"

#include <QString>
#include <qcoro/qcorotask.h>

// The dialog "confirmDialog" with the buttons "confirmNo" and "confirmYes".
class ConfirmDialog : public ScrimDialog {
    Q_OBJECT
public:
    ConfirmDialog(const QString &title, const QString &message, QWidget *parent = nullptr);
};

// Yields true only when the yes button was pressed; the dialog is deleted afterwards.
QCoro::Task<bool> confirmDialog(QWidget *context, QString title, QString message);
