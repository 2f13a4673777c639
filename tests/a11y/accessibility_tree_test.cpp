// Every page of the console, and every add and edit form and dialog its buttons open, read
// through the accessibility interfaces in process, rule by rule, as a screen-reader user meets
// them: children that agree with their count, drop-downs named by their label, named icon
// buttons in text fields, no icon-font glyph read as text, and an empty table that says why.

#include "a11y_console.h"
#include "core/widget_accessible.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QComboBox>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <memory>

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

// What a reader meets at one node that it should not.
void treeNodeFaults(QAccessibleInterface *iface, QStringList &faults)
{
    const QString name = iface->text(QAccessible::Name);
    QObject *o = iface->object();
    if (isGlyphText(name))
        faults << u"an icon-font glyph read as a name: "_s + treeNodeName(iface);
    if (auto *combo = qobject_cast<QComboBox *>(o); combo && treeComboNamedByValue(iface, combo))
        faults << u"a drop-down named only by its value: "_s + treeNodeName(iface);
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

} // namespace

class AccessibilityTreeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { _console = A11yConsole::started(); }
    void cleanupTestCase() { _console.reset(); }
    void cleanup() { _console->reset(); }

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
        QVERIFY(_console->open(key));
        _console->settle();
        QStringList faults = audit();
        QWidget *page = _console->stack->currentPage();
        for (const QString &opener : a11yFormOpeners(page)) {
            QAbstractButton *button = a11yButtonNamed(_console->stack->currentPage(), opener);
            if (!button)
                continue;
            button->click();
            _console->settle();
            for (const QString &fault : audit())
                faults << opener + u" › "_s + fault;
            _console->closeOverlays();
            QTRY_VERIFY(!_console->stack->hasOverlay());
            _console->settle();
        }
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"\n"_s)));
    }

private:
    // The window and every dialog over it.
    QStringList audit()
    {
        QStringList faults;
        QSet<QAccessibleInterface *> seen;
        treeWalk(QAccessible::queryAccessibleInterface(&_console->window), seen, faults);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != &_console->window && w->isVisible() && qobject_cast<QDialog *>(w))
                treeWalk(QAccessible::queryAccessibleInterface(w), seen, faults);
        return faults;
    }

    std::unique_ptr<A11yConsole> _console;
};

QTEST_MAIN(AccessibilityTreeTest)
#include "accessibility_tree_test.moc"
