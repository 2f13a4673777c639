#include "core/frames/first_focus.h"

#include "core/kit/page_header.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QToolButton>
#include <utility>

namespace {

constexpr char kFirstFocusWatch[] = "firstFocusWatch";

// Watches the widgets that show under the screen until the focus is where it belongs.
class FirstFocusWatch : public QObject {
public:
    FirstFocusWatch(QWidget *root, FirstFocus what) : QObject(root), _root(root), _what(what)
    {
        QWidget *now = root->window()->focusWidget();
        _held = now && (now == root || root->isAncestorOf(now));
        // A page stack hands the focus of the page going out of sight to the first control of
        // the one coming in: where this watch puts it, so it follows the screen's redraws from
        // there as if it had been placed here (a control the screen focused itself stays put).
        if (now && now != root && now == firstTabStop(root, what == FirstFocus::field))
            _placed = now;
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
            // The control holding it went out of sight with a redraw whose new controls have
            // already shown: they take it.
            // The same when the toolkit handed it on to the next control of the window's chain
            // (a notice's close button beside the page): the control it left is out of sight.
            if (old && _root->isAncestorOf(old) && (!now || !old->isVisible())) {
                _redrawn = true;
                queuePlace();
            } else if (!now) {
                // The control holding it went as a redraw deleted it, past the point where it
                // still knew its screen: where the focus belongs is looked at again.
                queuePlace();
            } else if (now == _root || now == _placed)
                _held = true;
            // The person (or the screen itself) put it elsewhere once the screen had it: it
            // stays there. Before, the focus may still be on what the screen replaced.
            else if (now && _held && _root->window() == now->window())
                deleteLater();
        });
    }

    void place()
    {
        _queued = false;
        QWidget *now = _root->window()->focusWidget();
        if (now && now != _root && now != _placed && _held && !_redrawn)
            return deleteLater();
        // Until the person moves it, the focus follows the screen as it draws again: a redraw
        // that deletes the control holding it gives it to the first one of the new drawing.
        QWidget *target = firstTabStop(_root, _what == FirstFocus::field);
        // A control drawn ahead of the one holding it (a chooser shown once its choices came)
        // takes it: the screen's first control, as long as the person has not moved it.
        if (_found && _placed && now == _placed && (!target || target == _placed)) {
            _redrawn = false;
            return;
        }
        _found = target != nullptr;
        if (!target && (!_placed || now != _placed))
            target = firstTabStop(_root); // a form's controls until its fields show
        if (target && (target != _placed || (_redrawn && now != target))) {
            // A redraw's focus, wherever the toolkit parked it meanwhile (a notice's close
            // button), stays the screen's until a control of the new drawing has it.
            _redrawn = false;
            _placed = target;
            target->setFocus(isInputField(target) ? Qt::OtherFocusReason : Qt::TabFocusReason);
        } else if (!target && _root->accessibleName().isEmpty()) {
            // A screen without controls (yet) holds the focus itself: a reader hears its title.
            if (auto *header = _root->findChild<PageHeader *>())
                _root->setAccessibleName(header->titleLabel()->text());
        }
    }

    void queuePlace()
    {
        if (std::exchange(_queued, true))
            return;
        QMetaObject::invokeMethod(this, &FirstFocusWatch::place, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            _root->isAncestorOf(static_cast<QWidget *>(watched)))
            queuePlace();
        return false;
    }

private:
    QWidget *_root;
    FirstFocus _what;
    QPointer<QWidget> _placed;
    bool _held = false; // the focus has been on the screen
    bool _found = false;
    bool _queued = false;
    bool _redrawn = false; // a redraw took the focus from the control holding it
};

} // namespace

bool isInputField(const QWidget *w)
{
    if (qobject_cast<const QPushButton *>(w) || qobject_cast<const QToolButton *>(w) ||
        qobject_cast<const QScrollArea *>(w))
        return false;
    // A read-only field with its own action (a picker's search or calendar icon) is filled
    // from the keyboard too.
    if (const auto *line = qobject_cast<const QLineEdit *>(w))
        return !line->isReadOnly() || !line->actions().isEmpty();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(w))
        return !text->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(w))
        return !text->isReadOnly();
    return true;
}

QWidget *firstTabStop(QWidget *root, bool fieldOnly)
{
    for (QWidget *w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain()) {
        // Shown now: the focus given to a widget before it shows does not reach it.
        if (!root->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() ||
            !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
            continue;
        if (!fieldOnly || isInputField(w))
            return w;
    }
    return nullptr;
}

void focusFirst(QWidget *root, FirstFocus what)
{
    if (!root || !qApp)
        return;
    if (auto *old = root->findChild<QObject *>(QLatin1StringView(kFirstFocusWatch),
                                               Qt::FindDirectChildrenOnly))
        delete old;
    QWidget *now = root->window()->focusWidget();
    if (!now || !root->isAncestorOf(now))
        root->setFocus(Qt::OtherFocusReason); // held here until a control shows
    auto *watch = new FirstFocusWatch(root, what);
    watch->setObjectName(QLatin1StringView(kFirstFocusWatch));
    watch->place();
}
