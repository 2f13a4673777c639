#include "core/frames/action_runner.h"

#include "core/base/api_client.h"
#include "core/base/settle_write.h"
#include "core/desktop/notices.h"
#include "core/frames/first_focus.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace {

// A held control that had the focus, and what keeps it while the control is off: the toolkit
// would hand it to the next control and scroll the page there.
class FocusPark : public QObject {
public:
    using QObject::QObject;
    QPointer<QWidget> control;
    QPointer<QWidget> keeper;
    QString name;
    bool keyboard = false;
};

constexpr char kFocusPark[] = "heldFocusPark";

void parkHeldFocus(QObject *runner, QWidget *page, const QList<QWidget *> &held)
{
    delete runner->findChild<FocusPark *>(QLatin1StringView(kFocusPark));
    for (QWidget *control : held) {
        QWidget *focus = control->window()->focusWidget();
        if (!focus || (focus != control && !control->isAncestorOf(focus)))
            continue;
        auto *park = new FocusPark(runner);
        park->setObjectName(QLatin1StringView(kFocusPark));
        park->control = focus;
        park->keeper = page->window() == focus->window() ? page : focus->window();
        park->name = focus->objectName();
        park->keyboard = focus->window()->testAttribute(Qt::WA_KeyboardFocusChange);
        park->keeper->setFocus(Qt::OtherFocusReason);
        return;
    }
}

// The control itself, or where Tab goes from it when the write turned it off for good (a bill
// closed, the last item sent), as the desktop moves the focus off a control that goes off.
QWidget *nextTakingFocus(QWidget *control, QWidget *within)
{
    for (QWidget *w = control; w; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible() &&
            within->isAncestorOf(w))
            return w;
        if (w->nextInFocusChain() == control)
            break;
    }
    return firstTabStop(within);
}

// Back on the control (or the one a redraw made in its place), unless the person moved on.
void returnHeldFocus(QObject *runner, const QList<QWidget *> &held)
{
    const std::unique_ptr<FocusPark> park(
        runner->findChild<FocusPark *>(QLatin1StringView(kFocusPark)));
    if (!park || !park->keeper || park->keeper->window()->focusWidget() != park->keeper)
        return;
    // A redraw takes the old controls out of the window; the ones it made in their place show
    // once the layout comes round to them (a turn of the event loop later).
    QWidget *window = park->keeper->window();
    const auto inWindow = [window](const QWidget *w) {
        return w && w->window() == window && w->isVisibleTo(window);
    };
    QWidget *back = inWindow(park->control) ? park->control.data() : nullptr;
    if (!back && !park->name.isEmpty()) {
        for (QWidget *control : held)
            if (control->objectName() == park->name && inWindow(control))
                back = control;
    }
    const Qt::FocusReason reason = park->keyboard ? Qt::TabFocusReason : Qt::OtherFocusReason;
    const QPointer<QWidget> keeper = park->keeper;
    const QPointer<QWidget> control = back;
    QMetaObject::invokeMethod(
        keeper,
        [keeper, control, reason] {
            if (!keeper || keeper->window()->focusWidget() != keeper)
                return;
            if (QWidget *to = control ? nextTakingFocus(control, keeper) : firstTabStop(keeper))
                to->setFocus(reason);
        },
        Qt::QueuedConnection);
}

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
    QList<QWidget *> controls;
    for (const Held &h : std::as_const(_held))
        controls << h.control.data();
    if (busy)
        parkHeldFocus(this, _page, controls);
    for (Held &h : _held) {
        if (busy) {
            h.enabled = ownEnabled(h.control);
            _apply(h.control, false);
        } else {
            _apply(h.control, h.enabled);
        }
    }
    if (!busy)
        returnHeldFocus(this, controls);
    Q_EMIT busyChanged(busy);
}
