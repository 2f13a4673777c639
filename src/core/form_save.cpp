/*
 * Runs a form's save and guards leaving it. save() starts _run(), which reports through the hooks;
 * leave() asks first when edits would be lost. `_saving` and `_asking` block leaving meanwhile,
 * and both coroutines check `_alive` after waiting, before they touch a member.
 */
#include "core/form_save.h"

#include "core/api_failures.h"
#include "core/async.h"
#include "core/form_guards.h"

#include <QWidget>
#include <exception>

FormSave::FormSave(QWidget *form, Hooks hooks)
    : QObject(form), _form(form), _hooks(std::move(hooks)), _changes(new FormChanges(this))
{
}

FormSave::~FormSave()
{
    _alive.reset();
}

void FormSave::save()
{
    if (!_saving)
        runDetached(_run());
}

void FormSave::setSaving(bool saving)
{
    _saving = saving;
    if (_hooks.savingChanged)
        _hooks.savingChanged(saving);
}

bool FormSave::edited() const
{
    return _changes->dirty();
}

void FormSave::watch()
{
    _changes->watch(_form);
}

void FormSave::markUnchanged()
{
    _changes->watch(_form);
    _changes->setDirty(false);
}

void FormSave::markEdited()
{
    _changes->setDirty(true);
}

void FormSave::leave(bool asks)
{
    if (_saving || _asking) // the answer decides how a running save ends
        return;
    // After a save that may have gone through despite its error, leaving asks nothing.
    if (asks && edited() && !*_maybeSaved) {
        runDetached(_askDropping());
        return;
    }
    _hooks.leave();
}

QCoro::Task<> FormSave::_run()
{
    // With no save step the form counts as saved at once, and savingChanged is not called.
    if (!_save) {
        _hooks.saved();
        co_return;
    }
    const std::weak_ptr<void> alive = _alive;
    setSaving(true);
    std::exception_ptr failure;
    try {
        co_await _save();
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.expired())
        co_return;
    // Cleared before the hooks run: leave() does nothing while `_saving` is set, so a hook calling
    // it would be stuck.
    setSaving(false);
    const WriteOutcome outcome = writeOutcome(failure, _savedWords);
    if (outcome.end == WriteOutcome::done) {
        _hooks.saved();
        co_return;
    }
    if (outcome.maybeDoneAnyway())
        markMaybeSaved();
    _hooks.failed(outcome);
}

QCoro::Task<> FormSave::_askDropping()
{
    const std::weak_ptr<void> alive = _alive;
    _asking = true;
    const bool drop = co_await confirmDiscard(_form);
    if (alive.expired())
        co_return;
    _asking = false;
    if (drop)
        _hooks.leave();
}
