/*
 * Tells screen readers what the toolkit's combo boxes, buttons, text field icons and icon-font
 * labels are, and lets them act on these. Qt offers a widget's class names to the installed
 * factory, from its own class up through its bases, and the factory answers with an interface or
 * null. The interfaces keep no copies: they read the widget at each call, so later changes to it
 * show at once. Apart from that, AccessibleCells keeps interfaces by an integer key until its
 * generation changes.
 */
#include "core/widget_accessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

QString withoutMnemonic(QString text)
{
    return text.remove(u'&');
}

// Presents a combo box with its popup list as child 0 and, when it is editable, its text field as
// child 1. childCount, child and indexOfChild must agree on this numbering, or a reader that walks
// the children gets lost.
class ComboAccessible : public QAccessibleWidget {
public:
    explicit ComboAccessible(QComboBox *combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    int childCount() const override { return editor() ? 2 : 1; }
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && editor())
            return QAccessible::queryAccessibleInterface(editor());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child || !child->object())
            return -1;
        if (child->object() == combo()->view())
            return 0;
        return editor() && child->object() == editor() ? 1 : -1;
    }
    // The point is in screen coordinates, so the field's rectangle is moved there first. Only the
    // text field can be hit; elsewhere null means the combo box itself.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        QLineEdit *edit = editor();
        if (edit && QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).contains(x, y))
            return child(1);
        return nullptr;
    }
    // An editable combo box passes the focus on to its text field; announceAccessibleFocus relies
    // on this child.
    QAccessibleInterface *focusChild() const override { return editor() ? child(1) : nullptr; }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: {
            // Its accessible name, else its label's text; the value only when it has neither.
            const QString named = QAccessibleWidget::text(t);
            return named.isEmpty() ? value() : withoutMnemonic(named);
        }
        case QAccessible::Value:
            return value();
        case QAccessible::Accelerator:
            return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    QString localizedActionDescription(const QString &action) const override
    {
        if (action == showMenuAction() || action == pressAction())
            return QComboBox::tr("Open the combo box selection popup");
        return {};
    }
    // Both actions do the same: they open the popup when it is closed and close it when it is
    // open.
    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QComboBox *combo() const { return static_cast<QComboBox *>(object()); }
    // Null unless the combo box is editable; the other methods use it as the test for that.
    QLineEdit *editor() const { return combo()->isEditable() ? combo()->lineEdit() : nullptr; }
    QString value() const { return editor() ? editor()->text() : combo()->currentText(); }
};

// The icon button a text field makes for each of its actions.
class FieldIconAccessible : public QAccessibleWidget {
public:
    explicit FieldIconAccessible(QToolButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    // A name is sought from the closest source outwards: the button's own name, its action's text,
    // the action's tool tip, then the name or tool tip of the text field around it. Each step is
    // reached only when the one before gave an empty string.
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        if (const QString own = button()->accessibleName(); !own.isEmpty())
            return own;
        if (const QAction *action = button()->defaultAction()) {
            if (const QString text = withoutMnemonic(action->text()); !text.isEmpty())
                return text;
            if (!action->toolTip().isEmpty())
                return action->toolTip();
        }
        const QWidget *field = button()->parentWidget();
        if (!field)
            return {};
        return field->accessibleName().isEmpty() ? field->toolTip() : field->accessibleName();
    }
    QStringList actionNames() const override
    {
        QStringList names;
        if (button()->isEnabled())
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        // animateClick shows the button pressed and releases it a moment later, so the action's
        // effect comes after this call has returned.
        if (action == pressAction() && button()->isEnabled())
            button()->animateClick();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QToolButton *button() const { return static_cast<QToolButton *>(object()); }
};

// A label drawn in the icon font: what it means, never the glyph.
class GlyphAccessible : public QAccessibleWidget {
public:
    explicit GlyphAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::Graphic) {}

    // Worked out at each call, because the label may be given plain words after this interface was
    // made.
    QAccessible::Role role() const override
    {
        return isGlyphText(label()->text()) ? QAccessible::Graphic : QAccessible::StaticText;
    }
    QString text(QAccessible::Text t) const override
    {
        // A name the base class already finds wins; the tool tip or the label text only fills an
        // empty one.
        const QString own = QAccessibleWidget::text(t);
        if (t != QAccessible::Name || !own.isEmpty())
            return own;
        // A tool tip names the picture; words put in the label later are read as they are.
        return isGlyphText(label()->text()) ? label()->toolTip() : label()->text();
    }

private:
    QLabel *label() const { return static_cast<QLabel *>(object()); }
};

