/*
 * Presents the painted calendar to assistive technology as a table whose children are room labels,
 * booking bars and the keyboard's empty cell, none of which are widgets. The table interface
 * numbers the children from the grid's rows, and creates and registers an interface for a child
 * when it is asked for. Both sides compare the grid's generation counter with their own copy: the
 * table then rebuilds its list and deletes old children, while a child reports itself invalid. The
 * free functions at the end install the factory and send name and focus events through these
 * interfaces.
 */
#include "modules/pms/calendar/calendar_grid_accessible.h"

#include "modules/pms/calendar/calendar_grid.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>
#include <optional>

// What a child stands for: a room's label (bar -1), a bar of a row, or the keyboard's empty
// cell (bar kCursorCell, at `column`).
struct CalendarItemKey {
    static constexpr int kCursorCell = -2;
    // Index into the grid's _rows, so it means something only for the generation it was taken
    // from.
    int row = 0;
    // From 0 up, an index into the row's bars and equally into its bookings, since the two lists
    // run in parallel.
    int bar = -1;
    int column = 0;
};

// One child; it keeps no pointer into the grid's rows, only where it was and the rows'
// generation, and checks both on every question.
class CalendarItemAccessible : public QAccessibleInterface {
public:
    CalendarItemAccessible(CalendarGrid *grid, CalendarItemKey key)
        : _grid(grid), _generation(grid->_generation), _key(key)
    {
    }

    bool isValid() const override
    {
        // The order matters: the grid may be gone, and a key from an older generation could point
        // at a different row or past the end. The checks below index _rows relying on this one.
        if (!_grid || grid()->_generation != _generation || _key.row < 0 ||
            _key.row >= grid()->_rows.size())
            return false;
        const CalendarGrid::Row &row = grid()->_rows[_key.row];
        // The empty cell exists only while the cursor stands on it. Moving the cursor, losing the
        // focus or a booking under the cursor makes the item invalid even though the rows are
        // unchanged.
        if (_key.bar == CalendarItemKey::kCursorCell)
            return grid()->hasFocus() && grid()->_cursorRow == _key.row &&
                   grid()->_cursorCol == _key.column && grid()->_isCursorRow(_key.row) &&
                   !grid()->_cursorBooking();
        if (_key.bar == -1)
            return row.kind == CalendarGrid::Kind::Room;
        return _key.bar >= 0 && _key.bar < row.bars.size();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return _grid ? grid()->window()->windowHandle() : nullptr; }

    QRect rect() const override
    {
        const QRect local = localRect();
        // An invalid item has a null local rectangle, so this test also keeps a destroyed grid
        // from being dereferenced.
        return local.isNull() ? QRect() : QRect(grid()->mapToGlobal(local.topLeft()), local.size());
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        const CalendarGrid::Row &row = grid()->_rows[_key.row];
        if (_key.bar == CalendarItemKey::kCursorCell)
            return grid()->_cellSpeech(row, _key.column);
        if (_key.bar == -1)
            return grid()->_roomSpeech(row);
        // isValid() checked the index against bars; it fits bookings too because there is one bar
        // per booking.
        return grid()->_barSpeech(row, row.bookings[_key.bar]);
    }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override
    {
        return _key.bar == -1 ? QAccessible::RowHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // The visible region leaves out what the scroll area clips, so a bar scrolled out of view
        // is reported as offscreen but still exists as a child.
        if (!grid()->isVisible() || !grid()->visibleRegion().intersects(localRect()))
            s.offscreen = true;
        s.focusable = true;
        s.focused = grid()->hasFocus() && isCursor();
        return s;
    }

    QAccessibleInterface *parent() const override
    {
        // Qt keeps one interface per object, so this yields the same table that made the item;
        // indexOfChild() compares against it.
        return QAccessible::queryAccessibleInterface(_grid.data());
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    const CalendarItemKey &key() const { return _key; }
    // Read only: a bar is found again by its address in the rows, which must not be copied.
    const CalendarGrid *grid() const { return _grid.data(); }
    quint64 generation() const { return _generation; }

private:
    // Where it is painted, in the grid: a room's label stays in the pinned column.
    QRect localRect() const
    {
        if (!isValid())
            return {};
        const CalendarGrid::Row &row = grid()->_rows[_key.row];
        if (_key.bar == CalendarItemKey::kCursorCell)
            return grid()->_cursorRect().toAlignedRect();
        // The pin offset is what has been scrolled away, so the label's rectangle follows the view
        // sideways while its top stays that of the row.
        if (_key.bar == -1)
            return QRect(grid()->_pinOffset().x(), row.top, int(kCalendarLabelWidth), row.height);
        // Bar rectangles start at the first day column and the row's top, hence the shift by the
        // label width and the row's position.
        return calendarBarRect(row.bars[_key.bar].span, grid()->_dayWidth)
            .translated(kCalendarLabelWidth, row.top)
            .toAlignedRect();
    }
    bool isCursor() const
    {
        // state() has already called isValid(), which for this kind of item means that the cursor
        // is on it.
        if (_key.bar == CalendarItemKey::kCursorCell)
            return true;
        if (_key.bar == -1)
            return grid()->_cursorRow == _key.row && grid()->_cursorCol < 0;
        // Compares addresses, not contents: the cursor's booking is this bar only if both point at
        // the same element of the row's list.
        const boost::json::object *b = grid()->_cursorBooking();
        return b && grid()->_cursorRow == _key.row &&
               b == &grid()->_rows[_key.row].bookings[_key.bar];
    }

    // Becomes null when the grid is destroyed, which an item can outlive while a client still
    // holds it.
    QPointer<CalendarGrid> _grid;
    quint64 _generation;
    CalendarItemKey _key;
};

// The grid: rooms and bars row by row (a room's label, then its bars), then the keyboard's
// empty cell while the grid has the focus and the cell no bar.
class CalendarGridAccessible : public QAccessibleWidget {
public:
    explicit CalendarGridAccessible(CalendarGrid *grid)
        : QAccessibleWidget(grid, QAccessible::Table)
    {
    }
    ~CalendarGridAccessible() override { _forget(); }

