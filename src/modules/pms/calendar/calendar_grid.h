#pragma once

// The painted body of the room calendar: header, occupancy, floors, room rows and the
// unassigned block in one widget that paints only the rows in view, with the bar gestures
// (click, secondary click, drag) and the clicks on empty cells and housekeeping indicators.

#include "modules/pms/calendar/calendar_geometry.h"
#include "modules/pms/pms_records.h"

#include <QDate>
#include <QFont>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QStaticText>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QTimer;

class CalendarGrid : public QWidget {
    Q_OBJECT
public:
    explicit CalendarGrid(QWidget *parent = nullptr);
    ~CalendarGrid() override;

    // `today` is the page's today, which the grid marks and starts its keyboard cursor on.
    void setData(const CalendarData &data, const QDate &from, int days, const QDate &today);
    void setDayWidth(double dayWidth);
    double dayWidth() const { return _dayWidth; }
    void setPermissions(bool canDrag, bool canToggleCleaning);

    // The row's top in this widget; -1 when the room has no row.
    int roomRowTop(qint64 roomId) const;
    static constexpr int kRowHeight = 34;
    static constexpr int kHeaderHeight = 46;

    // Drag state, for the page's redraws and for tests.
    std::optional<qint64> dragId() const { return _dragId; }
    std::optional<qint64> hoverRoomId() const { return _hoverRoomId; }
    void cancelDrag();
    // Bars drawn by the last paint, for measuring.
    int lastPaintedBars() const { return _paintedBars; }
    // The keyboard's cell: the room (or unassigned booking) row and the day column (-1 for a
    // room's own cell, its housekeeping mark); none before the grid first takes the focus.
    std::optional<std::pair<qint64, int>> cursorCell() const;
    // After the room's housekeeping state changed in the data: a screen reader hears it.
    void announceRoomState(qint64 roomId);

Q_SIGNALS:
    void bookingClicked(const boost::json::object &booking);
    void menuRequested(const boost::json::object &booking, const QPoint &globalPos);
    // After a drop that moved rows or days; `targetRoomId` is above 0.
    void dropRequested(const boost::json::object &booking, qint64 originRoomId, qint64 targetRoomId,
                       int dayShift);
    void emptyCellClicked(const boost::json::object &room, int column);
    void cleaningClicked(const boost::json::object &room);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    friend class CalendarGridAccessible;
    friend class CalendarItemAccessible;

    enum class Kind { Header, Occupancy, Floor, Room, UnassignedBand, Unassigned };
    // What a bar shows, read from its booking once per answer; the name is elided again only
    // when the bar's width changes.
    struct Bar {
        CalendarBarSpan span;
        qint64 id = 0;
        QColor fill;
        QColor fg;
        QString source;
        char32_t glyph = 0;
        QString name;
        mutable double textWidth = -1;
        mutable QStaticText text;
    };
    struct Row {
        Kind kind;
        int top = 0;
        int height = kRowHeight;
        QString caption;
        boost::json::object room;
        qint64 roomId = 0;
        QList<boost::json::object> bookings;
        QList<Bar> bars; // one per booking, in the same order
        // The label column, laid out when first painted.
        mutable bool laidOut = false;
        mutable bool clean = true;
        mutable QStaticText number;
        mutable QStaticText code;
        mutable double codeLeft = 0;
        mutable QStaticText captionText;
    };
    // A day column's texts and colours, laid out once per answer.
    struct Day {
        bool weekend = false;
        QStaticText dayNumber;
        QStaticText dayName;
        bool hasOccupancy = false;
        QColor occupancyFg;
        QColor occupancyBg;
        QStaticText occupancy;
    };
    struct Hit {
        const Row *row = nullptr;
        const boost::json::object *booking = nullptr;
    };

