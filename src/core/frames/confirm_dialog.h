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
// click beside the card all answer no. "Không" has the first focus, so Enter answers no until
// the person moves to the yes button.

#include "core/frames/scrim_dialog.h"

#include <QString>
#include <qcoro/qcorotask.h>

// The dialog "confirmDialog" with the buttons "confirmNo" and "confirmYes"; empty labels are
// "Không" and "Đồng ý".
class ConfirmDialog : public ScrimDialog {
    Q_OBJECT
public:
    ConfirmDialog(const QString &title, const QString &message, QWidget *parent = nullptr,
                  const QString &yesLabel = {}, const QString &noLabel = {});
};

// Yields true only when the yes button was pressed; the dialog is deleted afterwards. Empty
// labels keep the buttons' own.
QCoro::Task<bool> confirmDialog(QWidget *context, QString title, QString message,
                                QString yesLabel = {}, QString noLabel = {});
