/*
 * Paints daily values in two child widgets, a label column and a scrolling block of days, and
 * turns clicks and keys in the block into signals. Data comes in through setView(), which rebuilds
 * the date index and month list, clamps the cursor, resizes both children and keeps or drops the
 * open editor; the paint methods then read that state. Both children take their heading and line
 * heights from the same methods, which keeps lines level. A press or key that picks a cell ends in
 * _open(), which emits toggleTapped or opens an EditCell whose callback emits cellCommitted. The
 * grid itself writes no value into the data.
 */
#include "modules/pms/rates/rates_grid.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "modules/pms/rates/rates_edit_cell.h"
#include "modules/pms/rates/rates_grid_accessible.h"

#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStaticText>
#include <QVarLengthArray>

using namespace Qt::StringLiterals;

namespace {

const QColor kGridLine = argb(0xFFE3E6EA);
const QColor kHeadingGrey = AppColor::page;
const QColor kWeekendHeading = argb(0xFFFFEEEE);
const QColor kPending = argb(0xFFFFFDE7);
const QColor kPendingLine = argb(0xFFF9A825);
const QColor kRestricted = argb(0xFFFBD5D0);
const QColor kWeekend = argb(0xFFFFF5F5);
const QColor kRed = argb(0xFFE74C3C);
const QColor kMarkRed = AppColor::danger;
const QColor kOrange = argb(0xFFFD7E14);
const QColor kGrey = AppColor::secondary;
const QColor kNoDay = argb(0xFFF0F0F0);
const QColor kOutside = argb(0xFFF5F5F5);

constexpr char32_t kStopSellMark = 0xF05E;
constexpr char32_t kArrivalMark = 0xF2F6;
constexpr char32_t kDepartureMark = 0xF2F5;
constexpr char32_t kTickedBox = 0xF14A;

// Indexed by a day number that starts at 0 for Sunday (CN) and ends at 6 for Saturday (T7).
const QString kWeekdays[] = {u"CN"_s, u"T2"_s, u"T3"_s, u"T4"_s, u"T5"_s, u"T6"_s, u"T7"_s};

QFont sizedFont(qreal px, bool bold)
{
    return kitFont(px, bold ? QFont::Bold : QFont::Normal);
}

// A value text laid out once and kept: the grid shows the same few figures in many cells, and
// laying text out is most of what painting a cell costs.
struct RatesLaidOutText {
    QStaticText text;
    QSizeF size;
};

const RatesLaidOutText &ratesLaidOut(const QString &text, const QFont &font)
{
    static QHash<QString, RatesLaidOutText> cache;
    // The key joins family, size, weight and text, so a bold "0" and a normal "0" are separate
    // entries. Sizes are rounded to two decimals, which lets nearly equal shrunken fonts share
    // one.
    const QString key = font.family() + QChar(u'|') + QString::number(font.pointSizeF(), 'f', 2) +
                        QChar(u'|') + QString::number(font.weight()) + QChar(u'|') + text;
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() > 4096)
            cache.clear(); // a bound, not a policy: a grid needs a few hundred
        QStaticText laid(text);
        // Without this QStaticText would guess the format and could read a value that looks like
        // markup as rich text.
        laid.setTextFormat(Qt::PlainText);
        // Laying out for this font now makes the size() taken next the one of this font instead of
        // the default font.
        laid.prepare(QTransform(), font);
        it = cache.insert(key, RatesLaidOutText{laid, laid.size()});
    }
    return *it;
}

// One or two centred lines, shrunk together when the wider one does not fit.
void paintValueLines(QPainter &p, const QRect &r, const QString &first, QFont firstFont,
                     const QColor &firstColor, const QString &second, QFont secondFont)
{
    // Three pixels stay free on either side, so a cell 46 wide has room for 40.
    const qreal room = r.width() - 6;
    const RatesLaidOutText *a = &ratesLaidOut(first, firstFont);
    const RatesLaidOutText *b = second.isEmpty() ? nullptr : &ratesLaidOut(second, secondFont);
    const qreal wide = std::max(a->size.width(), b ? b->size.width() : 0.0);
    if (wide > room && wide > 0) {
        const qreal scale = room / wide;
        firstFont.setPointSizeF(firstFont.pointSizeF() * scale);
        secondFont.setPointSizeF(secondFont.pointSizeF() * scale);
        a = &ratesLaidOut(first, firstFont);
        if (b)
            b = &ratesLaidOut(second, secondFont);
    }
    // The lines are centred as one block: heights of 16 and 12 in a cell 34 high start 3 pixels
    // below its top.
    const qreal total = a->size.height() + (b ? b->size.height() : 0.0);
    const qreal top = r.top() + (r.height() - total) / 2;
    // The painter must carry the font the text was prepared with, or drawStaticText() lays it out
    // again and the measured size no longer fits.
    p.setFont(firstFont);
    p.setPen(firstColor);
    p.drawStaticText(QPointF(r.left() + (r.width() - a->size.width()) / 2, top), a->text);
    if (!b)
        return;
    p.setFont(secondFont);
    p.setPen(kOrange);
    p.drawStaticText(QPointF(r.left() + (r.width() - b->size.width()) / 2, top + a->size.height()),
                     b->text);
}

