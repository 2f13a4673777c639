#pragma once

// The painted rates grid: a fixed label column beside a block of day columns that scrolls
// sideways, rows aligned. Month mode draws one line per room type and plan against the loaded
// days (the day grid, editable); range mode draws one line per month of the first row against
// the days 1 to 31 (read only). No widget per cell: one editor opens over the cell clicked.
//
//   grid->setView({.data = &_data, .edits = &_edits, .showItem = _showItem, .canEdit = true});
//   connect(grid, &RatesGrid::cellCommitted, this, [this](int row, int day, QString text) {...});

#include "modules/pms/rates/rates_cells.h"
#include "modules/pms/rates/rates_edit_cell.h"

#include <QFont>
#include <QHash>
#include <QPointer>
#include <QWidget>

class QScrollArea;
class RatesDayBlock;
class RatesLabelColumn;

struct RatesView {
    const RatesData *data = nullptr;
    const rates::PendingEdits *edits = nullptr;
    QString showItem; // the page's choice; the loaded grid's own item is data->showItem
    bool rangeMode = false;
    bool loading = false;
    bool canEdit = false;
};

class RatesGrid : public QWidget {
    Q_OBJECT
public:
    explicit RatesGrid(QWidget *parent = nullptr);

    // Keeps the pointers of `view` until the next call; repaints and renews the editor.
    void setView(RatesView view);

    int cellWidth() const;
    int lineHeight() const;
    int headingHeight() const;
    int labelWidth() const;
    int lineCount() const;   // day grid: rows; range mode: months
    int columnCount() const; // day grid: loaded days; range mode: 31
    bool editable() const;
    // A cell of the day block in its own coordinates.
    QRect cellRect(int line, int column) const;
    QWidget *dayBlock() const;
    QScrollArea *dayScroll() const { return _scroll; }
    EditCell *editor() const { return _editor; }

    // The months of range mode (first days), in order.
    const QList<QDate> &months() const { return _months; }

signals:
    void cellCommitted(int row, int day, const QString &text);
    void toggleTapped(int row, int day);

private:
    friend class RatesDayBlock;
    friend class RatesLabelColumn;
    friend class RatesGridAccessible;
    friend class RatesCellAccessible;

    void _resizeParts();
    void _paintLabels(QPainter &p, const QRect &dirty) const;
    void _paintDays(QPainter &p, const QRect &dirty) const;
    void _paintDayHeading(QPainter &p, const QRect &r, int column, bool spansMonths) const;
    void _paintDayCell(QPainter &p, const QRect &r, int row, int column) const;
    void _paintMonthCell(QPainter &p, const QRect &r, int month, int day) const;
    void _press(const QPoint &pos);
    void _key(int key);
    void _open(int row, int column);
    QString _identity(int row, int column) const;
    // A line's name as its label shows it: the room type and plan, or the month.
    QString _lineLabel(int line) const;
    // What a screen reader says of a cell: its line, its day and its value.
    QString _cellSpeech(int line, int column) const;
    void _renewEditor();

    RatesView _view;
    QList<QDate> _months;
    QHash<QString, int> _dayIndex; // date text to its column of the loaded days
    RatesLabelColumn *_labels;
    RatesDayBlock *_days;
    QScrollArea *_scroll;
    QPointer<EditCell> _editor;
    int _editRow = -1;
    int _editColumn = -1;
    int _cursorRow = 0;
    int _cursorColumn = 0;
    quint64 _generation = 0; // up with every view, so that cells read for a screen reader know
    QFont _small;
    QFont _bold;
    QFont _value;
    QFont _marks;
};
