/*
 * Runs a form's save and its leaving as detached coroutines, and keeps the flags that stop the two
 * from overlapping. The form's hooks hold plain pointers, so each coroutine carries a weak pointer
 * to _alive, which expires with the FormSave. Edits are tracked by a FormChanges over the form.
 */
#include "core/frames/form_save.h"

#include "core/base/async.h"
#include "core/base/settle_write.h"
#include "core/frames/form_guards.h"

#include <QWidget>

QCoro::Task<> runFormSave(std::weak_ptr<void> alive, std::function<QCoro::Task<>()> save,
                          QString savedWords, FormSaveHooks hooks)
{
    hooks.savingChanged(true);
    const std::optional<WriteOutcome> outcome =
        co_await settleWrite(alive, std::move(save), std::move(savedWords));
    // Without an outcome no further hook is called, not even savingChanged(false).
    if (!outcome)
        co_return;
    // Saving ends before the result is told, so a hook that leaves the form is not stopped by the
    // saving flag.
    hooks.savingChanged(false);
    if (outcome->end == WriteOutcome::done)
        hooks.saved();
    else
        hooks.failed(*outcome);
}

QCoro::Task<> leaveAfterAsking(QWidget *form, std::weak_ptr<void> alive,
                               std::function<void(bool asking)> asking, std::function<void()> leave)
{
    asking(true);
    const bool drop = co_await confirmDiscard(form);
    // The form may have been deleted while the question was open; both callbacks would then reach
    // into freed memory.
    if (alive.expired())
        co_return;
    asking(false);
    if (drop)
        leave();
}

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
    if (_saving)
        return;
    // A form without a save function counts as saved at once.
    if (!_save) {
        _hooks.saved();
        return;
    }
    // Named: GCC 12 destroys a braced temporary argument of a coroutine twice.
    FormSaveHooks hooks{.savingChanged =
                            [this](bool saving) {
                                _saving = saving;
                                _hooks.savingChanged(saving);
                            },
                        .saved = _hooks.saved,
                        .failed =
                            [this](const WriteOutcome &outcome) {
                                // Once set it stays set: a later plain failure does not clear the
                                // doubt.
                                _maybeSaved = _maybeSaved || outcome.maybeDoneAnyway();
                                _hooks.failed(outcome);
                            }};
    const std::weak_ptr<void> alive = _alive;
    runDetached(runFormSave(alive, _save, _savedWords, std::move(hooks)));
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
    // Picks up inputs the load created, then clears the flag their filling may have raised.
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
    // After an unclear save the person leaves without being asked.
    if (asks && edited() && !_maybeSaved) {
        const std::weak_ptr<void> alive = _alive;
        std::function<void(bool)> asking = [this](bool on) { _asking = on; };
        runDetached(leaveAfterAsking(_form, alive, std::move(asking), _hooks.leave));
        return;
    }
    _hooks.leave();
}