void paintMarks(QPainter &p, const QRect &r, const RatesData::Row &row, const QString &date)
{
    qreal right = r.right() - 1;
    const std::pair<std::string_view, char32_t> marks[] = {
        {"ss", kStopSellMark}, {"cta", kArrivalMark}, {"ctd", kDepartureMark}};
    // Drawn right to left so that they read "ss", "cta", "ctd" from the left.
    QList<char32_t> shown;
    for (const auto &[flag, glyph] : marks)
        if (rates::flagSet(row, date, flag))
            shown << glyph;
    // With "ss" and "ctd" set, "ctd" is drawn first at the right edge and "ss" 9 pixels to its
    // left, so a missing flag leaves no gap.
    for (qsizetype i = shown.size() - 1; i >= 0; --i) {
        paintGlyph(p, QRectF(right - 8, r.top() + 1, 8, 8), shown.at(i), kMarkRed);
        right -= 9;
    }
}

void paintEmptyBox(QPainter &p, const QRect &r)
{
    const QRectF box(r.center().x() - 7.5, r.center().y() - 7.5, 15, 15);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(argb(0xFFBBBBBB), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, 2.5, 2.5);
    p.restore();
}

} // namespace

// Holds no state of its own: painting is passed to the grid, which owns the data and lets this
// class in as a friend.
class RatesLabelColumn : public QWidget {
public:
    explicit RatesLabelColumn(RatesGrid *grid) : QWidget(grid), _grid(grid) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        _grid->_paintLabels(p, event->rect());
    }

private:
    RatesGrid *_grid;
};

// Passes painting, left presses and the navigation keys to the grid. Positions stay in this
// widget's own coordinates, the ones cellRect() returns, so horizontal scrolling needs no
// correction. Its focus policy lets it take the focus by click or Tab, which the key handling
// depends on.
class RatesDayBlock : public QWidget {
public:
    // Made without a parent because QScrollArea::setWidget() takes it over in the grid's
    // constructor.
    explicit RatesDayBlock(RatesGrid *grid) : QWidget(nullptr), _grid(grid)
    {
        setObjectName(u"ratesDayBlock"_s);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        _grid->_paintDays(p, event->rect());
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            _grid->_press(event->position().toPoint());
        QWidget::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // Returning without the base call consumes the key, so an arrow moves the cursor and
            // doesn't also scroll the area around the block.
            _grid->_key(event->key());
            return;
        default:
            QWidget::keyPressEvent(event);
        }
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QWidget::focusInEvent(event);
        // The cursor frame is painted only while this widget has the focus, so gaining or losing
        // it needs a repaint.
        update();
        announceRatesFocus(_grid);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }

private:
    RatesGrid *_grid;
};

RatesGrid::RatesGrid(QWidget *parent)
    : QWidget(parent), _labels(new RatesLabelColumn(this)), _days(new RatesDayBlock(this)),
      _scroll(new QScrollArea(this)), _small(sizedFont(10, true)), _bold(sizedFont(12, true)),
      _value(sizedFont(12, false)), _marks(faFont(8))
{
    setObjectName(u"ratesGrid"_s);
    installRatesAccessibility();
    _scroll->setObjectName(u"ratesDayScroll"_s);
    _scroll->setFrameShape(QFrame::NoFrame);
    // _resizeParts() makes the area as high as the whole block, so there is nothing to scroll
    // vertically.
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _scroll->setWidget(_days);
    // Named once it is in the grid: a screen reader's interface for it is made from there.
    _days->setAccessibleName(t(u"admin.app.rates.quan_ly_gia"_s, u"Quản lý giá"_s));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Both parts are held at the top so that their lines stay level when the grid is given more
    // height than it needs.
    row->addWidget(_labels, 0, Qt::AlignTop);
    row->addWidget(_scroll, 1, Qt::AlignTop);
}

