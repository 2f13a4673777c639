/*
 * Awaits a dialog and reduces its result to yes or no.
 */
#include "core/owned_dialog.h"
#include "core/dialog_wait.h"

#include "core/async.h"

#include <QDialog>

QCoro::Task<bool> openOwnedDialog(QDialog *dialog)
{
    const std::optional<int> code = co_await openAndWait(dialog);
    co_return code == QDialog::Accepted;
}
