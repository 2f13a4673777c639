#include "modules/crm/crm_form_dialog.h"

#include "core/async.h"

#include <QPointer>

void CrmFormDialog::reject()
{
    if (!_saving) // the answer decides how a running save ends
        QDialog::reject();
}

void CrmFormDialog::setSaving(bool saving)
{
    _saving = saving;
    savingChanged(saving);
}

QCoro::Task<bool> openCrmForm(CrmFormDialog *form)
{
    // Deleted only after the wait: deleting it on close would drop the resumption.
    QPointer<CrmFormDialog> guard(form);
    const int code = co_await openAndWait(form);
    if (!guard)
        co_return false;
    guard->deleteLater();
    co_return code == QDialog::Accepted;
}
