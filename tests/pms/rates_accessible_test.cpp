// The rates grid as a screen reader reads it: each cell a child named by its line, its day and
// its value, where it is painted, and the keyboard's cell the focused one as it moves; and what
// a cell draws for its price and restrictions.

#include "modules/pms/rates/rates_grid.h"
#include "rates_test_grid.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QImage>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ratestest;

namespace {

// Whether the 8 × 8 square at `topLeft` holds a pixel of the marks' red.
bool redMarkAt(const QImage &image, QPoint topLeft)
{
    for (int y = topLeft.y(); y < topLeft.y() + 8; ++y)
        for (int x = topLeft.x(); x < topLeft.x() + 8; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 110 && c.blue() < 120)
                return true;
        }
    return false;
}

} // namespace

class RatesAccessibleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        _data =
            RatesData::fromJson(answer("rates", days(today, 3),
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
        QCOMPARE(cell->rect(),
                 QRect(_grid->dayBlock()->mapToGlobal(painted.topLeft()), painted.size()));
        QCOMPARE(block->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);

        // Another view makes the cells of the old one invalid.
        _data.rows.removeLast();
        _grid->setView({.data = &_data, .edits = &_edits, .showItem = u"rates"_s, .canEdit = true});
        QVERIFY(!cell->isValid());
        QCOMPARE(block->childCount(), 3);
        QVERIFY(!block->child(4));
    }

    void drawnCellShowsPriceAndMarks_data()
    {
        QTest::addColumn<json::value>("flag");
        QTest::addColumn<bool>("set");
        // The console writes the flags as 1/0; the server may give them back in any of these.
        QTest::newRow("the number 1") << json::value(1) << true;
        QTest::newRow("JSON true") << json::value(true) << true;
        QTest::newRow("the text 1") << json::value("1") << true;
        QTest::newRow("the number 0") << json::value(0) << false;
        QTest::newRow("JSON false") << json::value(false) << false;
        QTest::newRow("the text 0") << json::value("0") << false;
    }

    // The first day of the first line holds a price and the three restrictions; the second day
    // holds the price alone.
    void drawnCellShowsPriceAndMarks()
    {
        QFETCH(json::value, flag);
        QFETCH(bool, set);
        const std::string first = isoDate(today).toStdString();
        _data = RatesData::fromJson(answer(
            "rates", days(today, 2),
            {{.rt = 1,
              .rp = 10,
              .values = {1500000, 1600000},
              .flags = {{first, json::object{{"ss", flag}, {"cta", flag}, {"ctd", flag}}}}}}));
        _grid->setView({.data = &_data, .edits = &_edits, .showItem = u"rates"_s, .canEdit = true});

        QAccessibleInterface *block = QAccessible::queryAccessibleInterface(_grid->dayBlock());
        QVERIFY(block);
        const QString marked = block->child(0)->text(QAccessible::Name);
        QVERIFY2(marked.contains(u"1.500.000"_s), qPrintable(marked));
        QCOMPARE(marked.endsWith(u", Ngừng bán, CTA, CTD"_s), set);
        const QString plain = block->child(1)->text(QAccessible::Name);
        QVERIFY2(plain.contains(u"1.600.000"_s) && !plain.contains(u"CTA"_s), qPrintable(plain));

        const QImage drawn = _grid->dayBlock()->grab().toImage();
        const qreal scale = drawn.devicePixelRatio();
        const auto at = [scale](QPoint p) {
            return QPoint(int(p.x() * scale), int(p.y() * scale));
        };
        const QRect cell = _grid->cellRect(0, 0);
        // Red marks in the top right corner, stop-sell leftmost; a tinted cell.
        const int right = cell.right() - 1;
        for (int i = 0; i < 3; ++i)
            QCOMPARE(redMarkAt(drawn, at(QPoint(right - 8 - 9 * i, cell.top() + 1))), set);
        QCOMPARE(drawn.pixelColor(at(cell.bottomLeft() + QPoint(2, -3))) ==
                     QColor(0xFB, 0xD5, 0xD0),
                 set);
        const QRect other = _grid->cellRect(0, 1);
        QVERIFY(!redMarkAt(drawn, at(QPoint(other.right() - 9, other.top() + 1))));
    }

    void cellsAreRuledEvenWhenPartlyRepainted_data()
    {
        QTest::addColumn<QRect>("dirty"); // in cells: columns and lines
        QTest::newRow("the whole block") << QRect(0, 0, 5, 3);
        QTest::newRow("one cell") << QRect(2, 1, 1, 1);
        QTest::newRow("a corner") << QRect(3, 1, 2, 2);
    }
    // Every cell painted has its right and bottom rule, and the rules stop where the repaint
    // does; a weekend or restricted tint never covers them.
    void cellsAreRuledEvenWhenPartlyRepainted()
    {
        QFETCH(QRect, dirty);
        const std::string second = isoDate(today.addDays(1)).toStdString();
        _data = RatesData::fromJson(answer(
            "rates", days(today, 5),
            {{.rt = 1, .rp = 10, .values = {1, 2, 3, 4, 5}},
             {.rt = 1, .rp = 11, .values = {1, 2, 3, 4, 5}, .flags = {{second, {{"ss", 1}}}}},
             {.rt = 2, .rp = 20, .values = {1, 2, 3, 4, 5}}}));
        _grid->setView({.data = &_data, .edits = &_edits, .showItem = u"rates"_s, .canEdit = true});
        QWidget *block = _grid->dayBlock();
        const QRect area = _grid->cellRect(dirty.top(), dirty.left())
                               .united(_grid->cellRect(dirty.bottom(), dirty.right()));
        QImage drawn(block->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        // What a region is rendered from stands where it stands in the block.
        block->render(&drawn, area.topLeft(), QRegion(area), QWidget::DrawChildren);
        const QColor rule(0xE3, 0xE6, 0xEA);
        for (int line = 0; line < 3; ++line)
            for (int column = 0; column < 5; ++column) {
                const QRect cell = _grid->cellRect(line, column);
                const bool painted = dirty.contains(column, line);
                const QString where = u"cell %1, %2"_s.arg(line).arg(column);
                for (const QPoint p : {QPoint(cell.right(), cell.center().y()),
                                       QPoint(cell.left() + 3, cell.bottom()), cell.bottomRight()})
                    QVERIFY2((drawn.pixelColor(p) == rule) == painted, qPrintable(where));
                // Inside the cell, away from its figure, no rule.
                QVERIFY2(drawn.pixelColor(cell.topLeft() + QPoint(3, 3)) != rule,
                         qPrintable(where));
            }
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
