#include "core/first_focus.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QToolButton>

namespace {

constexpr char kFirstFocusWatch[] = "firstFocusWatch";

// Watches the widgets that show under the screen until the focus is where it belongs.
class FirstFocusWatch : public QObject {
public:
    FirstFocusWatch(QWidget *root, FirstFocus what) : QObject(root), _root(root), _what(what)
    {
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            // The person (or the screen itself) put it elsewhere: it stays there.
            if (now && now != _root && now != _placed && _root->window() == now->window())
                deleteLater();
        });
    }

    void place()
    {
        _queued = false;
        QWidget *now = _root->window()->focusWidget();
        if (now && now != _root && now != _placed)
            return deleteLater();
        QWidget *target = firstTabStop(_root, _what == FirstFocus::field);
        const bool found = target != nullptr;
        if (!target && !_placed)
            target = firstTabStop(_root); // a form's controls until its fields show
        if (target && target != _placed) {
            _placed = target;
            target->setFocus(isInputField(target) ? Qt::OtherFocusReason : Qt::TabFocusReason);
        }
        if (found)
            deleteLater();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !_queued && watched->isWidgetType() &&
            _root->isAncestorOf(static_cast<QWidget *>(watched))) {
            _queued = true;
            QMetaObject::invokeMethod(this, &FirstFocusWatch::place, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget *_root;
    FirstFocus _what;
    QPointer<QWidget> _placed;
    bool _queued = false;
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
