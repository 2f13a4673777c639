// The rates grid as a screen reader reads it: each cell a child named by its line, its day and
// its value, where it is painted, and the keyboard's cell the focused one as it moves.

#include "modules/pms/rates/rates_grid.h"
#include "rates_test_grid.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ratestest;

class RatesAccessibleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        _data = RatesData::fromJson(
            answer("rates", days(today, 3),
                   {{.rt = 1, .rp = 10, .values = {1500000, 1600000, 1700000}},
                    {.rt = 2, .rp = 20, .values = {900000, 950000, 990000}}}));
        _grid = std::make_unique<RatesGrid>();
        _grid->setView({.data = &_data, .edits = &_edits, .showItem = u"rates"_s, .canEdit = true});
        _grid->resize(1000, 300);
        _grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(_grid.get()));
    }
    void cleanup() { _grid.reset(); }

    void cellsAreChildren()
    {
        QAccessibleInterface *block = QAccessible::queryAccessibleInterface(_grid->dayBlock());
        QVERIFY(block);
        QCOMPARE(block->role(), QAccessible::Table);
        QCOMPARE(block->childCount(), 6);
        QAccessibleInterface *cell = block->child(4);
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::Cell);
        const QString day = today.addDays(1).toString(u"dd/MM/yyyy"_s);
        QVERIFY2(cell->text(QAccessible::Name).startsWith(u"Superior (SUP), "_s + day + u": "_s),
                 qPrintable(cell->text(QAccessible::Name)));
        QVERIFY(cell->text(QAccessible::Name).contains(u"950"_s));
        QCOMPARE(block->indexOfChild(cell), 4);
        QCOMPARE(cell->parent(), block);
        QVERIFY(!block->child(6));
        const QRect painted = _grid->cellRect(1, 1);
        QCOMPARE(cell->rect(), QRect(_grid->dayBlock()->mapToGlobal(painted.topLeft()),
                                     painted.size()));
        QCOMPARE(block->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);

        // Another view makes the cells of the old one invalid.
        _data.rows.removeLast();
        _grid->setView({.data = &_data, .edits = &_edits, .showItem = u"rates"_s, .canEdit = true});
        QVERIFY(!cell->isValid());
        QCOMPARE(block->childCount(), 3);
        QVERIFY(!block->child(4));
    }

    void focusFollowsTheKeyboard()
    {
        QAccessibleInterface *block = QAccessible::queryAccessibleInterface(_grid->dayBlock());
        _grid->dayBlock()->setFocus();
        QTRY_VERIFY(_grid->dayBlock()->hasFocus());
        QCOMPARE(block->focusChild(), block->child(0));
        QVERIFY(block->child(0)->state().focused);
        QTest::keyClick(_grid->dayBlock(), Qt::Key_Right);
        QCOMPARE(block->focusChild(), block->child(1));
        QVERIFY(!block->child(0)->state().focused);
        QTest::keyClick(_grid->dayBlock(), Qt::Key_Down);
        QCOMPARE(block->focusChild(), block->child(4));
        QVERIFY(block->child(4)->state().focused);
    }

private:
    RatesData _data;
    rates::PendingEdits _edits;
    std::unique_ptr<RatesGrid> _grid;
};

QTEST_MAIN(RatesAccessibleTest)
#include "rates_accessible_test.moc"
