#include "core/saving_dialog.h"

#include "core/async.h"

#include <QPointer>

void SavingDialog::reject()
{
    if (!_saving) // the answer decides how a running save ends
        QDialog::reject();
}

void SavingDialog::setSaving(bool saving)
{
    _saving = saving;
    savingChanged(saving);
}

QCoro::Task<bool> openSavingDialog(SavingDialog *dialog)
{
    // Deleted only after the wait: deleting it on close would drop the resumption.
    QPointer<SavingDialog> guard(dialog);
    const int code = co_await openAndWait(guard);
    if (!guard)
        co_return false;
    guard->deleteLater();
    co_return code == QDialog::Accepted;
}