    int childCount() const override
    {
        const CalendarGrid *g = grid();
        if (!g)
            return 0;
        // The cursor cell comes after all listed entries, so its coming and going never renumbers
        // the others. A room with two bars followed by an empty room gives 0 for the first label,
        // 1 and 2 for the bars, 3 for the second label and 4 for the cursor cell.
        return int(_entries().size()) + (_cursorCell() ? 1 : 0);
    }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || !grid())
            return nullptr;
        const QList<CalendarItemKey> &entries = _entries();
        // _item() calls _entries() again while holding a reference into this list; the generation
        // is unchanged by then, so the list is not cleared under it.
        if (index < entries.size())
            return _item(entries[index]);
        if (index == entries.size())
            if (const auto cell = _cursorCell())
                return _item(*cell);
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *item = dynamic_cast<const CalendarItemAccessible *>(child);
        // Turns away foreign interfaces, items of earlier rows and items belonging to another
        // grid.
        if (!item || !grid() || !item->isValid() || item->parent() != this)
            return -1;
        const CalendarItemKey &key = item->key();
        if (key.bar == CalendarItemKey::kCursorCell)
            return int(_entries().size());
        // No refresh is needed first: a valid item carries the grid's current generation, and
        // _item() brought the index up to that generation before creating it.
        return _index.value(_hashKey(key), -1);
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const CalendarGrid *g = grid();
        if (!g)
            return nullptr;
        const QPoint local = g->mapFromGlobal(QPoint(x, y));
        if (!g->rect().contains(local))
            return nullptr;
        // The header and label column are painted pinned to the view, so the point is converted to
        // unscrolled coordinates before the hit test.
        const QPointF at = g->_unpinned(local);
        const CalendarGrid::Hit hit = g->_hit(at);
        if (!hit.row)
            return nullptr;
        // The hit points into the grid's own lists, so subtracting the start of the list gives the
        // index. This works only while the lists are reached through a const grid, as a detached
        // copy would have other addresses.
        const int row = int(hit.row - g->_rows.constData());
        if (hit.booking)
            return _item({row, int(hit.booking - hit.row->bookings.constData())});
        if (hit.row->kind == CalendarGrid::Kind::Room && at.x() < kCalendarLabelWidth)
            return _item({row, -1});
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const CalendarGrid *g = grid();
        if (!g || !g->hasFocus() || !g->_isCursorRow(g->_cursorRow))
            return nullptr;
        if (g->_cursorCol < 0)
            return _item({g->_cursorRow, -1});
        if (const boost::json::object *b = g->_cursorBooking())
            return _item({g->_cursorRow, int(b - g->_rows[g->_cursorRow].bookings.constData())});
        // Dereferenced unchecked because the tests above have established every condition
        // _cursorCell() asks for.
        return _item(*_cursorCell());
    }

