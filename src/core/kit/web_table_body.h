#pragma once

// The painted part of WebTable: heading, rows and widget cells (private to the table).

#include "core/kit/cell_text.h"
#include "core/kit/web_table.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTimer>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QAccessibleInterface;
class QLabel;
class QPainter;

// The painted heading and rows, with widget cells as children. Its geometry is computed per
// width and kept until the width or the rows change.
class WebTableBody : public QWidget {
public:
    WebTableBody(QList<WebCol> cols, WebTableOptions options, QWidget *parent);
    ~WebTableBody() override;
    int flexSum() const;
    // The narrowest the columns may be together: numbers, dates and badges never break.
    int minContentWidth() const;
    void setRows(QList<WebRow> rows);

    const QList<WebRow> &rows() const { return _rows; }
    const QList<WebCol> &cols() const { return _cols; }

    const WebCell *cellAt(int row, int col) const;
    // A cell's widget; a lazily made one is made now.
    QWidget *cellWidget(int row, int col) const;
    // Makes the lazily made widgets of a row.
    void makeRow(int row);
    // What a cell says: its painted text, or a label's text (an icon's name) or a button's name.
    QString cellText(int row, int col) const;
    WebCellFit cellFit(int row, int col) const;
    // What names the row to a screen reader: its first shown text ("BK-0012"), with the next
    // ones where other rows share it.
    QString rowKey(int row) const;
    // Goes up with every setRows, so that cached views of the rows know they are stale.
    quint64 generation() const { return _generation; }
    int heightFor(int width) const;
    QRect rowRect(int row) const;
    QColor rowBackground(int row) const;
    int rowAt(int y) const;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *) override { arrange(); }
    void showEvent(QShowEvent *) override { arrange(); }

    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    friend class WebTableAccessible;
    friend class WebTableCellAccessible;

    struct Geometry {
        int width = -1;
        std::vector<int> colX;   // column edges, size cols + 1
        std::vector<int> rowTop; // row edges (line above included), size rows + 1
        int headHeight = 0;      // heading without its line
        int total = 0;
    };
    struct Wrapped {
        int inner = -1; // the width the height was measured for
        int height = 0;
    };
    const CellText &textOf(QFont::Weight weight) const;
    const CellText &textOf(const WebCell &cell) const;
    // The room the mark after a text takes at the cell's end; 0 for none.
    int markWidth(const WebCell &cell) const;
    QSize badgeSizeOf(const QString &text) const;
    void paintMark(QPainter &p, const QRect &inner, const WebCell &cell) const;
    int innerWidth(int col) const;
    const std::vector<int> &columnMinimums() const;
    int cellHeight(int row, int col, int inner) const;
    static int widgetMinimum(const WebCell &cell);
    size_t cellIndex(int row, int col) const;
    static QSize widgetSize(QWidget *w, int inner);
    const Geometry &geometryFor(int width) const;
    QRect cellRect(int row, int col) const;
    void arrange();
    QWidget *makeCell(int row, int col);
    void placeCell(int row, int col, QWidget *w);
    void orderForTab(int row, int col, QWidget *w);
    void makePending();
    void findRowKeys();
    void focusMoved(QWidget *now);
    void paintRow(QPainter &p, int r) const;
    void tap(int row);
    void setHover(int row);
    void setCurrent(int row, bool reveal);

    // Scrolls the page around the table so that the row shows.
    void revealRow(int row);

    int fadeTarget(int row) const { return row == _hover || (row == _current && hasFocus()); }

    void startFade();
    void stepFade();
    QList<WebCol> _cols;
    WebTableOptions _options;
    QList<WebRow> _rows;
    QList<QLabel *> _heads;
    QLabel *_empty;
    QFont _cellFont;
    mutable std::map<int, CellText> _texts;                    // by font weight
    mutable std::vector<std::unique_ptr<CellText>> _fontTexts; // cells' own fonts
    mutable QHash<QString, QSize> _badgeSizes;
    mutable std::vector<int> _natural;  // rough one-line advances (CellText::roughAdvance)
    mutable std::vector<int> _minimums; // per column; empty until measured
    mutable std::vector<Wrapped> _wrapped;
    mutable QHash<int, int> _heights; // total height per width, for layouts that probe
    mutable int _badgeHeight = 0;
    mutable Geometry _geo;
    QHash<int, qreal> _levels;
    QTimer _fade;
    QElapsedTimer _clock;
    int _hover = -1;
    int _pressed = -1;
    int _current = -1;
    quint64 _generation = 0;
    QList<int> _pending; // rows painted before their lazy widgets were made
    std::vector<QString> _rowKeys;
    // Rows of painted cells alone are named when first asked: nothing but the cells, which do
    // not change, goes into their keys.
    mutable bool _rowKeysPending = false;
    std::set<size_t> _widgetCells; // cells (cellIndex) holding a widget, made or given
    bool _makeQueued = false;
    // Its accessible table, while one stands; the cells' interfaces go with it.
    QAccessibleInterface *_accessible = nullptr;
    bool _dying = false;
};
