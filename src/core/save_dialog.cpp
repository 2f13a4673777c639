/*
 * Builds a titled dialog card whose save button runs a supplied coroutine and closes the dialog
 * only once that has succeeded. A click starts _run, which locks the buttons through _setSaving,
 * awaits the action given to setSave, then accepts or passes the failure text to the refused
 * callback. setSave belongs before opening, because without an action the button simply accepts.
 * openSaveDialog turns the closing code into a bool.
 */
#include "core/save_dialog.h"

#include "core/api_client.h"
#include "core/api_failures.h"
#include "core/app_theme.h"
#include "core/async.h"
#include "core/form_guards.h"
#include "core/i18n.h"
#include "core/web_button.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

SaveDialog::SaveDialog(const QString &title, int width, QWidget *parent)
    : ScrimDialog(u"saveDialogPanel"_s, width, parent)
{
    setObjectName(u"saveDialog"_s);
    setWindowTitle(title);
    setAccessibleName(title);

    QFrame *card = panel();
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);
    auto *heading = plainLabel(title, kitFont(18, QFont::Medium), card);
    heading->setObjectName(u"dialogTitle"_s);
    column->addWidget(heading);
    _body = new QVBoxLayout;
    _body->setSpacing(10);
    column->addLayout(_body);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    _cancel = textButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), card);
    _cancel->setObjectName(u"dialogCancel"_s);
    connect(_cancel, &QPushButton::clicked, this, &SaveDialog::reject);
    buttons->addWidget(_cancel);
    _save = new WebButton(t(u"admin.app.common.luu"_s, u"Lưu"_s), [this] {
        if (!_saving)
            runDetached(_run());
    });
    _save->setObjectName(u"dialogSave"_s);
    _save->setAccessibleName(_save->label());
    buttons->addWidget(_save);
    column->addLayout(buttons);
    setPrimaryButton(this, _save);
}

SaveDialog::~SaveDialog()
{
    // Expires the weak pointer held by a suspended _run, so that its resumption returns without
    // touching the members.
    _alive.reset();
}

void SaveDialog::setSave(Save save, Refused refused)
{
    _saveAction = std::move(save);
    _refused = std::move(refused);
}

void SaveDialog::reject()
{
    if (!_saving) // the answer decides how a running save ends
        ScrimDialog::reject();
}

void SaveDialog::_setSaving(bool saving)
{
    _saving = saving;
    setProperty("refusesClose", saving);
    _cancel->setEnabled(!saving);
    _save->setEnabled(!saving);
}

QCoro::Task<> SaveDialog::_run()
{
    if (!_saveAction) {
        accept();
        co_return;
    }
    // Taken before the await, since the dialog can be deleted while the save runs; afterwards only
    // this local copy may be read until it proves the dialog still exists.
    const std::weak_ptr<void> alive = _alive;
    _setSaving(true);
    try {
        co_await _saveAction();
    } catch (const ApiException &e) {
        if (alive.expired())
            co_return;
        // Has to come before the check below: it enables both buttons and would undo the lock on
        // the save button.
        _setSaving(false);
        // A save that may have been done is not offered again: a second one could do it twice.
        if (mayHaveBeenApplied(e))
            _save->setEnabled(false);
        if (_refused)
            _refused(writeFailureText(e));
        co_return;
    } catch (...) {
        // Other exceptions unlock the dialog and travel on to the caller without reaching
        // _refused.
        if (!alive.expired())
            _setSaving(false);
        throw;
    }
    if (alive.expired())
        co_return;
    _setSaving(false);
    accept();
}

QCoro::Task<bool> openSaveDialog(SaveDialog *dialog)
{
    QPointer<SaveDialog> guard(dialog);
    const int code = co_await openAndWait(guard);
    // Null when the dialog was deleted during the wait, for instance with its parent; that counts
    // as not saved.
    if (!guard)
        co_return false;
    guard->deleteLater();
    co_return code == QDialog::Accepted;
}