QWidget *RatesGrid::dayBlock() const
{
    return _days;
}

// The order matters: lineCount() reads _months and columnCount() the headers, so the view and the
// months come before the cursor clamps and the resize, and the editor is checked last against the
// new cells. The generation goes up even when the same pointers are passed again, since what they
// point to may have changed.
void RatesGrid::setView(RatesView view)
{
    _view = std::move(view);
    ++_generation;
    _months.clear();
    _dayIndex.clear();
    if (_view.data) {
        const auto &headers = _view.data->headers;
        for (qsizetype i = 0; i < headers.size(); ++i)
            _dayIndex.insert(headers.at(i).date, int(i));
        if (_view.rangeMode && !headers.isEmpty()) {
            QDate first = QDate::fromString(headers.first().date, Qt::ISODate);
            const QDate last = QDate::fromString(headers.last().date, Qt::ISODate);
            if (first.isValid() && last.isValid()) {
                // Starting from the 1st keeps the last month from being skipped. For 20 January to
                // 5 March the steps are 1 January, 1 February and 1 March; stepping from the 20th
                // would reach 20 March, past the end, and lose March.
                first = QDate(first.year(), first.month(), 1);
                for (QDate m = first; m <= last; m = m.addMonths(1))
                    _months << m;
            }
        }
    }
    // With no lines the upper bound is max(0, -1) = 0, which gives std::clamp a valid range and
    // leaves the cursor at 0. A cursor of 0 therefore doesn't prove that a cell exists; its users
    // test the counts first.
    _cursorRow = std::clamp(_cursorRow, 0, std::max(0, lineCount() - 1));
    _cursorColumn = std::clamp(_cursorColumn, 0, std::max(0, columnCount() - 1));
    _resizeParts();
    _renewEditor();
    _labels->update();
    _days->update();
}

// The item of the loaded data must match the page's choice. While they differ, the cells still
// hold values of the former item, and an entry would be taken for the wrong one.
bool RatesGrid::editable() const
{
    return _view.data && !_view.rangeMode && _view.canEdit && !_view.loading &&
           _view.data->showItem == _view.showItem;
}

// The width follows the item of the loaded data, not the page's choice, so cells don't change size
// before the values that need it arrive. Without data the narrow width applies.
int RatesGrid::cellWidth() const
{
    const bool rate = _view.data && _view.data->showItem == u"rates"_s;
    if (_view.rangeMode)
        return rate ? 84 : 42;
    return rate ? 96 : 46;
}

int RatesGrid::lineHeight() const
{
    return _view.data && _view.data->showItem == u"availability"_s ? 42 : 34;
}

int RatesGrid::headingHeight() const
{
    return _view.rangeMode ? 30 : 46;
}

int RatesGrid::labelWidth() const
{
    return _view.rangeMode ? 86 : 170;
}

int RatesGrid::lineCount() const
{
    if (!_view.data)
        return 0;
    // Month cells read the first row, so without rows there are no lines, even when setView() has
    // filled _months.
    if (_view.rangeMode)
        return _view.data->rows.isEmpty() ? 0 : int(_months.size());
    return int(_view.data->rows.size());
}

int RatesGrid::columnCount() const
{
    if (!_view.data)
        return 0;
    // Range mode has 31 columns whatever the month; _paintMonthCell() fills the days a shorter
    // month lacks.
    return _view.rangeMode ? 31 : int(_view.data->headers.size());
}

QRect RatesGrid::cellRect(int line, int column) const
{
    return QRect(column * cellWidth(), headingHeight() + line * lineHeight(), cellWidth(),
                 lineHeight());
}

void RatesGrid::_resizeParts()
{
    const int height = headingHeight() + lineCount() * lineHeight();
    _labels->setFixedSize(labelWidth(), height);
    _days->setFixedSize(columnCount() * cellWidth(), height);
    // Room for the scroll bar is kept even while it is hidden. Otherwise it would cover part of
    // the last line when it appears, with no vertical scrolling to reach it. Five lines of 34
    // under a heading of 46 make 216, plus the bar.
    const int bar = _scroll->horizontalScrollBar()->sizeHint().height();
    _scroll->setFixedHeight(height + bar);
    setMinimumHeight(height + bar);
}

