/*
 * Presents the cells of the rates grid's day block to accessibility clients as a table whose
 * children are numbered line by line. The factory knows the block by its object name and climbs to
 * the grid that owns it. The table then hands out a cell for a child index, a screen point or the
 * keyboard's cell, through one store keyed by the grid's view generation. Cells hold no text or
 * geometry: they ask the grid on each call, once their generation has been checked.
 */
#include "modules/pms/rates/rates_grid_accessible.h"

#include "core/a11y/widget_accessible.h"
#include "modules/pms/rates/rates_grid.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

using namespace Qt::StringLiterals;

// One cell of the day block; it keeps only where it is and the grid's view generation.
class RatesCellAccessible : public QAccessibleInterface {
public:
    RatesCellAccessible(RatesGrid *grid, int line, int column)
        : _grid(grid), _generation(grid->_generation), _line(line), _column(column)
    {
    }

    bool isValid() const override
    {
        // The generation ties the cell to one view: the same line and column may mean another room
        // type or day after the next one.
        return _grid && _grid->_generation == _generation && _line < _grid->lineCount() &&
               _column < _grid->columnCount();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return _grid ? _grid->window()->windowHandle() : nullptr; }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = _grid->cellRect(_line, _column);
        // cellRect() is in the day block's coordinates, while an accessible rectangle must be in
        // screen coordinates.
        return {_grid->dayBlock()->mapToGlobal(local.topLeft()), local.size()};
    }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        return _grid->_cellSpeech(_line, _column);
    }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        // Returns early because the cursor and the cell rectangle say nothing about a cell of an
        // older view.
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const QWidget *days = _grid->dayBlock();
        // visibleRegion() leaves out what the parents clip, so a cell scrolled out of sight counts
        // as offscreen.
        if (!days->isVisible() ||
            !days->visibleRegion().intersects(_grid->cellRect(_line, _column)))
            s.offscreen = true;
        if (_grid->editable()) {
            s.focusable = true;
            s.focused =
                days->hasFocus() && _grid->_cursorRow == _line && _grid->_cursorColumn == _column;
        }
        return s;
    }
    QAccessibleInterface *parent() const override
    {
        return _grid ? QAccessible::queryAccessibleInterface(_grid->dayBlock()) : nullptr;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    int line() const { return _line; }
    int column() const { return _column; }

private:
    QPointer<RatesGrid> _grid;
    quint64 _generation;
    int _line;
    int _column;
};

// The day block: its cells line by line.
class RatesGridAccessible : public QAccessibleWidget {
public:
    RatesGridAccessible(QWidget *days, RatesGrid *grid)
        : QAccessibleWidget(days, QAccessible::Table), _grid(grid)
    {
    }
    ~RatesGridAccessible() override { _forget(); }

    int childCount() const override
    {
        return _grid ? _grid->lineCount() * _grid->columnCount() : 0;
    }
    QAccessibleInterface *child(int index) const override
    {
        if (!_grid || index < 0 || index >= childCount())
            return nullptr;
        return _cell(index / _grid->columnCount(), index % _grid->columnCount());
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *cell = dynamic_cast<const RatesCellAccessible *>(child);
        // A cell of an older view, or of another table, has no index here.
        if (!_grid || !cell || !cell->isValid() || cell->parent() != this)
            return -1;
        return cell->line() * _grid->columnCount() + cell->column();
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (!_grid)
            return nullptr;
        const QPoint at = _grid->dayBlock()->mapFromGlobal(QPoint(x, y));
        const int heading = _grid->headingHeight();
        // Tested before dividing, since integer division rounds towards zero and a point just left
        // of the block would land in column 0.
        if (at.x() < 0 || at.y() < heading)
            return nullptr;
        const int line = (at.y() - heading) / _grid->lineHeight();
        const int column = at.x() / _grid->cellWidth();
        if (line >= _grid->lineCount() || column >= _grid->columnCount())
            return nullptr;
        return _cell(line, column);
    }
    QAccessibleInterface *focusChild() const override
    {
        // The same conditions as a cell's focused state, plus a check that the cursor has a cell
        // to stand on.
        if (!_grid || !_grid->editable() || !_grid->dayBlock()->hasFocus() ||
            _grid->lineCount() == 0 || _grid->columnCount() == 0)
            return nullptr;
        return _cell(_grid->_cursorRow, _grid->_cursorColumn);
    }

private:
    QAccessibleInterface *_cell(int line, int column) const
    {
        // The key is the flat index that child() takes, so a cell reached by index, point or focus
        // is looked up under one number.
        return _cells.cell(_grid->_generation, line * _grid->columnCount() + column,
                           [&] { return new RatesCellAccessible(_grid, line, column); });
    }
    void _forget() const { _cells.forget(); }

    QPointer<RatesGrid> _grid;
    mutable AccessibleCells _cells;
};

namespace {

QAccessibleInterface *ratesAccessibleFactory(const QString &, QObject *object)
{
    auto *days = qobject_cast<QWidget *>(object);
    // Returning null leaves the object to the other accessibility factories.
    if (!days || days->objectName() != u"ratesDayBlock"_s)
        return nullptr;
    for (QObject *up = days->parent(); up; up = up->parent())
        if (auto *grid = qobject_cast<RatesGrid *>(up))
            return grid->dayBlock() == days ? new RatesGridAccessible(days, grid) : nullptr;
    return nullptr;
}

} // namespace

void installRatesAccessibility()
{
    installAccessibleFactory(ratesAccessibleFactory);
}

void announceRatesFocus(RatesGrid *grid)
{
    announceAccessibleFocus(grid->dayBlock());
}
