// Every page of the console, and every add and edit form and dialog its buttons open, read
// through the accessibility interfaces in process, rule by rule, as a screen-reader user meets
// them: children that agree with their count, drop-downs named by their label (once) whose chosen
// entry is read, every shown text heard (a label/value row's value too), named icon buttons in
// text fields, no icon-font glyph read as text, an empty table that says why, row buttons that
// say which row, buttons that say which card or list entry they act on, menus whose entries are in
// the tree and no unnamed stop of the Tab order. The pages open one after another, each with the
// focus on its first control. Each add and edit button is pressed with Return. A page's first
// detail ("Xem") is read too.

#include "a11y_console.h"
#include "core/a11y/widget_accessible.h"
#include "core/frames/first_focus.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QString treeNodeName(QAccessibleInterface *iface)
{
    const QObject *o = iface->object();
    QString what = o ? QString::fromLatin1(o->metaObject()->className()) : u"(painted)"_s;
    if (o && !o->objectName().isEmpty())
        what += u'#' + o->objectName();
    return what + u" \""_s + iface->text(QAccessible::Name) + u'"';
}

// A drop-down is named by its label: its accessible name, else the label it is the buddy of.
// Named by the value it holds, it says what it holds, not what it is for.
bool treeComboNamedByValue(QAccessibleInterface *iface, const QComboBox *combo)
{
    const QString name = iface->text(QAccessible::Name);
    return name.isEmpty() ||
           (name == iface->text(QAccessible::Value) && combo->accessibleName() != name);
}

// Everything a reader can hear of a node: its name, description and text.
QString treeHeard(QAccessibleInterface *iface)
{
    QString heard = iface->text(QAccessible::Name) + u'\n' + iface->text(QAccessible::Description);
    if (QAccessibleTextInterface *text = iface->textInterface())
        heard += u'\n' + text->text(0, text->characterCount());
    return heard;
}

// A drop-down's chosen entry as the desktop's bridge gives it: the box's text, or the entry its
// list marks selected (the bridge reads no Value text of a combo box).
bool treeComboValueRead(QAccessibleInterface *iface, const QString &value)
{
    if (QAccessibleTextInterface *text = iface->textInterface();
        text && text->text(0, text->characterCount()) == value)
        return true;
    QAccessibleInterface *list = iface->child(0);
    for (int i = 0; list && i < list->childCount(); ++i)
        if (QAccessibleInterface *entry = list->child(i);
            entry && entry->state().selected && entry->text(QAccessible::Name) == value)
            return true;
    return false;
}

QString treeShownText(const QLabel *label)
{
    const QString text = label->text();
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    return (rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text).simplified();
}

// The buttons in a table's rows, by what a reader hears of them.
void treeRowButtons(QAccessibleInterface *iface, QStringList &names, int depth = 0)
{
    if (!iface || depth > 8)
        return;
    if (iface->role() == QAccessible::Button || iface->role() == QAccessible::ButtonMenu)
        names << iface->text(QAccessible::Name);
    for (int i = 0; i < iface->childCount(); ++i)
        treeRowButtons(iface->child(i), names, depth + 1);
}

