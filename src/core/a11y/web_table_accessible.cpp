/*
 * Presents a painted table to screen readers as headings and cells. The table interface numbers
 * both in one sequence, row by row, and creates cell interfaces on request, handing them to _cells
 * under that number and the body's current generation. A cell reads its text and place from the
 * body when asked and turns invalid once the generation has moved on. The body and its table
 * interface point at each other: the constructor sets the body's pointer and the destructor takes
 * it back.
 */
#include "core/a11y/web_table_accessible.h"

#include "core/a11y/widget_accessible.h"
#include "core/kit/web_table_body.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>

// A heading (row -1) or a cell of the table. Painted cells have no widget of their own, so the
// cell is an interface without an object, alive as long as the table's rows stay the same.
class WebTableCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    WebTableCellAccessible(WebTableBody *body, int row, int col)
        : _body(body), _generation(body->generation()), _row(row), _col(col)
    {
    }

    bool isValid() const override
    {
        // The body is tested first because the other tests read from it. Row -1 passes the last
        // test even without rows, so headings stay valid in an empty table.
        return _body && !_body->_dying && _body->generation() == _generation &&
               _col < _body->_cols.size() && _row < _body->_rows.size();
    }
    QObject *object() const override { return nullptr; }
    // With no object to find the window by, the cell has to name the body's window itself.
    QWindow *window() const override { return _body ? _body->window()->windowHandle() : nullptr; }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // colX and rowTop hold edges, including the one after the last column or row, so a size is
        // the difference of two neighbours: edges 0, 120, 200 put column 1 at 120 with a width of
        // 80.
        const auto &geo = _body->geometryFor(_body->width());
        QRect local;
        if (_row < 0)
            local = QRect(geo.colX[_col], 0, geo.colX[_col + 1] - geo.colX[_col], geo.headHeight);
        else
            local = QRect(geo.colX[_col], geo.rowTop[_row], geo.colX[_col + 1] - geo.colX[_col],
                          geo.rowTop[_row + 1] - geo.rowTop[_row]);
        // Readers expect screen coordinates, so the corner is mapped and the size kept.
        return QRect(_body->mapToGlobal(local.topLeft()), local.size());
    }

    QString text(QAccessible::Text t) const override
    {
        // Only the name is answered; a description, value or help text comes back empty.
        if (!isValid() || t != QAccessible::Name)
            return {};
        return _row < 0 ? _body->_cols.value(_col).label : _body->cellText(_row, _col);
    }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override
    {
        return _row < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        // The validity test has to come first, since the body may be gone by the time its
        // visibility is asked.
        if (!isValid())
            s.invalid = true;
        else if (!_body->isVisible())
            s.invisible = true;
        return s;
    }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(_body.data());
    }
    int childCount() const override { return content() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        QWidget *w = index == 0 ? content() : nullptr;
        return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Compared by widget, so a different interface over the same widget still counts as child
        // 0.
        return child && content() && child->object() == content() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAccessibleInterface *c = child(0);
        return c && c->rect().contains(x, y) ? c : nullptr;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // A heading gives no table-cell interface, as its row -1 is not a row of the table.
        if (type == QAccessible::TableCellInterface && _row >= 0)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    bool isSelected() const override
    {
        // The whole current row counts as selected, and only while the body has the keyboard
        // focus.
        return _body && _body->_current == _row && _body->hasFocus();
    }
    // Defined after WebTableAccessible, whose header() it calls.
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return _col; }
    int rowIndex() const override { return _row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    // The widget in this cell, or null for headings, painted cells and cells that are no longer
    // valid; validity is tested before the row is looked up.
    QWidget *content() const
    {
        // A lazily made widget is made when a screen reader asks for it.
        const WebCell *c = isValid() && _row >= 0 ? _body->cellAt(_row, _col) : nullptr;
        return c && c->kind == WebCell::Kind::Widget ? _body->cellWidget(_row, _col) : nullptr;
    }

    // A reader may hold on to a cell longer than the body lives; this pointer then becomes null.
    QPointer<WebTableBody> _body;
    // The body's generation when the cell was made. Under another one, the same row and column may
    // hold different content.
    quint64 _generation;
    int _row;
    int _col;
};

class WebTableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit WebTableAccessible(WebTableBody *body)
        : QAccessibleWidget(body, QAccessible::Table), _body(body)
    {
        body->_accessible = this;
    }
    // None for a body on its way out.
    static WebTableAccessible *create(WebTableBody *body)
    {
        return body->_dying ? nullptr : new WebTableAccessible(body);
    }
    ~WebTableAccessible() override
    {
        _forget();
        // Cleared only when it still points here, so that another interface registered since then
        // stays registered.
        if (_body->_accessible == this)
            _body->_accessible = nullptr;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Headings first, then the cells row by row; a table without rows says why after its
    // headings ("Không tìm thấy đặt phòng nào.").
    int childCount() const override
    {
        // With 3 columns and 2 rows this is 3 * (2 + 1) = 9; without rows, 3 headings and the
        // message make 4.
        return columnCount() * (rowCount() + 1) + (_emptyMessage() ? 1 : 0);
    }
    QAccessibleInterface *child(int index) const override
    {
        const int cols = columnCount();
        const int cells = cols * (rowCount() + 1);
        // Without rows, cells equals cols, so the message follows the last heading. Tested before
        // the range check, which would refuse this index.
        if (index == cells && _emptyMessage())
            return QAccessible::queryAccessibleInterface(_body->_empty);
        if (index < 0 || cols == 0 || index >= cells)
            return nullptr;
        // With 3 columns, index 7 gives row 7 / 3 - 1 = 1 and column 7 % 3 = 1; indexes 0 to 2
        // give row -1, the headings.
        return _cell(index / cols - 1, index % cols);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        // The message is a widget with an object while cells have none, so it is told apart before
        // the cells are searched.
        if (child->object() && child->object() == _body->_empty)
            return _emptyMessage() ? columnCount() * (rowCount() + 1) : -1;
        // Cells are kept under their child index, so the key found is the answer.
        return _cells.keyOf(child);
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = _body->mapFromGlobal(QPoint(x, y));
        const auto &geo = _body->geometryFor(_body->width());
        int col = -1;
        for (int c = 0; c + 1 < int(geo.colX.size()); ++c) {
            // A shared edge belongs to the column on its right: with edges 0, 120, 200, x = 120
            // falls in column 1.
            if (at.x() >= geo.colX[c] && at.x() < geo.colX[c + 1])
                col = c;
        }
        if (col < 0)
            return nullptr;
        if (at.y() >= 0 && at.y() < geo.headHeight)
            return _cell(-1, col);
        const int row = _body->rowAt(at.y());
        // A negative row must not reach _cell, where -1 means the headings.
        return row >= 0 ? _cell(row, col) : nullptr;
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        // Rows count from 0 here, so headings are refused; header() gives those.
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
            return nullptr;
        return _cell(row, column);
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override
    {
        // For a column out of range, value() yields a default-made entry instead of reading past
        // the list.
        return _body->_cols.value(column).label;
    }
    QString rowDescription(int) const override { return {}; }
    int columnCount() const override { return int(_body->_cols.size()); }
    int rowCount() const override { return int(_body->_rows.size()); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Whatever the kind of change, all cells are dropped rather than renumbered.
    void modelChange(QAccessibleTableModelChangeEvent *) override { _forget(); }

    QAccessibleInterface *header(int col) const { return _cell(-1, col); }

private:
    // A dying body no longer offers its message, so _empty is not handed out during destruction.
    bool _emptyMessage() const { return _body->_rows.isEmpty() && !_body->_dying; }

    QAccessibleInterface *_cell(int row, int col) const
    {
        // The key is the inverse of the sum in child(): with 3 columns, row 1 and column 1 give (1
        // + 1) * 3 + 1 = 7. The two must change together.
        return _cells.cell(_body->generation(), (row + 1) * columnCount() + col,
                           [&] { return new WebTableCellAccessible(_body, row, col); });
    }
    void _forget() const { _cells.forget(); }

    // A plain pointer that the destructor still reads, so this interface has to go before the body
    // does.
    WebTableBody *_body;
    // Mutable because const queries such as child() create cells.
    mutable AccessibleCells _cells;
};

QList<QAccessibleInterface *> WebTableCellAccessible::columnHeaderCells() const
{
    // The parent is whatever interface Qt has for the body, possibly none, hence the checked cast.
    auto *table = dynamic_cast<WebTableAccessible *>(parent());
    QAccessibleInterface *head = table && isValid() ? table->header(_col) : nullptr;
    return head ? QList<QAccessibleInterface *>{head} : QList<QAccessibleInterface *>{};
}

namespace {

QAccessibleInterface *webTableAccessibleFactory(const QString &, QObject *object)
{
    // The class name is ignored: the cast also accepts classes derived from WebTableBody, and
    // other objects get null.
    if (auto *body = dynamic_cast<WebTableBody *>(object))
        return WebTableAccessible::create(body);
    return nullptr;
}

} // namespace

void installWebTableAccessibility()
{
    installAccessibleFactory(webTableAccessibleFactory);
}
