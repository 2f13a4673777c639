#include "core/a11y/widget_accessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

QString withoutMnemonic(QString text)
{
    return text.remove(u'&');
}

// The entries of a closed list are not showing. The toolkit reads a list entry as showing
// whenever its place lies inside its list's (it does not ask whether the list shows), so the
// closed list has no room; the toolkit lays it out again as it opens.
class ClosedListRoom : public QObject {
public:
    ClosedListRoom(QAbstractItemView *view, QObject *parent) : QObject(parent), _view(view)
    {
        if (QWidget *popup = view->parentWidget()) {
            popup->installEventFilter(this);
            if (!popup->isVisible())
                shrink();
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide) {
            shrink();
        } else if (event->type() == QEvent::Show) {
            if (QLayout *layout = static_cast<QWidget *>(watched)->layout()) {
                layout->invalidate();
                layout->activate();
            }
        }
        return false;
    }

private:
    void shrink()
    {
        if (_view)
            _view->setGeometry(QRect(_view->pos(), QSize(0, 0)));
    }

    QPointer<QAbstractItemView> _view;
};

// A drop-down: named by its label, its chosen entry read as its text (the bridge reads no
// Value text for a combo box) and marked selected in its list.
class ComboAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ComboAccessible(QComboBox *combo) : QAccessibleWidget(combo, QAccessible::ComboBox)
    {
        // The list's selection is what a reader takes for the chosen entry; the box keeps it
        // only while its list is open.
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                         [combo] { markChosen(combo); });
        QObject::connect(combo->model(), &QAbstractItemModel::modelReset, combo,
                         [combo] { markChosen(combo); });
        markChosen(combo);
        new ClosedListRoom(combo->view(), combo);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The label names it; read again through a labelled-by relation it would be heard twice.
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto all = QAccessibleWidget::relations(match);
        all.removeIf([](const auto &r) { return r.second & QAccessible::Label; });
        return all;
    }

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
    QAccessibleInterface *childAt(int x, int y) const override
    {
        QLineEdit *edit = editor();
        if (edit && QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).contains(x, y))
            return child(1);
        return nullptr;
    }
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

    // Its text: the chosen entry, read only (an editable one's editor is its own child).
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override
    {
        const QString v = value();
        start = qBound(0, start, int(v.size()));
        end = end < 0 ? int(v.size()) : qBound(start, end, int(v.size()));
        return v.mid(start, end - start);
    }
    int characterCount() const override { return int(value().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *start, int *end) const override
    {
        *start = *end = 0;
        return {};
    }

private:
    QComboBox *combo() const { return static_cast<QComboBox *>(object()); }
    QLineEdit *editor() const { return combo()->isEditable() ? combo()->lineEdit() : nullptr; }
    // What it shows: the chosen entry, else its placeholder.
    QString value() const
    {
        if (editor())
            return editor()->text();
        return combo()->currentIndex() < 0 ? combo()->placeholderText() : combo()->currentText();
    }

    static void markChosen(QComboBox *combo)
    {
        QItemSelectionModel *selection = combo->view()->selectionModel();
        if (!selection)
            return;
        const QModelIndex chosen = combo->model()->index(
            combo->currentIndex(), combo->modelColumn(), combo->rootModelIndex());
        if (!chosen.isValid())
            selection->clearSelection();
        else if (!selection->isSelected(chosen))
            selection->select(chosen, QItemSelectionModel::ClearAndSelect);
    }
};