// A push button; one that stays pressed (a chip) is toggled by a press.
class PushButtonAccessible : public QAccessibleWidget {
public:
    explicit PushButtonAccessible(QPushButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QAccessible::Role role() const override
    {
        return button()->menu() ? QAccessible::ButtonMenu : QAccessible::Button;
    }
    QAccessible::State state() const override
    {
        // Starts from the general widget state, such as focus and visibility, and adds what only a
        // button knows.
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = button()->isCheckable();
        s.checked = button()->isChecked();
        s.pressed = button()->isDown();
        s.defaultButton = button()->isDefault();
        s.hasPopup = button()->menu() != nullptr;
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            if (const QString own = button()->accessibleName(); !own.isEmpty())
                return own;
            if (const QString text = withoutMnemonic(button()->text()); !text.isEmpty())
                return text;
        }
        // A default button reports the Enter key; another one reports the shortcut in its text, so
        // "&Save" gives Alt+S.
        if (t == QAccessible::Accelerator) {
            if (button()->isDefault())
                return QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText);
            return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        QStringList names;
        // Offers one main action, the menu coming before toggling, so a checkable button with a
        // menu offers its menu. A disabled button offers none of the three.
        if (button()->isEnabled())
            names << (button()->menu()          ? showMenuAction()
                      : button()->isCheckable() ? toggleAction()
                                                : pressAction());
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        // A disabled button ignores every action, those of the base class included.
        if (!button()->isEnabled())
            return;
        if (action == showMenuAction() && button()->menu())
            button()->showMenu();
        else if (action == toggleAction() || action == pressAction())
            button()->animateClick(); // toggles it and emits clicked, as a person's press does
        else
            QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPushButton *button() const { return static_cast<QPushButton *>(object()); }
};

// Null means "not ours" and lets Qt go on to its other factories and its built-in interfaces. The
// static casts hold because the class name comes from the object's own chain of classes, so the
// object is of that class or derived from it.
QAccessibleInterface *widgetAccessibleFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == "QComboBox"_L1)
        return new ComboAccessible(static_cast<QComboBox *>(widget));
    // The class of this button is private to Qt, so it is known by name and used through its
    // public base QToolButton.
    if (className == "QLineEditIconButton"_L1)
        if (auto *button = qobject_cast<QToolButton *>(widget))
            return new FieldIconAccessible(button);
    if (className == "QLabel"_L1) {
        auto *label = static_cast<QLabel *>(widget);
        // Decided by the text at the time of asking; a label with ordinary words keeps Qt's own
        // interface.
        if (isGlyphText(label->text()))
            return new GlyphAccessible(label);
    }
    // Every push button: whether one is checkable is often set after it is made, when the
    // interface may already stand.
    if (className == "QPushButton"_L1)
        return new PushButtonAccessible(static_cast<QPushButton *>(widget));
    // A widget that is only a QWidget by now is being destroyed (its class's own destructor
    // has run): it gets no interface of ours, as the toolkit gives it none of its own.
    if (className == "QWidget"_L1 && widget->isWindow() && widget->windowType() == Qt::Window &&
        widget->metaObject() != &QWidget::staticMetaObject)
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

// True when the text has at least one private-use character and otherwise only white space. U+F000
// with a blank after it passes; an empty string, a lone blank, or U+F000 followed by "a" does not.
// Characters are tested as UTF-16 units, so a private-use character above U+FFFF, stored as two
// surrogates, does not count.
bool isGlyphText(const QString &text)
{
    bool glyph = false;
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        if (c.category() != QChar::Other_PrivateUse)
            return false;
        glyph = true;
    }
    return glyph;
}

// Remembers what it has installed, so asking again for the same factory does nothing.
void installAccessibleFactory(AccessibleFactory factory)
{
    static QList<AccessibleFactory> installed;
    if (installed.contains(factory))
        return;
    installed << factory;
    QAccessible::installFactory(factory);
}

void installWidgetAccessibility()
{
    installAccessibleFactory(widgetAccessibleFactory);
}

void announceAccessibleFocus(QWidget *widget)
{
    // With no assistive tool listening, this returns before an interface is created for nothing.
    if (!QAccessible::isActive() || !widget->hasFocus())
        return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    // The event goes out for the inner part that has the focus, such as the text field of an
    // editable combo box; without such a part nothing is sent.
    if (QAccessibleInterface *focused = iface ? iface->focusChild() : nullptr) {
        QAccessibleEvent event(focused, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

// Keys mean something only within one generation. A new number drops all kept interfaces, so a key
// cannot lead to a cell of the former content; the same number keeps them.
void AccessibleCells::renew(quint64 generation)
{
    if (generation != _generation) {
        forget();
        _generation = generation;
    }
}

// Looks the interface up by its id instead of keeping a pointer, so one that Qt has deleted
// meanwhile comes back as null.
QAccessibleInterface *AccessibleCells::find(int key) const
{
    const auto it = _ids.constFind(key);
    return it == _ids.cend() ? nullptr : QAccessible::accessibleInterface(it.value());
}

// Registering hands the interface to Qt's cache, which owns it from then on. Meant for a key that
// find did not know, since the new id takes the place of an old one in the map.
QAccessibleInterface *AccessibleCells::keep(int key, QAccessibleInterface *iface)
{
    _ids.insert(key, QAccessible::registerAccessibleInterface(iface));
    return iface;
}

// Searches all entries, as the map runs only from key to id; -1 stands for null and for an
// interface not kept here.
int AccessibleCells::keyOf(const QAccessibleInterface *iface) const
{
    for (auto it = _ids.cbegin(); it != _ids.cend(); ++it)
        if (iface && QAccessible::accessibleInterface(it.value()) == iface)
            return it.key();
    return -1;
}

// Deletes the interfaces through Qt's cache, which also frees their ids. Pointers handed out by
// find or keep are dangling afterwards.
void AccessibleCells::forget()
{
    for (const unsigned id : std::as_const(_ids))
        QAccessible::deleteAccessibleInterface(id);
    _ids.clear();
}