void RatesGrid::_paintLabels(QPainter &p, const QRect &dirty) const
{
    if (!_view.data)
        return;
    const RatesData &data = *_view.data;
    const int w = labelWidth();
    const QRect heading(0, 0, w, headingHeight());
    p.fillRect(heading, kHeadingGrey);
    p.setPen(kGrey);
    p.setFont(_small);
    p.drawText(heading.adjusted(8, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
               _view.rangeMode ? t(u"admin.app.rates.thang"_s, u"THÁNG"_s)
                               : t(u"admin.app.common.loai_phong"_s, u"Loại phòng"_s));
    p.setPen(kGridLine);
    p.drawLine(heading.bottomLeft(), heading.bottomRight());
    p.drawLine(w - 1, 0, w - 1, height());
    const int first = std::max(0, (dirty.top() - headingHeight()) / lineHeight());
    const int last = std::min(lineCount() - 1, (dirty.bottom() - headingHeight()) / lineHeight());
    for (int i = first; i <= last; ++i) {
        const QRect r(0, headingHeight() + i * lineHeight(), w, lineHeight());
        p.setPen(kGridLine);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        const QRect text = r.adjusted(8, 0, -6, 0);
        if (_view.rangeMode) {
            p.setPen(AppColor::text);
            p.setFont(_bold);
            p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, _lineLabel(i));
            continue;
        }
        const RatesData::Row &row = data.rows.at(i);
        const QString name = _lineLabel(i);
        const QString rooms = data.showItem == u"availability"_s
                                  ? u" ("_s + QString::number(row.totalRooms) + u')'
                                  : QString();
        const QFontMetrics roomsFm(_small);
        const int roomsWidth = rooms.isEmpty() ? 0 : roomsFm.horizontalAdvance(rooms);
        // The name is cut to what the room count leaves, so the count stays readable. The text
        // area is 170 - 14 = 156 wide; a count 30 wide leaves 126 for the name.
        const QString shown =
            QFontMetrics(_bold).elidedText(name, Qt::ElideRight, text.width() - roomsWidth);
        p.setFont(_bold);
        p.setPen(AppColor::text);
        // Measured on the shortened name, because the room count is drawn right where that name
        // ends.
        const int nameWidth = QFontMetrics(_bold).horizontalAdvance(shown);
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, shown);
        if (!rooms.isEmpty()) {
            p.setFont(_small);
            p.setPen(kGrey);
            p.drawText(text.adjusted(nameWidth, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, rooms);
        }
    }
}