// The icon button a text field makes for each of its actions.
class FieldIconAccessible : public QAccessibleWidget {
public:
    explicit FieldIconAccessible(QToolButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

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
        if (action == pressAction() && button()->isEnabled())
            button()->animateClick();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QToolButton *button() const { return static_cast<QToolButton *>(object()); }
};

// A label. One drawn in the icon font is a picture named by what it means, never the glyph; one
// named by its row ("Tổng tiền" beside "1.200.000 ₫") reads the row and what it shows.
class LabelAccessible : public QAccessibleWidget {
public:
    explicit LabelAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QAccessible::Role role() const override
    {
        if (isGlyphText(label()->text()))
            return QAccessible::Graphic;
        if (label()->text().isEmpty() && !label()->pixmap().isNull())
            return QAccessible::Graphic;
        return QAccessible::StaticText;
    }
    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        if (t != QAccessible::Name)
            return own;
        const QString named = label()->accessibleName();
        if (isGlyphText(label()->text())) // a tool tip names the picture
            return named.isEmpty() ? label()->toolTip() : named;
        const QString shown = shownText(label()).simplified();
        if (named.isEmpty())
            return shown.isEmpty() ? own : shown;
        if (shown.isEmpty() || named.contains(shown, Qt::CaseInsensitive))
            return named;
        return named + u": "_s + shown;
    }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto all = QAccessibleWidget::relations(match);
        if ((match & QAccessible::Labelled) && label()->buddy())
            if (QAccessibleInterface *buddy =
                    QAccessible::queryAccessibleInterface(label()->buddy()))
                all.append({buddy, QAccessible::Labelled});
        return all;
    }

private:
    QLabel *label() const { return static_cast<QLabel *>(object()); }

    static QString shownText(const QLabel *label)
    {
        const QString text = label->text();
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        return rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    }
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
            QString name = button()->accessibleName();
            if (name.isEmpty())
                name = withoutMnemonic(button()->text());
            const QString row = accessibleRowKey(button());
            if (!name.isEmpty() && !row.isEmpty() && !name.contains(row))
                return name + u": "_s + row;
            if (!name.isEmpty())
                return name;
        }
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
        if (button()->isEnabled())
            names << (button()->menu()          ? showMenuAction()
                      : button()->isCheckable() ? toggleAction()
                                                : pressAction());
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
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

    // Its menu is its last child, so that a reader walking the tree finds the open entries.
    int childCount() const override { return QAccessibleWidget::childCount() + (menu() ? 1 : 0); }
    QAccessibleInterface *child(int index) const override
    {
        const int own = QAccessibleWidget::childCount();
        if (index == own && menu())
            return QAccessible::queryAccessibleInterface(menu());
        return index < own ? QAccessibleWidget::child(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child && menu() && child->object() == menu())
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    QPushButton *button() const { return static_cast<QPushButton *>(object()); }
    QMenu *menu() const { return button()->menu(); }
};