// What a reader meets at one node that it should not.
void treeNodeFaults(QAccessibleInterface *iface, QStringList &faults)
{
    const QString name = iface->text(QAccessible::Name);
    QObject *o = iface->object();
    if (isGlyphText(name))
        faults << u"an icon-font glyph read as a name: "_s + treeNodeName(iface);
    if (auto *combo = qobject_cast<QComboBox *>(o); combo && treeComboNamedByValue(iface, combo))
        faults << u"a drop-down named only by its value: "_s + treeNodeName(iface);
    if (auto *combo = qobject_cast<QComboBox *>(o)) {
        if (!combo->currentText().isEmpty() && !treeComboValueRead(iface, combo->currentText()))
            faults << u"a drop-down whose chosen entry is not read: "_s + treeNodeName(iface) +
                          u" holds \""_s + combo->currentText() + u'"';
        for (const auto &[label, how] : iface->relations(QAccessible::Label))
            if (label && label->text(QAccessible::Name) == name)
                faults << u"a drop-down's label read twice: "_s + treeNodeName(iface);
        if (QAccessibleInterface *list = iface->child(0);
            !list || list->object() != combo->view() || iface->childCount() < 1)
            faults << u"a drop-down's list is not in the tree: "_s + treeNodeName(iface);
    }
    if (auto *label = qobject_cast<QLabel *>(o); label && !isGlyphText(label->text())) {
        const QString shown = treeShownText(label);
        if (!shown.isEmpty() && !treeHeard(iface).simplified().contains(shown))
            faults << u"a shown text a reader cannot hear: "_s + treeNodeName(iface) +
                          u" shows \""_s + shown + u'"';
    }
    if (auto *button = qobject_cast<QAbstractButton *>(o)) {
        QMenu *menu = nullptr;
        if (auto *push = qobject_cast<QPushButton *>(button))
            menu = push->menu();
        else if (auto *tool = qobject_cast<QToolButton *>(button))
            menu = tool->menu();
        bool counted = false;
        for (int i = 0; menu && i < iface->childCount(); ++i)
            counted |= iface->child(i) && iface->child(i)->object() == menu;
        if (menu && !counted)
            faults << u"a menu whose entries are not in the tree: "_s + treeNodeName(iface);
    }
    if (QAccessibleTableInterface *table = iface->tableInterface();
        table && o && o->objectName() == u"webTableBody"_s && table->rowCount() > 1) {
        QStringList names;
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c)
                treeRowButtons(table->cellAt(r, c), names);
        QStringList twice;
        for (const QString &n : std::as_const(names))
            if (names.count(n) > 1 && !twice.contains(n))
                twice << n;
        if (!twice.isEmpty())
            faults << u"row buttons that do not say which row: "_s + treeNodeName(iface) +
                          u" › \""_s + twice.join(u"\", \""_s) + u'"';
    }
    if (o && o->inherits("QLineEditIconButton") && name.isEmpty())
        faults << u"an unnamed icon button in the field "_s +
                      treeNodeName(QAccessible::queryAccessibleInterface(o->parent()));
    if (QAccessibleTableInterface *table = iface->tableInterface();
        table && o && o->objectName() == u"webTableBody"_s && table->rowCount() == 0) {
        QAccessibleInterface *last = iface->child(iface->childCount() - 1);
        if (!last || last->role() != QAccessible::StaticText ||
            last->text(QAccessible::Name).isEmpty())
            faults << u"an empty table that does not say why: "_s + treeNodeName(iface);
    }
}

// The shown part of the tree below `iface`: every child it counts is there and knows its
// place, and none is past the end.
void treeWalk(QAccessibleInterface *iface, QSet<QAccessibleInterface *> &seen, QStringList &faults)
{
    if (!iface || seen.contains(iface) || iface->state().invisible)
        return;
    seen.insert(iface);
    treeNodeFaults(iface, faults);
    const int count = iface->childCount();
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface *child = iface->child(i);
        if (!child) {
            faults << u"child %1 of %2 missing under "_s.arg(i).arg(count) + treeNodeName(iface);
            continue;
        }
        if (iface->indexOfChild(child) != i)
            faults << u"child %1 says it is %2 under "_s.arg(i).arg(iface->indexOfChild(child)) +
                          treeNodeName(iface);
        treeWalk(child, seen, faults);
    }
    // The toolkit's tool button hands out its menu as child 0 without counting it: past its
    // count, but a reader never asks there.
    if (count >= 0 && !qobject_cast<QToolButton *>(iface->object()) && iface->child(count))
        faults << u"a child past the end of "_s + treeNodeName(iface);
}

// What a reader hears of a widget: its interface's name.
QString treeHeardName(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

QString treeWidgetName(const QWidget *w)
{
    if (!w)
        return u"nothing"_s;
    return QString::fromLatin1(w->metaObject()->className()) + u'#' + w->objectName() + u" \""_s +
           treeHeardName(const_cast<QWidget *>(w)) + u'"';
}

bool treeInTableBody(const QWidget *w)
{
    for (const QWidget *p = w; p && !p->isWindow(); p = p->parentWidget())
        if (p->objectName() == u"webTableBody"_s)
            return true;
    return false;
}

// The stops of the Tab order under `root` that a reader hears no name for, and the buttons
// outside tables (whose rows have their own check) that a reader hears by one name though they
// stand in different cards or list entries: a card's "Sửa" that does not say which card.
void treeStopFaults(QWidget *root, QStringList &faults)
{
    QHash<QString, int> buttons;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->window() != root)
            continue;
        const QString name = treeHeardName(w);
        if (qobject_cast<QAbstractButton *>(w) && !name.isEmpty() && !treeInTableBody(w))
            ++buttons[name];
        if (!w->isEnabled() || w->focusProxy() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (name.isEmpty())
            faults << u"an unnamed stop of the Tab order: "_s +
                          QString::fromLatin1(w->metaObject()->className()) + u'#' +
                          w->objectName();
    }
    for (auto it = buttons.cbegin(); it != buttons.cend(); ++it)
        if (it.value() > 1)
            faults << u"buttons that do not say which card or entry they act on: \""_s + it.key() +
                          u"\" ×"_s + QString::number(it.value());
}

