#include "core/action_runner.h"

#include "core/notices.h"

#include <QWidget>
#include <exception>

namespace {

// The control's own state, whatever its parent's.
bool ownEnabled(const QWidget *control)
{
    return !control->testAttribute(Qt::WA_ForceDisabled);
}

} // namespace

ActionRunner::ActionRunner(QWidget *page, ErrorSink onError)
    : QObject(page), _page(page), _onError(std::move(onError))
{
    if (!_onError)
        _onError = [page](const QString &message) { showSnack(page, message, {.error = true}); };
}

ActionRunner::~ActionRunner()
{
    _alive.reset();
}

bool ActionRunner::run(Action action)
{
    if (_busy || !action)
        return false;
    _setBusy(true);
    // The guard reports a failure; the busy mark is cleared however the action ends.
    const std::weak_ptr<void> alive = _alive;
    ErrorSink onError = [this, alive](const QString &message) {
        if (!alive.expired())
            _onError(message);
    };
    runDetached(_run(std::move(action)), std::move(onError));
    return true;
}

void ActionRunner::hold(QWidget *control)
{
    if (!control)
        return;
    _held.removeIf([](const Held &h) { return !h.control; });
    // Held already (a redraw that kept it): what it was made with stays what it gets back.
    for (const Held &h : std::as_const(_held))
        if (h.control == control)
            return;
    _held.append({control, ownEnabled(control)});
    if (_busy)
        control->setEnabled(false);
}

QCoro::Task<> ActionRunner::_run(Action action)
{
    const std::weak_ptr<void> alive = _alive;
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive.expired())
        _setBusy(false);
    if (failure)
        std::rethrow_exception(failure);
}

void ActionRunner::_setBusy(bool busy)
{
    _busy = busy;
    _held.removeIf([](const Held &h) { return !h.control; });
    for (Held &h : _held) {
        if (busy) {
            h.enabled = ownEnabled(h.control);
            h.control->setEnabled(false);
        } else {
            h.control->setEnabled(h.enabled);
        }
    }
    Q_EMIT busyChanged(busy);
}