// A tool button. One that opens a menu (the header's language menu) is a menu button whose
// child is its menu, counted, so that a reader walking the tree finds the open entries; one in
// a table's row says which row it acts on.
class ToolButtonAccessible : public QAccessibleWidget {
public:
    explicit ToolButtonAccessible(QToolButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QAccessible::Role role() const override
    {
        return menu() ? QAccessible::ButtonMenu : QAccessible::Button;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = button()->isCheckable();
        s.checked = button()->isChecked();
        s.pressed = button()->isDown();
        if (menu()) {
            s.hasPopup = true;
            s.expanded = menu()->isVisible();
            s.collapsed = !s.expanded;
        }
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        QString name = button()->accessibleName();
        if (name.isEmpty())
            name = withoutMnemonic(button()->text());
        if (name.isEmpty() && button()->defaultAction())
            name = withoutMnemonic(button()->defaultAction()->text());
        if (name.isEmpty())
            name = button()->toolTip();
        const QString row = accessibleRowKey(button());
        return !name.isEmpty() && !row.isEmpty() && !name.contains(row) ? name + u": "_s + row
                                                                        : name;
    }
    int childCount() const override { return menu() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && menu() ? QAccessible::queryAccessibleInterface(menu()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && menu() && child->object() == menu() ? 0 : -1;
    }
    QStringList actionNames() const override
    {
        QStringList names;
        if (!button()->isEnabled())
            return names;
        names << (button()->isCheckable() ? toggleAction() : pressAction());
        if (menu())
            names << showMenuAction();
        return names;
    }
    void doAction(const QString &action) override
    {
        if (!button()->isEnabled())
            return;
        if (action == pressAction() || action == toggleAction())
            button()->animateClick();
        else if (action == showMenuAction() && menu())
            button()->showMenu();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QToolButton *button() const { return static_cast<QToolButton *>(object()); }
    QMenu *menu() const { return button()->menu(); }
};

// A menu on screen that no button holds as its child (a context menu, a row's menu, the
// calendar bar's); a submenu is its parent menu's.
bool isLooseMenu(const QMenu *menu)
{
    if (!menu->isVisible() || qobject_cast<const QMenu *>(menu->parentWidget()))
        return false;
    for (const QWidget *w = menu->parentWidget(); w; w = w->parentWidget()) {
        if (const auto *push = qobject_cast<const QPushButton *>(w); push && push->menu() == menu)
            return false;
        if (const auto *tool = qobject_cast<const QToolButton *>(w); tool && tool->menu() == menu)
            return false;
    }
    return true;
}

QList<QMenu *> looseMenus()
{
    QList<QMenu *> menus;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *menu = qobject_cast<QMenu *>(w); menu && isLooseMenu(menu))
            menus << menu;
    return menus;
}

// The program: its windows, as the toolkit lists them, and the menus it has open, which the
// toolkit leaves out of the tree (it lists no popup window).
class ApplicationAccessible : public QAccessibleApplication {
public:
    int childCount() const override
    {
        return QAccessibleApplication::childCount() + int(looseMenus().size());
    }
    QAccessibleInterface *child(int index) const override
    {
        const int own = QAccessibleApplication::childCount();
        if (index < own)
            return QAccessibleApplication::child(index);
        const QList<QMenu *> menus = looseMenus();
        return index - own < menus.size()
                   ? QAccessible::queryAccessibleInterface(menus.at(index - own))
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (auto *menu = child ? qobject_cast<QMenu *>(child->object()) : nullptr) {
            const qsizetype at = looseMenus().indexOf(menu);
            if (at >= 0)
                return QAccessibleApplication::childCount() + int(at);
        }
        return QAccessibleApplication::indexOfChild(child);
    }
};

QAccessibleInterface *widgetAccessibleFactory(const QString &className, QObject *object)
{
    if (object && object == qApp && className == "QApplication"_L1)
        return new ApplicationAccessible;
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == "QComboBox"_L1)
        return new ComboAccessible(static_cast<QComboBox *>(widget));
    if (className == "QLineEditIconButton"_L1)
        if (auto *button = qobject_cast<QToolButton *>(widget))
            return new FieldIconAccessible(button);
    if (className == "QToolButton"_L1)
        return new ToolButtonAccessible(static_cast<QToolButton *>(widget));
    // Every label: what it shows is often set after it is made, when the interface may
    // already stand.
    if (className == "QLabel"_L1)
        return new LabelAccessible(static_cast<QLabel *>(widget));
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

namespace {
constexpr char kRowKey[] = "accessibleRowKey";
}

void setAccessibleRowKey(QWidget *cell, const QString &key)
{
    cell->setProperty(kRowKey, key);
}

QString accessibleRowKey(const QWidget *widget)
{
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (const QVariant key = w->property(kRowKey); key.isValid())
            return key.toString();
    return {};
}

void announceAccessibleFocus(QWidget *widget)
{
    if (!QAccessible::isActive() || !widget->hasFocus())
        return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    if (QAccessibleInterface *focused = iface ? iface->focusChild() : nullptr) {
        QAccessibleEvent event(focused, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void AccessibleCells::renew(quint64 generation)
{
    if (generation != _generation) {
        forget();
        _generation = generation;
    }
}

QAccessibleInterface *AccessibleCells::find(int key) const
{
    const auto it = _ids.constFind(key);
    return it == _ids.cend() ? nullptr : QAccessible::accessibleInterface(it.value());
}

QAccessibleInterface *AccessibleCells::keep(int key, QAccessibleInterface *iface)
{
    _ids.insert(key, QAccessible::registerAccessibleInterface(iface));
    return iface;
}

int AccessibleCells::keyOf(const QAccessibleInterface *iface) const
{
    for (auto it = _ids.cbegin(); it != _ids.cend(); ++it)
        if (iface && QAccessible::accessibleInterface(it.value()) == iface)
            return it.key();
    return -1;
}

void AccessibleCells::forget()
{
    for (const unsigned id : std::as_const(_ids))
        QAccessible::deleteAccessibleInterface(id);
    _ids.clear();
}