void RatesGrid::_paintDays(QPainter &p, const QRect &dirty) const
{
    if (!_view.data)
        return;
    const RatesData &data = *_view.data;
    const int cw = cellWidth();
    // The dirty area is turned into columns as well as lines, so scrolling sideways repaints just
    // the newly uncovered days.
    const int firstCol = std::max(0, dirty.left() / cw);
    const int lastCol = std::min(columnCount() - 1, dirty.right() / cw);
    // The first seven characters of an ISO date are its year and month, so "2024-01-30" and
    // "2024-02-05" differ here. Comparing just the ends relies on headers in date order.
    const bool spansMonths = data.headers.size() >= 2 &&
                             data.headers.first().date.left(7) != data.headers.last().date.left(7);
    if (dirty.top() < headingHeight())
        for (int k = firstCol; k <= lastCol; ++k)
            _paintDayHeading(p, QRect(k * cw, 0, cw, headingHeight()), k, spansMonths);
    const int firstLine = std::max(0, (dirty.top() - headingHeight()) / lineHeight());
    const int lastLine =
        std::min(lineCount() - 1, (dirty.bottom() - headingHeight()) / lineHeight());
    for (int i = firstLine; i <= lastLine; ++i)
        for (int k = firstCol; k <= lastCol; ++k) {
            const QRect r = cellRect(i, k);
            if (_view.rangeMode)
                _paintMonthCell(p, r, i, k);
            else
                _paintDayCell(p, r, i, k);
        }
    // Each cell's right and bottom edges, drawn over the cells as one line a column and a row:
    // a cell paints only within itself, so the lines come out as if drawn with each cell.
    if (firstLine <= lastLine && firstCol <= lastCol) {
        const QRect first = cellRect(firstLine, firstCol);
        const QRect last = cellRect(lastLine, lastCol);
        QVarLengthArray<QLine, 128> lines;
        for (int k = firstCol; k <= lastCol; ++k) {
            const int x = cellRect(firstLine, k).right();
            lines.append(QLine(x, first.top(), x, last.bottom()));
        }
        for (int i = firstLine; i <= lastLine; ++i) {
            const int y = cellRect(i, firstCol).bottom();
            lines.append(QLine(first.left(), y, last.right(), y));
        }
        p.setPen(kGridLine);
        p.drawLines(lines.constData(), int(lines.size()));
    }
    // Drawn last so that neither cell fills nor grid lines cover it. It is absent while the editor
    // has the focus, since the block itself doesn't have it then, and when the grid can't be
    // edited.
    if (_days->hasFocus() && editable() && lineCount() > 0 && columnCount() > 0) {
        p.setPen(QPen(AppColor::primary, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(cellRect(_cursorRow, _cursorColumn).adjusted(1, 1, -1, -1));
    }
}

void RatesGrid::_paintDayHeading(QPainter &p, const QRect &r, int column, bool spansMonths) const
{
    p.setPen(kGridLine);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    if (_view.rangeMode) {
        // The fill stops one pixel short at the right and bottom, which leaves the lines drawn
        // above visible.
        p.fillRect(r.adjusted(0, 0, -1, -1), kHeadingGrey);
        p.setPen(kGrey);
        p.setFont(_small);
        p.drawText(r, Qt::AlignCenter, u"%1"_s.arg(column + 1, 2, 10, QChar(u'0')));
        return;
    }
    const RatesData::DayHeader &h = _view.data->headers.at(column);
    p.fillRect(r.adjusted(0, 0, -1, -1), h.weekend ? kWeekendHeading : kHeadingGrey);
    const QColor tone = h.weekend ? kRed : AppColor::text;
    // A heading of 46 gives thirds of 15: the month takes y 1 to 15, the day number 13 to 29 and
    // the weekday 30 to 44. The day's band overlaps the month's slightly to fit its larger font.
    const int third = r.height() / 3;
    // The month number appears only when the loaded days cross a month, over the first column and
    // each 1st; for "2024-02-01" it is "02".
    if (spansMonths && (column == 0 || h.day == 1)) {
        p.setFont(sizedFont(9, false));
        p.setPen(kOrange);
        p.drawText(QRect(r.left(), r.top() + 1, r.width(), third), Qt::AlignCenter,
                   h.date.mid(5, 2));
    }
    p.setFont(_bold);
    p.setPen(tone);
    p.drawText(QRect(r.left(), r.top() + third - 2, r.width(), third + 2), Qt::AlignCenter,
               u"%1"_s.arg(h.day, 2, 10, QChar(u'0')));
    p.setFont(sizedFont(10, false));
    p.setPen(h.weekend ? kRed : kGrey);
    // The remainder of a negative number is negative in C++, so 7 is added before the second one.
    // Both 7 and 0 become 0, and -1 becomes 6, which keeps the index inside kWeekdays.
    const qint64 dow = ((h.dow % 7) + 7) % 7;
    p.drawText(QRect(r.left(), r.top() + 2 * third, r.width(), third), Qt::AlignCenter,
               kWeekdays[dow]);
}

// A pending edit stands in for the loaded value in the figure and the tint alike, so the user sees
// the entry before it is stored. Callers must pass a row and a column inside the loaded data.
void RatesGrid::_paintDayCell(QPainter &p, const QRect &r, int rowIndex, int column) const
{
    const RatesData &data = *_view.data;
    const RatesData::Row &row = data.rows.at(rowIndex);
    const RatesData::DayHeader &h = data.headers.at(column);
    const rates::RateEdit *edit =
        _view.edits && !_view.edits->isEmpty()
            ? _view.edits->find(rates::editKey(row.roomTypeId, row.ratePlanId, h.date))
            : nullptr;
    const double loaded = rates::loadedValue(row, column);
    const double shown = edit ? edit->value : loaded;
    const bool toggle = rates::isToggleItem(_view.showItem);
    const bool marked = rates::restricted(row, h.date);
    // One background wins: a pending edit over a restriction, a restriction over the weekend. A
    // restricted Saturday with a pending edit gets the pending tint, and its restriction still
    // shows through the marks painted at the end.
    if (edit) {
        p.fillRect(r, kPending);
        p.fillRect(QRect(r.left(), r.top(), r.width(), 2), kPendingLine);
    } else if (marked || (toggle && shown != 0)) {
        p.fillRect(r, kRestricted);
    } else if (h.weekend) {
        p.fillRect(r, kWeekend);
    }
    if (toggle) {
        const QRect box(r.center().x() - 8, r.center().y() - 8, 17, 17);
        if (shown == 0)
            paintEmptyBox(p, r);
        else
            paintGlyph(p, box, kTickedBox, kMarkRed);
    } else {
        const bool availability = data.showItem == u"availability"_s;
        const QString text = data.showItem == u"rates"_s
                                 ? formatCurrency(json::value(shown), data.currency)
                                 : QString::number(rates::wholeNumber(shown));
        const bool zero = availability && shown == 0;
        QString second;
        // The second line appears only where a stored value exists and differs from the loaded
        // one: loaded 5 and stored 3 show 5 with 3 below, while two equal values show once. A
        // pending edit hides it.
        if (!edit) {
            const auto stored = rates::storedValue(data, row, column);
            if (stored && double(*stored) != loaded)
                second =
                    t(u"admin.app.rates.kenh_2"_s, u"kênh {channel}"_s, {{u"channel"_s, *stored}});
        }
        paintValueLines(p, r, text, (edit || zero) ? _bold : _value, zero ? kRed : AppColor::text,
                        second, sizedFont(9, false));
    }
    // Painted after the background and value, which would otherwise cover the marks in the top
    // right corner.
    paintMarks(p, r, row, h.date);
}

void RatesGrid::_paintMonthCell(QPainter &p, const QRect &r, int monthIndex, int column) const
{
    const RatesData &data = *_view.data;
    const QDate month = _months.at(monthIndex);
    // Column 30 stands for day 31, so in a month of 30 days the test is 31 > 30 and the cell is
    // filled as no day. Returning here also keeps an invalid QDate from being built below.
    if (column + 1 > month.daysInMonth()) {
        p.fillRect(r, kNoDay);
        return;
    }
    const QDate date(month.year(), month.month(), column + 1);
    const QString dateText = isoDate(date);
    const auto at = _dayIndex.constFind(dateText);
    // The day exists in the calendar but is not among the loaded ones, as before the first or
    // after the last header, so there is no value to look up.
    if (at == _dayIndex.constEnd()) {
        p.fillRect(r, kOutside);
        p.setPen(argb(0xFFBBBBBB));
        p.setFont(_value);
        p.drawText(r, Qt::AlignCenter, u"-"_s);
        return;
    }
    // Values are found by the column of the loaded days, not the column on screen. With
    // consecutive days loaded from 20 January, 1 February stands in column 0 of the second line
    // but has k = 12.
    const int k = at.value();
    // All months show this one row; lineCount() is 0 without rows, so first() has an element
    // whenever a cell is painted.
    const RatesData::Row &row = data.rows.first();
    const rates::RateEdit *edit =
        _view.edits && !_view.edits->isEmpty()
            ? _view.edits->find(rates::editKey(row.roomTypeId, row.ratePlanId, dateText))
            : nullptr;
    const double loaded = rates::loadedValue(row, k);
    const double shown = edit ? edit->value : loaded;
    const bool toggle = rates::isToggleItem(_view.showItem);
    const bool marked = rates::restricted(row, dateText);
    if (edit)
        p.fillRect(r, kPending);
    else if (marked || (toggle && shown != 0))
        p.fillRect(r, kRestricted);
    else if (date.dayOfWeek() >= 6)
        p.fillRect(r, kWeekend);
    if (toggle) {
        const QRectF mark(r.center().x() - 7, r.center().y() - 7, 14, 14);
        if (shown == 0) {
            // In range mode a toggle at zero shows a faint tick and any other value the stop mark,
            // unlike the empty and ticked boxes of the day grid.
            QColor tick = AppColor::success;
            tick.setAlphaF(0.4f);
            paintGlyph(p, mark, Glyph::check, tick);
        } else {
            paintGlyph(p, mark, kStopSellMark, kMarkRed);
        }
    } else if (data.showItem == u"rates"_s) {
        // A rate of zero shows a dash, as a day outside the loaded ones does, but without that
        // day's grey fill. The empty second text keeps paintValueLines() from drawing a second
        // line, so its font can be left at the default.
        paintValueLines(p, r, shown == 0 ? u"-"_s : formatMoney(shown),
                        sizedFont(11.5, edit != nullptr), AppColor::text, {}, {});
    } else {
        const bool zero = data.showItem == u"availability"_s && shown == 0;
        QString second;
        if (!edit) {
            const auto stored = rates::storedValue(data, row, k);
            if (stored && double(*stored) != loaded)
                second = t(u"admin.app.rates.kenh"_s, u"kênh {ch}"_s, {{u"ch"_s, *stored}});
        }
        paintValueLines(p, r, QString::number(rates::wholeNumber(shown)),
                        (edit || zero) ? _bold : _value, zero ? kRed : AppColor::text, second,
                        sizedFont(8.5, false));
    }
    paintMarks(p, r, row, dateText);
}

// Needs data and a line below lineCount(). The room type's label is preferred; the row's own name
// serves when no room type has its id.
QString RatesGrid::_lineLabel(int line) const
{
    const RatesData &data = *_view.data;
    if (_view.rangeMode) {
        const QDate m = _months.at(line);
        return t(u"admin.app.rates.th"_s, u"Th{month}/{year}"_s,
                 {{u"month"_s, m.month()}, {u"year"_s, m.year()}});
    }
    const RatesData::Row &row = data.rows.at(line);
    for (const auto &type : data.roomTypes)
        if (type.id == row.roomTypeId)
            return rates::roomTypeLabel(type);
    return row.name;
}

// Looks the value up as the paint methods do, pending edit first, so speech and picture agree. A
// day the month doesn't have gives an empty string, and a day that isn't loaded is read with a
// dash.
QString RatesGrid::_cellSpeech(int line, int column) const
{
    const RatesData &data = *_view.data;
    const RatesData::Row &row = _view.rangeMode ? data.rows.first() : data.rows.at(line);
    QString dateText;
    qsizetype day = column;
    if (_view.rangeMode) {
        const QDate month = _months.at(line);
        if (column + 1 > month.daysInMonth())
            return {};
        const QDate date(month.year(), month.month(), column + 1);
        dateText = isoDate(date);
        const auto at = _dayIndex.constFind(dateText);
        if (at == _dayIndex.constEnd())
            return _lineLabel(line) + u", "_s + date.toString(u"dd/MM/yyyy"_s) + u": -"_s;
        day = at.value();
    } else {
        dateText = data.headers.at(column).date;
    }
    const rates::RateEdit *edit =
        _view.edits && !_view.edits->isEmpty()
            ? _view.edits->find(rates::editKey(row.roomTypeId, row.ratePlanId, dateText))
            : nullptr;
    const double shown = edit ? edit->value : rates::loadedValue(row, day);
    QString value;
    if (rates::isToggleItem(_view.showItem))
        value = rates::itemLabel(_view.showItem) + u' ' +
                (shown != 0 ? t(u"admin.app.common.co"_s, u"Có"_s)
                            : t(u"admin.app.common.khong"_s, u"Không"_s));
    else if (data.showItem == u"rates"_s)
        value = formatCurrency(json::value(shown), data.currency);
    else
        value = QString::number(rates::wholeNumber(shown));
    if (!edit)
        if (const auto stored = rates::storedValue(data, row, day);
            stored && double(*stored) != rates::loadedValue(row, day))
            value += u", "_s +
                     t(u"admin.app.rates.kenh_2"_s, u"kênh {channel}"_s, {{u"channel"_s, *stored}});
    // The restrictions the red marks stand for, in their order.
    const std::pair<std::string_view, QString> restrictions[] = {
        {"ss", u"stop_sell"_s}, {"cta", u"close_arrival"_s}, {"ctd", u"close_depart"_s}};
    for (const auto &[flag, item] : restrictions)
        if (rates::flagSet(row, dateText, flag))
            value += u", "_s + rates::itemLabel(item);
    const QDate date = QDate::fromString(dateText, Qt::ISODate);
    return _lineLabel(line) + u", "_s + date.toString(u"dd/MM/yyyy"_s) + u": "_s + value;
}

// Joins room type, plan, date, item and stored value, as in "12|3|2024-02-01|rates|x", where x
// means nothing is stored. A newly stored value thus makes it another cell, while a pending edit
// doesn't. Positions outside the data give an empty string.
QString RatesGrid::_identity(int row, int column) const
{
    const RatesData &data = *_view.data;
    if (row < 0 || column < 0 || row >= data.rows.size() || column >= data.headers.size())
        return {};
    const RatesData::Row &r = data.rows.at(row);
    const auto stored = rates::storedValue(data, r, column);
    return QString::number(r.roomTypeId) + u'|' + QString::number(r.ratePlanId) + u'|' +
           data.headers.at(column).date + u'|' + _view.showItem + u'|' +
           (stored ? QString::number(*stored) : u"x"_s);
}

void RatesGrid::_renewEditor()
{
    if (!_editor)
        return;
    // A grid that is no longer editable, for instance because loading has begun, yields an empty
    // string. It can't equal the identity of an editor opened on a real cell, so that editor is
    // closed.
    const QString now = editable() ? _identity(_editRow, _editColumn) : QString();
    if (now == _editor->identity()) {
        // The cell is the same one, but its size may have changed with the view, so the editor is
        // placed again and its text is left alone.
        _editor->setGeometry(cellRect(_editRow, _editColumn).adjusted(1, 3, -2, -2));
        return;
    }
    // Must come before hide(): hiding a focused editor takes its focus, and without the drop that
    // would commit the text to whatever cell now stands there.
    _editor->drop();
    _editor->hide();
    _editor->deleteLater();
    // deleteLater() leaves the object alive until the event loop runs, so the pointer is cleared
    // by hand to keep editor() from returning it.
    _editor = nullptr;
}

void RatesGrid::_press(const QPoint &pos)
{
    // The heading is ruled out before the division, because a small negative offset would truncate
    // to 0 and count as a press on the first line.
    if (!editable() || pos.y() < headingHeight())
        return;
    const int row = (pos.y() - headingHeight()) / lineHeight();
    const int column = pos.x() / cellWidth();
    if (row >= lineCount() || column >= columnCount())
        return;
    // The cursor follows the press, so arrow keys go on from the cell last clicked.
    _cursorRow = row;
    _cursorColumn = column;
    _open(row, column);
}

void RatesGrid::_key(int key)
{
    if (!editable() || lineCount() == 0 || columnCount() == 0)
        return;
    switch (key) {
    case Qt::Key_Left:
        _cursorColumn = std::max(0, _cursorColumn - 1);
        break;
    case Qt::Key_Right:
        _cursorColumn = std::min(columnCount() - 1, _cursorColumn + 1);
        break;
    case Qt::Key_Up:
        _cursorRow = std::max(0, _cursorRow - 1);
        break;
    case Qt::Key_Down:
        _cursorRow = std::min(lineCount() - 1, _cursorRow + 1);
        break;
    default:
        // Enter, Return and Space arrive here, the only other keys the day block passes on, and
        // act on the cursor's cell as a click would.
        _open(_cursorRow, _cursorColumn);
        return;
    }
    // The margin of one cell width around the cell's centre brings the whole cell into view with
    // half of its neighbours, where the area is wide enough. The y of 0 is enough, as only
    // sideways scrolling happens.
    _scroll->ensureVisible(cellRect(_cursorRow, _cursorColumn).center().x(), 0, cellWidth(), 0);
    _days->update();
    announceRatesFocus(this);
}

// Callers check editable() and the bounds first, since the row and header are read here without a
// test.
void RatesGrid::_open(int row, int column)
{
    // Toggle items need no text, so no editor opens and the value stays as it is until the
    // receiver passes in a new view.
    if (rates::isToggleItem(_view.showItem)) {
        emit toggleTapped(row, column);
        return;
    }
    const RatesData &data = *_view.data;
    const RatesData::Row &r = data.rows.at(row);
    const QString date = data.headers.at(column).date;
    // The editor starts from the pending edit, else the stored value, else the loaded one. With
    // loaded 5, stored 3 and no edit, it opens on 3 although the cell's main figure is 5.
    double initial = rates::loadedValue(r, column);
    if (const rates::RateEdit *edit =
            _view.edits ? _view.edits->find(rates::editKey(r.roomTypeId, r.ratePlanId, date))
                        : nullptr)
        initial = edit->value;
    else if (const auto stored = rates::storedValue(data, r, column))
        initial = double(*stored);
    // An editor still open at this point is given up without a commit; drop() keeps its later loss
    // of focus from reporting a text for the former cell.
    if (_editor) {
        _editor->drop();
        _editor->deleteLater();
    }
    // _renewEditor() uses this position to recompute the identity and place when the next view
    // arrives.
    _editRow = row;
    _editColumn = column;
    QPointer<RatesGrid> self(this);
    _editor = new EditCell(
        _identity(row, column), rates::editorText(initial, data.showItem == u"rates"_s),
        [self, row, column](QString text) {
            if (!self)
                return;
            // The editor is taken away before the signal goes out, so a receiver that calls
            // setView() at once finds none to renew. Hiding it can't commit twice, because
            // _commit() has already cleared _editing.
            if (self->_editor) {
                self->_editor->hide();
                self->_editor->deleteLater();
                self->_editor = nullptr;
            }
            // An empty entry just closes the editor: no signal is sent and the value stays as it
            // was.
            if (!text.isEmpty())
                emit self->cellCommitted(row, column, text);
        },
        _days);
    _editor->setAccessibleName(date);
    // The inset leaves the grid lines and the 2 pixel strip of a pending edit visible: a cell of
    // 96 by 34 gets an editor of 93 by 29. cellRect() fits unchanged because the editor is a child
    // of the day block.
    _editor->setGeometry(cellRect(row, column).adjusted(1, 3, -2, -2));
    _editor->show();
    _days->update();
}