// The page opened with the focus on its first control, which a reader hears by a name.
void treeFirstFocusFaults(QWidget *page, QStringList &faults)
{
    QWidget *focus = QApplication::focusWidget();
    QWidget *first = firstTabStop(page);
    if (!focus || !(focus == page || page->isAncestorOf(focus)))
        faults << u"the page opens with the focus outside it, on "_s + treeWidgetName(focus);
    else if (first && focus != first)
        faults << u"the page opens with the focus on "_s + treeWidgetName(focus) +
                      u", not on its first control "_s + treeWidgetName(first);
    else if (treeHeardName(focus).isEmpty())
        faults << u"the page opens with the focus on an unnamed "_s + treeWidgetName(focus);
}

// The widgets that show as windows of their own while a page opens, other than the console's
// window, its dialogs and the toolkit's popups: a widget shown before it has a parent flashes
// on the desktop as a window and takes the focus from the console as it goes.
class StrayWindows : public QObject {
public:
    explicit StrayWindows(const QWidget *console) : _console(console)
    {
        qApp->installEventFilter(this);
    }
    QStringList take() { return std::exchange(_seen, {}); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        const auto *w = static_cast<const QWidget *>(watched);
        const Qt::WindowType type = w->windowType();
        if (w->isWindow() && w != _console && !qobject_cast<const QDialog *>(w) &&
            type != Qt::Popup && type != Qt::ToolTip)
            _seen << u"a widget shown as a window of its own: "_s +
                         QString::fromLatin1(w->metaObject()->className()) + u'#' + w->objectName();
        return false;
    }

private:
    const QWidget *_console;
    QStringList _seen;
};

} // namespace

class AccessibilityTreeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        _console = A11yConsole::started();
        _strays = std::make_unique<StrayWindows>(&_console->window);
    }
    void cleanupTestCase()
    {
        _strays.reset();
        _console.reset();
    }
    // Each page opens over the one before, as the main window replaces its page: what the last
    // page left (a dialog's focus given back, a late redraw) must not keep the new page from its
    // first focus.
    void cleanup()
    {
        _console->closeOverlays();
        _console->settle();
    }

    void everyPageAndForm_data()
    {
        QTest::addColumn<QString>("key");
        for (const RouteEntry &entry : RouteTable::standard().entries())
            if (entry.build)
                QTest::newRow(qPrintable(entry.key)) << entry.key;
    }

    void everyPageAndForm()
    {
        QFETCH(QString, key);
        activate();
        _strays->take();
        QVERIFY(_console->open(key));
        _console->settle();
        QWidget *page = _console->stack->currentPage();
        QStringList faults;
        treeFirstFocusFaults(page, faults);
        faults << audit();
        for (const QString &opener : a11yFormOpeners(page, true)) {
            QAbstractButton *button = a11yButtonNamed(_console->stack->currentPage(), opener);
            if (!button)
                continue;
            // Pressed as a keyboard user does: Return on the focused button.
            activate();
            button->setFocus(Qt::TabFocusReason);
            QSignalSpy pressed(button, &QAbstractButton::pressed);
            QTest::keyClick(button, Qt::Key_Return);
            if (pressed.isEmpty())
                faults << u"Return does not press "_s + opener;
            _console->settle();
            for (const QString &fault : audit())
                faults << opener + u" › "_s + fault;
            _console->closeOverlays();
            QTRY_VERIFY(!_console->stack->hasOverlay());
            _console->settle();
        }
        faults << _strays->take();
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"\n"_s)));
    }

private:
    // Keys go to the focus of the active window, and the offscreen display activates none
    // again once a dialog over it closed.
    void activate()
    {
        _console->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&_console->window));
    }

    // The window and every dialog over it.
    QStringList audit()
    {
        QStringList faults;
        QSet<QAccessibleInterface *> seen;
        treeWalk(QAccessible::queryAccessibleInterface(&_console->window), seen, faults);
        treeStopFaults(&_console->window, faults);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != &_console->window && w->isVisible() && qobject_cast<QDialog *>(w)) {
                treeWalk(QAccessible::queryAccessibleInterface(w), seen, faults);
                treeStopFaults(w, faults);
            }
        return faults;
    }

    std::unique_ptr<A11yConsole> _console;
    std::unique_ptr<StrayWindows> _strays;
};

QTEST_MAIN(AccessibilityTreeTest)
#include "accessibility_tree_test.moc"
