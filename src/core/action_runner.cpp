#include "core/action_runner.h"

#include "core/api_client.h"
#include "core/notices.h"
#include "core/settle_write.h"

#include "core/web_button.h"

#include <QEvent>
#include <QWidget>
#include <utility>

namespace {

// The control's own state, whatever its parent's.
bool ownEnabled(const QWidget *control)
{
    return !control->testAttribute(Qt::WA_ForceDisabled);
}

} // namespace

ActionRunner::ActionRunner(QWidget *page, Action reload, ErrorSink onError)
    : ActionRunner(page, std::move(onError))
{
    _reload = std::move(reload);
}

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
    return run(std::move(action), Options{});
}

bool ActionRunner::run(Action action, Options options)
{
    if (_busy || !action)
        return false;
    _setBusy(true);
    // The busy mark is cleared however the action ends; the runner says what a failure means.
    runDetached(_run(std::move(action), std::move(options)));
    return true;
}

QList<QWidget *> ActionRunner::heldControls() const
{
    QList<QWidget *> out;
    for (const Held &h : _held)
        if (h.control)
            out << h.control.data();
    return out;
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
    control->installEventFilter(this);
    if (_busy)
        _apply(control, false);
}

bool ActionRunner::eventFilter(QObject *watched, QEvent *event)
{
    // A page that redraws or reloads part of itself may switch a held button on while the
    // action runs: it stays off until the action answered, and is on then.
    if (event->type() == QEvent::EnabledChange && _busy && !_applying) {
        for (Held &h : _held) {
            if (h.control != watched || !ownEnabled(h.control))
                continue;
            h.enabled = true;
            _apply(h.control, false);
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ActionRunner::_apply(QWidget *control, bool enabled)
{
    const bool outer = _applying;
    _applying = true;
    control->setEnabled(enabled);
    _applying = outer;
}

QCoro::Task<> ActionRunner::_run(Action action, Options options)
{
    const std::weak_ptr<void> alive = _alive;
    const std::optional<WriteOutcome> settled =
        co_await settleWrite(alive, std::move(action), options.savedWords, options.purpose);
    if (!settled)
        co_return;
    const WriteOutcome &outcome = *settled;
    if (outcome.end != WriteOutcome::done && !outcome.text.isEmpty())
        _onError(outcome.text);
    if (outcome.maybeDoneAnyway()) {
        if (options.whenMaybeDone)
            options.whenMaybeDone();
        // Held until the page shows what the server holds now.
        co_await _reloadAfterMaybe();
        if (alive.expired())
            co_return;
        // Said again over what the reload drew: a page that tells failures in a line of its own
        // clears that line when it loads.
        if (_reload && !outcome.text.isEmpty())
            _onError(outcome.text);
    }
    _setBusy(false);
}

QCoro::Task<> ActionRunner::_reloadAfterMaybe()
{
    if (!_reload)
        co_return;
    const std::weak_ptr<void> alive = _alive;
    try {
        co_await _reload();
    } catch (const ApiException &e) {
        if (!alive.expired())
            _onError(e.message());
    } catch (...) {
        if (!alive.expired())
            _onError(UnreadableAnswer().message());
    }
}

void ActionRunner::_setBusy(bool busy)
{
    _busy = busy;
    _held.removeIf([](const Held &h) { return !h.control; });
    if (busy)
        _parkFocus();
    for (Held &h : _held) {
        if (busy) {
            h.enabled = ownEnabled(h.control);
            _apply(h.control, false);
        } else {
            _apply(h.control, h.enabled);
        }
    }
    if (!busy)
        _returnFocus();
    Q_EMIT busyChanged(busy);
}

void ActionRunner::_parkFocus()
{
    _park = {};
    for (const Held &h : std::as_const(_held)) {
        QWidget *focus = h.control->window()->focusWidget();
        if (!focus || (focus != h.control && !h.control->isAncestorOf(focus)))
            continue;
        QWidget *keeper = _page->window() == focus->window() ? _page : focus->window();
        const auto *button = qobject_cast<const WebButton *>(focus);
        _park = {focus, keeper, focus->objectName(), button && button->showsKeyboardFocus()};
        keeper->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void ActionRunner::_returnFocus()
{
    const FocusPark park = std::exchange(_park, {});
    if (!park.keeper || park.keeper->window()->focusWidget() != park.keeper)
        return; // nothing was parked, or the person moved on
    QWidget *back = park.control;
    if (!back && !park.name.isEmpty()) {
        for (const Held &h : std::as_const(_held))
            if (h.control && h.control->objectName() == park.name)
                back = h.control;
    }
    if (back && back->isEnabled() && back->isVisibleTo(back->window()))
        back->setFocus(park.keyboard ? Qt::TabFocusReason : Qt::OtherFocusReason);
}