    void _buildRows();
    void _buildDays();
    Bar _barOf(const boost::json::object &booking) const;
    void _layoutLabel(const Row &row) const;
    void _resize();
    int _rowAt(double y) const;
    Hit _hit(const QPointF &pos) const;
    QRectF _indicatorRect(const Row &row) const;
    std::optional<qint64> _roomUnder(const QPointF &globalPos) const;

    // Rows below the header touching `top` … `bottom`.
    void _paintRows(QPainter &p, int top, int bottom,
                    const std::function<void(QPainter &, const Row &)> &paint) const;
    void _paintBody(QPainter &p, const Row &row) const;
    void _paintLabel(QPainter &p, const Row &row) const;
    void _paintHeaderDays(QPainter &p, const Row &row) const;
    void _paintHeaderLabel(QPainter &p, const Row &row) const;
    void _paintOccupancyDays(QPainter &p, const Row &row) const;
    void _paintOccupancyLabel(QPainter &p, const Row &row) const;
    // The date header and the room column stay at the top and left of the view: what is
    // scrolled away, the height of the header rows, and a point under them as if unscrolled.
    QPoint _pinOffset() const;
    int _pinnedHeight() const;
    QPointF _unpinned(const QPointF &pos) const;
    void _paintBand(QPainter &p, const Row &row, bool unassigned) const;
    void _paintRoomLabel(QPainter &p, const Row &row) const;
    // Columns touching the area being painted (one spare on each side).
    std::pair<int, int> _visibleColumns() const;
    void _paintDays(QPainter &p, const Row &row) const;
    void _paintBar(QPainter &p, const QRectF &rect, const Bar &bar) const;
    void _paintLabelCell(QPainter &p, const Row &row, const QColor &background) const;

    void _dragBegin(const boost::json::object &booking, const QPointF &start);
    void _dragMove(const QPointF &pos);
    void _dragEnd();

    CalendarData _data;
    QDate _from;
    int _days = 0;
    int _todayIndex = -1;
    QList<Day> _dayViews;
    double _dayWidth = 38;
    bool _canDrag = false;
    bool _canToggle = false;
    QList<Row> _rows;
    struct Fonts {
        QFont bar, number, code, headDay, headName, occupancy, band, unassigned;
    } _fonts;
    QRect _clip; // the area of the paint event in progress
    mutable QPixmap _dayStrip;
    mutable int _paintedBars = 0;

    std::optional<boost::json::object> _pressed;
    std::optional<QPointF> _pressCell;
    std::optional<QPointF> _downPos;
    std::optional<qint64> _dragId;
    boost::json::object _dragBooking;
    QPointF _dragStart;
    QPointF _dragPos;
    std::optional<qint64> _hoverRoomId;
    qint64 _originRoomId = 0;
    QPointer<QLabel> _dragLabel;
    QTimer *_longPress;
    // A bar's tooltip comes after the pointer rests on it briefly, sooner than the toolkit's.
    QTimer *_tipDelay;
    QPointF _tipAt;
    void _showBarTip();

    // Arrows move a cursor cell over the room rows; Enter and the menu key act on it.
    int _cursorRow = -1; // index into _rows
    int _cursorCol = 0;
    bool _isCursorRow(int index) const;
    QRectF _cursorRect() const;
    const boost::json::object *_cursorBooking() const;
    void _moveCursor(int rowStep, int colStep);
    void _cursorChanged();
    void _reveal(QScrollArea *scroll, const QRect &cell);
    QString _cellSpeech(const Row &row, int column) const;
    // "16/12/2026 → 18/12/2026, <status>".
    static QString _staySpeech(const boost::json::object &booking);
    // "101 – Deluxe" (the type left out when the room has none).
    QString _roomTitle(const Row &row) const;
    // Accessible names: a room's number, type and housekeeping state; a bar's guest, room,
    // dates and status.
    QString _roomSpeech(const Row &row) const;
    QString _barSpeech(const Row &row, const boost::json::object &booking) const;
    quint64 _generation = 0; // counts the rebuilds of _rows
    QPoint _pressGlobal;
};
