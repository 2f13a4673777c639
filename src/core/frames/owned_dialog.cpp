/*
 * Awaits the dialog's result code; an empty optional never equals Accepted, so it yields false.
 */
#include "core/frames/owned_dialog.h"
#include "core/frames/dialog_wait.h"

#include "core/base/async.h"

#include <QDialog>

QCoro::Task<bool> openOwnedDialog(QDialog *dialog)
{
    const std::optional<int> code = co_await openAndWait(dialog);
    co_return code == QDialog::Accepted;
}
