/*
 * Puts one event filter on the application. On a Polish event it takes unnamed scroll areas out of
 * the focus order or names a tab bar's scroll buttons; on a plain Return at the focused button it
 * swallows the key and sends a press and release of Space instead. Widgets that already exist at
 * installation are gone through once, since their Polish event may have passed.
 */
#include "core/a11y/keyboard_rules.h"

#include "core/base/i18n.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

bool keyboardIsReturn(const QKeyEvent *key)
{
    // Enter on the keypad carries KeypadModifier, so that one is let through; Return with Ctrl,
    // Shift or Alt is not taken over.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & ~Qt::KeypadModifier);
}

// A button Return presses: the focused one, unless it is a field of its form.
QAbstractButton *keyboardPressedByReturn(QObject *watched)
{
    auto *button = qobject_cast<QAbstractButton *>(watched);
    // An application filter also sees the key on its way through the window and up the parents, so
    // only the focused widget counts.
    if (!button || button != QApplication::focusWidget() || !button->isEnabled())
        return nullptr;
    if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
        return nullptr;
    return button;
}

// The press Space makes, so that a button reacts to Return as it does to Space (a tool button
// opens its menu, a chip toggles, a row opens).
void keyboardPressAsSpace(QAbstractButton *button)
{
    const QPointer<QAbstractButton> pressed = button;
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, u" "_s);
    QCoreApplication::sendEvent(pressed, &down);
    // Handling the press may destroy the button, and then there is nothing to release.
    if (!pressed)
        return;
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, u" "_s);
    QCoreApplication::sendEvent(pressed, &up);
}

void keyboardNameTabScroller(QToolButton *button)
{
    // Qt gives the scroll buttons inside a QTabBar these object names; tool buttons elsewhere are
    // left alone.
    if (!qobject_cast<QTabBar *>(button->parentWidget()))
        return;
    if (button->objectName() == "ScrollLeftButton"_L1)
        button->setAccessibleName(t(u"admin.app.common.cuon_sang_trai"_s, u"Cuộn sang trái"_s));
    else if (button->objectName() == "ScrollRightButton"_L1)
        button->setAccessibleName(t(u"admin.app.common.cuon_sang_phai"_s, u"Cuộn sang phải"_s));
}

void keyboardPolish(QWidget *w)
{
    if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
        // The accessible name has to be set before polishing for the area to keep its Tab stop.
        if (scroll->accessibleName().isEmpty() && scroll->focusPolicy() != Qt::NoFocus)
            scroll->setFocusPolicy(Qt::NoFocus);
    } else if (auto *button = qobject_cast<QToolButton *>(w)) {
        keyboardNameTabScroller(button);
    }
}

class KeyboardRules : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            if (watched->isWidgetType())
                keyboardPolish(static_cast<QWidget *>(watched));
            return false;
        }
        if (event->type() != QEvent::KeyPress || !keyboardIsReturn(static_cast<QKeyEvent *>(event)))
            return false;
        QAbstractButton *button = keyboardPressedByReturn(watched);
        if (!button)
            return false;
        // Repeats of a held Return are swallowed too, but the button is pressed only once.
        if (!static_cast<QKeyEvent *>(event)->isAutoRepeat())
            keyboardPressAsSpace(button);
        return true;
    }
};

} // namespace

void installKeyboardRules()
{
    // Empties when the application object deletes its child, so a later application object can get
    // the rules again.
    static QPointer<KeyboardRules> rules;
    if (rules || !qApp)
        return;
    rules = new KeyboardRules(qApp);
    qApp->installEventFilter(rules);
    // Widgets made before the rules came.
    for (QWidget *w : QApplication::allWidgets())
        keyboardPolish(w);
}