private:
    const CalendarGrid *grid() const { return static_cast<const CalendarGrid *>(object()); }

    static quint64 _hashKey(const CalendarItemKey &key)
    {
        // Row in the upper half, bar in the lower. The added 2 keeps negative bars from wrapping:
        // in row 3 the label gives 1 in the lower half and bar 0 gives 2. The column is left out,
        // so cursor cells are not stored under this key.
        return (quint64(quint32(key.row)) << 32) | quint32(key.bar + 2);
    }

    // The children of the grid's current rows; made again when the rows change.
    const QList<CalendarItemKey> &_entries() const
    {
        const CalendarGrid *g = grid();
        // One comparison stands in for comparing the rows, so any change to _rows has to raise the
        // grid's counter, or clients keep the old children.
        if (g && g->_generation != _generation) {
            _forget();
            _generation = g->_generation;
            for (int r = 0; r < g->_rows.size(); ++r) {
                const CalendarGrid::Row &row = g->_rows[r];
                if (row.kind == CalendarGrid::Kind::Room) {
                    _index.insert(_hashKey({r, -1}), int(_keys.size()));
                    _keys.append({r, -1});
                }
                if (row.kind != CalendarGrid::Kind::Room &&
                    row.kind != CalendarGrid::Kind::Unassigned)
                    continue;
                for (int b = 0; b < row.bars.size(); ++b) {
                    _index.insert(_hashKey({r, b}), int(_keys.size()));
                    _keys.append({r, b});
                }
            }
        }
        return _keys;
    }

    std::optional<CalendarItemKey> _cursorCell() const
    {
        const CalendarGrid *g = grid();
        if (!g || !g->hasFocus() || !g->_isCursorRow(g->_cursorRow) || g->_cursorCol < 0 ||
            g->_cursorBooking())
            return std::nullopt;
        return CalendarItemKey{g->_cursorRow, CalendarItemKey::kCursorCell, g->_cursorCol};
    }

    QAccessibleInterface *_item(const CalendarItemKey &key) const
    {
        auto *g = static_cast<CalendarGrid *>(object());
        // Must come before the lookups below, which would otherwise find ids and positions from
        // the previous rows.
        _entries(); // drops children of earlier rows
        if (!g)
            return nullptr;
        if (key.bar == CalendarItemKey::kCursorCell) {
            // Only the cell the cursor is on is kept.
            auto *kept = static_cast<CalendarItemAccessible *>(
                _cursorId ? QAccessible::accessibleInterface(_cursorId) : nullptr);
            // Moving from column 4 to 5 in the same row fails this test, so the old item is
            // deleted and a new one registered. A pointer to the cursor cell must not be kept
            // across a cursor move.
            if (kept && kept->isValid() && kept->key().column == key.column &&
                kept->key().row == key.row)
                return kept;
            if (_cursorId)
                QAccessible::deleteAccessibleInterface(_cursorId);
            auto *cell = new CalendarItemAccessible(g, key);
            _cursorId = QAccessible::registerAccessibleInterface(cell);
            return cell;
        }
        const quint64 hash = _hashKey(key);
        // Refuses a bar in a kind of row that lists no children, so no item is handed out that
        // child() could not also return.
        if (!_index.contains(hash))
            return nullptr;
        if (const auto it = _items.constFind(hash); it != _items.cend())
            if (QAccessibleInterface *kept = QAccessible::accessibleInterface(it.value()))
                return kept;
        auto *item = new CalendarItemAccessible(g, key);
        // Registering passes ownership to Qt's cache; only the id is kept here, and _forget() uses
        // it to delete the item.
        _items.insert(hash, QAccessible::registerAccessibleInterface(item));
        return item;
    }

    void _forget() const
    {
        // Works on ids alone and never touches the grid, so the destructor can call it too.
        for (const QAccessible::Id id : std::as_const(_items))
            QAccessible::deleteAccessibleInterface(id);
        _items.clear();
        if (_cursorId)
            QAccessible::deleteAccessibleInterface(_cursorId);
        _cursorId = 0;
        _keys.clear();
        _index.clear();
    }

    // The grid counts from 0, so this start value differs from it and the first call to _entries()
    // builds the list.
    mutable quint64 _generation = ~quint64(0);
    mutable QList<CalendarItemKey> _keys;
    // Position of each label and bar in _keys, by hashed key.
    mutable QHash<quint64, int> _index;
    mutable QHash<quint64, QAccessible::Id> _items;
    mutable QAccessible::Id _cursorId = 0;
};

namespace {

QAccessibleInterface *calendarAccessibleFactory(const QString &, QObject *object)
{
    if (auto *grid = qobject_cast<CalendarGrid *>(object))
        return new CalendarGridAccessible(grid);
    // A null answer lets Qt try its other factories for objects that are not calendar grids.
    return nullptr;
}

} // namespace

void installCalendarAccessibility()
{
    // The static's initialiser runs once per process, so repeated calls install nothing more.
    static const bool installed = [] {
        QAccessible::installFactory(calendarAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void announceCalendarRoom(CalendarGrid *grid, int row)
{
    // Without an assistive client there is nobody to tell, and the walk below would create
    // children for nothing.
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid);
    for (int i = 0, n = iface ? iface->childCount() : 0; i < n; ++i) {
        const auto *item = dynamic_cast<CalendarItemAccessible *>(iface->child(i));
        // Looks for the label itself, passing over the row's bars. A row without a label ends the
        // loop with nothing announced.
        if (!item || item->key().row != row || item->key().bar != -1)
            continue;
        QAccessibleEvent event(grid, QAccessible::NameChanged);
        // The event is sent for the grid with a child number, so i has to be the position child()
        // uses.
        event.setChild(i);
        QAccessible::updateAccessibility(&event);
        return;
    }
}

void announceCalendarFocus(CalendarGrid *grid)
{
    if (!QAccessible::isActive() || !grid->hasFocus())
        return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid);
    // Null when the cursor is on no usable row; then no event is sent.
    if (QAccessibleInterface *focused = iface ? iface->focusChild() : nullptr) {
        QAccessibleEvent event(focused, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}
