#include "core/owned_dialog.h"

#include "core/async.h"

#include <QDialog>
#include <QPointer>

QCoro::Task<bool> openOwnedDialog(QDialog *dialog)
{
    // Deleted only after the wait: deleting it on close would drop the resumption.
    QPointer<QDialog> guard(dialog);
    const int code = co_await openAndWait(guard);
    if (!guard)
        co_return false;
    guard->deleteLater();
    co_return code == QDialog::Accepted;
}
