/*
 * Draws the room calendar as one widget, with rooms down the side and days across, and turns mouse
 * and keyboard input into signals without changing a booking itself. setData() replaces the data
 * and rebuilds the day cells and the list of rows; painting, hit testing, the cursor and the
 * speech texts then read that shared list. Rows lie in content coordinates, while the room column
 * and the date header are drawn shifted by the scroll offset, so mouse positions are mapped back
 * before a row is looked up. A press becomes a click, a long press or a drag, and cancelDrag()
 * ends whichever is running. Moving the keyboard cursor also scrolls the surrounding areas and
 * updates what a screen reader is told.
 */
#include "modules/pms/calendar/calendar_grid.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "modules/pms/calendar/calendar_booking_tip.h"
#include "modules/pms/calendar/calendar_geometry.h"
#include "modules/pms/calendar/calendar_grid_accessible.h"
#include "modules/pms/pms_ui.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <QTimer>
#include <QToolTip>
#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBandHeight = 30;
const QColor kBorder = AppColor::border;
const QColor kGrey = AppColor::secondary;
const QColor kBandFill = AppColor::page;

// Sizes are in pixels, not points, so the text keeps its proportion to rows whose heights are also
// in pixels.
QFont sized(const QFont &base, double px, int weight = QFont::Normal)
{
    QFont f = base;
    f.setPixelSize(int(std::lround(px)));
    f.setWeight(QFont::Weight(weight));
    return f;
}

// Logos render from SVG; the calendar draws the same few thousands of times.
const std::optional<QPixmap> &cachedLogo(const QString &source)
{
    // An empty result is stored too, so a source without a logo is looked up once and later bars
    // go straight to the coloured dot.
    static QHash<QString, std::optional<QPixmap>> cache;
    auto it = cache.find(source);
    if (it == cache.end())
        it = cache.insert(source, sourceIcon(source, 14));
    // The reference points into the hash. A later call may insert and move the entries, so use it
    // before asking for another logo.
    return *it;
}

// Icons and bar bodies come in few sizes and colours: each is drawn once into a pixmap.
using PixmapKey = std::pair<quint64, quint64>;

// `key` must cover whatever `paint` depends on, since a second call with the same key shows the
// first picture without calling `paint`. The position is left out because it does not change the
// picture. `device` is the size in device pixels, and `paint` draws in those units.
void drawCached(QPainter &p, const QPointF &at, PixmapKey key, QSize device, qreal dpr,
                const std::function<void(QPainter &, const QSizeF &)> &paint)
{
    static QHash<PixmapKey, QPixmap> cache;
    // The whole cache goes once it holds more than 4096 pictures, which bounds the many widths
    // that bars take while the calendar is resized. Clearing comes before the lookup so that `it`
    // cannot point at a removed entry.
    if (cache.size() > 4096)
        cache.clear();
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) {
        QPixmap pm(device);
        pm.fill(Qt::transparent);
        {
            // The inner block ends this painter before the pixmap is copied into the cache.
            QPainter cp(&pm);
            paint(cp, QSizeF(device));
        }
        // Set after painting, so `paint` worked in raw pixels. From here on a 22-pixel picture at
        // ratio 2 covers 11 logical pixels.
        pm.setDevicePixelRatio(dpr);
        it = cache.insert(key, pm);
    }
    // Whole pixels: a pixmap placed between pixels is resampled.
    p.drawPixmap(at.toPoint(), *it);
}

qreal ratioOf(const QPainter &p)
{
    return p.device() ? p.device()->devicePixelRatioF() : 1.0;
}

// The glyph is drawn at the screen's real resolution: a rect of 11 × 11 at ratio 2 becomes a
// picture of 22 × 22 pixels. A rect that rounds to nothing is skipped, as no pixmap could be made
// for it.
void drawGlyph(QPainter &p, const QRectF &rect, char32_t glyph, const QColor &color)
{
    const qreal dpr = ratioOf(p);
    const QSize device = (rect.size() * dpr).toSize();
    if (device.isEmpty())
        return;
    // Bit 62 marks a glyph, and drawBarBody() uses the value 2 in the same place, so the two kinds
    // cannot share an entry. Below it come the glyph from bit 24, the width from bit 12 and the
    // height in the low 12 bits; the colour is the second half of the key.
    const PixmapKey key{(quint64(1) << 62) | (quint64(glyph) << 24) |
                            (quint64(device.width()) << 12) | quint64(device.height() & 0xFFF),
                        color.rgba()};
    drawCached(p, rect.topLeft(), key, device, dpr, [&](QPainter &gp, const QSizeF &size) {
        paintGlyph(gp, QRectF(QPointF(0, 0), size), glyph, color);
    });
}

void drawBarBody(QPainter &p, const QRectF &rect, const QColor &color)
{
    const qreal dpr = ratioOf(p);
    const QSize device(int(std::lround(rect.width() * dpr)), int(std::lround(rect.height() * dpr)));
    if (device.isEmpty())
        return;
    // Height takes the low 12 bits and width starts at bit 12. The width needs no mask, as the
    // bits between it and the kind mark at the top are free here.
    const PixmapKey key{(quint64(2) << 62) | (quint64(device.width()) << 12) |
                            quint64(device.height() & 0xFFF),
                        color.rgba()};
    drawCached(p, rect.topLeft(), key, device, dpr, [&](QPainter &bp, const QSizeF &size) {
        bp.setRenderHint(QPainter::Antialiasing);
        bp.setPen(Qt::NoPen);
        bp.setBrush(color);
        // The corner radius is scaled by the ratio because the picture is drawn in device pixels:
        // 4 becomes 8 at ratio 2.
        bp.drawRoundedRect(QRectF(QPointF(0, 0), size), 4 * dpr, 4 * dpr);
    });
}

// Lays the text out once for repeated drawing. The painter must carry the same font when the text
// is drawn, or Qt lays it out again and the size used by placed() no longer fits.
QStaticText staticText(const QString &text, const QFont &font)
{
    QStaticText st(text);
    // Guest names and captions are data, so characters that look like markup are shown as they
    // are.
    st.setTextFormat(Qt::PlainText);
    st.setPerformanceHint(QStaticText::AggressiveCaching);
    st.prepare(QTransform(), font);
    return st;
}

// Where drawStaticText puts a text centred vertically (and, when asked, horizontally).
QPointF placed(const QStaticText &text, const QRectF &area, bool centreX)
{
    const QSizeF size = text.size();
    const double x = centreX ? area.left() + (area.width() - size.width()) / 2 : area.left();
    return {x, area.top() + (area.height() - size.height()) / 2};
}

// A floor that is empty or "0" counts as unknown. The number of rooms follows in brackets, as in
// "Tầng 3 (12)" for twelve rooms on floor 3.
QString floorCaption(const CalendarFloor &floor)
{
    const QString caption = floor.floor.isEmpty() || floor.floor == u"0"_s
                                ? t(u"admin.app.calendar.khong_ro_tang"_s, u"Không rõ tầng"_s)
                                : t(u"admin.app.calendar.tang"_s, u"Tầng {floor}"_s,
                                    {{u"floor"_s, toJson(floor.floor)}});
    return caption + u" ("_s + QString::number(floor.rooms.size()) + u')';
}

// A room with no status counts as clean; a status other than "clean" counts as still to be
// cleaned.
bool isClean(const boost::json::object &room)
{
    const QString s = asStr(member(room, "cleaning_status"));
    return s.isEmpty() || s == u"clean"_s;
}

// A status outside the three tested, the empty one included, falls through to the last glyph, so
// each bar has an icon.
char32_t statusGlyph(const QString &status)
{
    if (status == u"Confirmed"_s)
        return 0xF058;
    if (status == u"Operational"_s)
        return 0xF236;
    if (status == u"Completed"_s)
        return 0xF11E;
    return 0xF02E;
}

} // namespace

CalendarGrid::CalendarGrid(QWidget *parent) : QWidget(parent)
{
    const QFont base = font();
    // The fonts are fixed here because the texts are prepared with them. A font changed later on
    // the widget does not reach these copies.
    _fonts = {.bar = sized(base, 12),
              .number = sized(base, 13, QFont::DemiBold),
              .code = sized(base, 10),
              .headDay = sized(base, 13, QFont::Bold),
              .headName = sized(base, 10),
              .occupancy = sized(base, 11, QFont::Bold),
              .band = sized(base, 13, QFont::Bold),
              .unassigned = sized(base, 13)};
    // Before the first name: naming the grid may already ask for its accessible interface.
    installCalendarAccessibility();
    setObjectName(u"calendarGrid"_s);
    setAccessibleName(t(u"admin.app.calendar.lich_phong"_s, u"Lịch phòng"_s));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true); // the drag follows moves even when no button state is reported
    // Qt no longer clears the background, so paintEvent() must cover the whole area it is given;
    // its first fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A long press on a bar opens its menu, as a secondary click does.
    _tipDelay = new QTimer(this);
    _tipDelay->setSingleShot(true);
    // Each move over a bar restarts these 350 ms, so the tip appears once the pointer has come to
    // rest.
    _tipDelay->setInterval(350);
    connect(_tipDelay, &QTimer::timeout, this, &CalendarGrid::_showBarTip);
    _longPress = new QTimer(this);
    _longPress->setSingleShot(true);
    _longPress->setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(_longPress, &QTimer::timeout, this, [this] {
        // The timer may fire after the press was dropped or has turned into a drag; neither opens
        // the menu.
        if (!_pressed || _dragId)
            return;
        // Copied because cancelDrag() clears _pressed. With the press gone, the button release
        // that follows the menu is not reported as a click.
        const boost::json::object booking = *_pressed;
        cancelDrag();
        emit menuRequested(booking, _pressGlobal);
    });
}

CalendarGrid::~CalendarGrid()
{
    // The label is a child of the window, not of the grid, so a grid destroyed in mid-drag would
    // leave it on the screen.
    delete _dragLabel;
}

// The range is stored before the builders run, as both read it: _buildDays() for the dates,
// _buildRows() for placing the bars. The row list is replaced, so pointers into the old one, such
// as those in a Hit, end here.
void CalendarGrid::setData(const CalendarData &data, const QDate &from, int days,
                           const QDate &today)
{
    _data = data;
    _from = from;
    _days = std::max(days, 0);
    // May be negative or past the last column when today is outside the range; then no column
    // matches it and none is marked.
    _todayIndex = int(from.daysTo(today));
    _buildDays();
    _buildRows();
    // _paintDays() redraws the strip when its size or pixel ratio changes. Another range of the
    // same length keeps the size but moves the weekends, so the strip has to be dropped by hand.
    _dayStrip = QPixmap();
    _resize();
    update();
}

// Bars are stored in day widths and a name is elided again when its room changes, so a new width
// needs no rebuilding of the rows.
void CalendarGrid::setDayWidth(double dayWidth)
{
    if (qFuzzyCompare(dayWidth, _dayWidth))
        return;
    _dayWidth = dayWidth;
    _resize();
    update();
}

void CalendarGrid::setPermissions(bool canDrag, bool canToggleCleaning)
{
    _canDrag = canDrag;
    _canToggle = canToggleCleaning;
}

void CalendarGrid::_buildRows()
{
    // Changes with each rebuild, because row indexes taken earlier may now stand for other rows.
    ++_generation;
    _rows.clear();
    int y = 0;
    // Stacks the rows: each starts where the one before it ended. The tops therefore rise down the
    // list, which the binary search in _rowAt() depends on.
    const auto add = [&](Row row) {
        row.top = y;
        y += row.height;
        _rows.append(std::move(row));
    };
    // The header and the occupancy row must stay the first two. _pinnedHeight() and the header
    // part of paintEvent() take them by index, not by kind.
    add({.kind = Kind::Header, .height = kHeaderHeight});
    add({.kind = Kind::Occupancy});
    const auto &byRoom = _data.bookingsByRoom();
    for (const CalendarFloor &floor : _data.floors()) {
        add({.kind = Kind::Floor, .height = kBandHeight, .caption = floorCaption(floor)});
        for (const auto &room : floor.rooms) {
            // A room without an id gets 0, which the keyboard move and _dragEnd() both refuse as a
            // target.
            const qint64 id = asInt(member(room, "id")).value_or(0);
            add({.kind = Kind::Room, .room = room, .roomId = id, .bookings = byRoom.value(id)});
        }
    }
    QList<boost::json::object> shown;
    for (const auto &b : _data.unassigned()) {
        const auto start = asInt(member(b, "col_start"));
        const auto span = asInt(member(b, "col_span"));
        // Keeps bookings that start on a shown day and last at least one. With 30 days a col_start
        // of 29 is kept even if the span runs on past the range, while 30 or −1 is left out.
        if (start && *start >= 0 && *start < _days && span && *span > 0)
            shown.append(b);
    }
    // The band appears only with something under it, and its number counts the bookings shown, not
    // those filtered out above.
    if (!shown.isEmpty()) {
        add({.kind = Kind::UnassignedBand,
             .height = kBandHeight,
             .caption = t(u"admin.app.calendar.chua_gan_phong"_s, u"Chưa gán phòng ({length})"_s,
                          {{u"length"_s, shown.size()}})});
        // Each unassigned booking has a row to itself. The caption is cut to 14 characters to suit
        // the column; the bar starts from the full name.
        for (const auto &b : shown)
            add({.kind = Kind::Unassigned,
                 .caption = asStr(member(b, "guest_name")).left(14),
                 .bookings = {b}});
    }
    // Bars keep the order of the row's bookings. Where two overlap the later one is painted on
    // top, and _hit() searches from the end to match.
    for (Row &row : _rows) {
        row.bars.reserve(row.bookings.size());
        for (const auto &b : std::as_const(row.bookings))
            row.bars.append(_barOf(b));
    }
}

void CalendarGrid::_buildDays()
{
    // Sunday comes first because Qt numbers Monday 1 to Sunday 7: dayOfWeek() % 7 turns Sunday
    // into 0 and leaves Saturday at 6.
    static const QStringList names{u"CN"_s, u"T2"_s, u"T3"_s, u"T4"_s, u"T5"_s, u"T6"_s, u"T7"_s};
    const auto &occ = _data.occupancy();
    _dayViews.clear();
    _dayViews.reserve(_days);
    for (int i = 0; i < _days; ++i) {
        const QDate date = _from.addDays(i);
        Day day{.weekend = date.dayOfWeek() >= 6,
                .dayNumber = staticText(QString::number(date.day()), _fonts.headDay),
                .dayName = staticText(names[date.dayOfWeek() % 7], _fonts.headName)};
        // Occupancy is looked up by ISO date. A day without an entry keeps hasOccupancy unset and
        // its cell gets border lines but no figure.
        const auto it = occ.find(isoDate(date));
        if (it != occ.end()) {
            const double rate = asDouble(member(*it, "rate"));
            const auto [fg, bg] = occupancyColors(rate);
            day.hasOccupancy = true;
            day.occupancyFg = fg;
            day.occupancyBg = bg;
            day.occupancy = staticText(occupancyText(rate), _fonts.occupancy);
        }
        _dayViews.append(std::move(day));
    }
}

// Gathers what painting needs from the JSON, so a paint does not parse it again. The name is not
// laid out yet, as its width depends on the day width; _paintBar() does that.
CalendarGrid::Bar CalendarGrid::_barOf(const boost::json::object &b) const
{
    // Day-use stays stand out by dark text instead of white and by a stopwatch sign before the
    // guest's name.
    const bool dayUse = asStr(member(b, "booking_type")) == u"day_use"_s;
    return {.span = calendarBarSpan(b, _days),
            .id = asInt(member(b, "id")).value_or(0),
            .fill = calendarHex(asStr(member(b, "color"))),
            .fg = dayUse ? QColor::fromRgba(0xFF4A148C) : QColor(Qt::white),
            .source = asStr(member(b, "source")),
            .glyph = statusGlyph(asStr(member(b, "booking_status"))),
            .name = (dayUse ? u"⏱ "_s : QString()) + asStr(member(b, "guest_name"))};
}

// Runs on a row's first paint, so rows that are not scrolled into view cost no text layout. The
// results are kept in the row although the method is const, and they last until _buildRows() makes
// new rows.
void CalendarGrid::_layoutLabel(const Row &row) const
{
    if (row.laidOut)
        return;
    row.laidOut = true;
    if (row.kind != Kind::Room) {
        row.captionText =
            staticText(row.caption, row.kind == Kind::Unassigned ? _fonts.unassigned : _fonts.band);
        return;
    }
    row.clean = isClean(row.room);
    const QString number = asStr(member(row.room, "room_number"));
    // A room without a type looks up −1. If the lookup finds nothing the type is an empty object,
    // the code is empty, and just the number is shown.
    const auto type = _data.rtLookup().value(asInt(member(row.room, "room_type_id")).value_or(-1));
    const QString code = asStr(member(type, "room_type_code"));
    // Margin 8, mark 14 and gap 6 put the text at 28, which leaves 150 − 8 − 28 = 114 pixels.
    // _paintRoomLabel() uses the same sums, so the two must change together.
    const double left = 8 + 14 + 6;
    const double avail = kCalendarLabelWidth - 8 - left;
    const QString shown = QFontMetricsF(_fonts.number).elidedText(number, Qt::ElideRight, avail);
    row.number = staticText(shown, _fonts.number);
    // The type code is added only when the number fits unshortened. It starts after the number and
    // two spaces: if those take 40 pixels, the code is elided to the remaining 74.
    if (!code.isEmpty() && shown == number) {
        const double used = QFontMetricsF(_fonts.number).horizontalAdvance(number + u"  "_s);
        row.codeLeft = used;
        row.code = staticText(
            QFontMetricsF(_fonts.code).elidedText(code, Qt::ElideRight, avail - used), _fonts.code);
    }
}

void CalendarGrid::_resize()
{
    const int height = _rows.isEmpty() ? 0 : _rows.last().top + _rows.last().height;
    setFixedSize(int(std::ceil(kCalendarLabelWidth + _days * _dayWidth)), height);
}

// Gives the row's top in content coordinates, or −1 when the room has no row.
int CalendarGrid::roomRowTop(qint64 roomId) const
{
    for (const Row &row : _rows)
        if (row.kind == Kind::Room && row.roomId == roomId)
            return row.top;
    return -1;
}

// Finds the first row that starts below y and steps back one. With tops 0, 50 and 84, y = 60 stops
// at the third row and yields index 1. The result is −1 above the first row, below the last and
// for an empty list.
int CalendarGrid::_rowAt(double y) const
{
    auto it = std::upper_bound(_rows.cbegin(), _rows.cend(), y,
                               [](double v, const Row &r) { return v < r.top; });
    if (it == _rows.cbegin())
        return -1;
    const int index = int(it - _rows.cbegin()) - 1;
    return y < _rows[index].top + _rows[index].height ? index : -1;
}

// Expects content coordinates, so a mouse position must pass through _unpinned() first. The result
// points into _rows and holds until the next rebuild. A position in the room column gives the row
// without a booking.
CalendarGrid::Hit CalendarGrid::_hit(const QPointF &pos) const
{
    const int index = _rowAt(pos.y());
    if (index < 0)
        return {};
    const Row &row = _rows[index];
    Hit hit{.row = &row};
    const QPointF local(pos.x() - kCalendarLabelWidth, pos.y() - row.top);
    if (local.x() < 0)
        return hit;
    // Backwards, so that of two overlapping bars the one painted on top is found.
    for (auto it = row.bookings.crbegin(); it != row.bookings.crend(); ++it) {
        if (calendarBarRect(*it, _days, _dayWidth).contains(local)) {
            hit.booking = &*it;
            break;
        }
    }
    return hit;
}

// Serves painting, the tooltip and the click alike, so the mark reacts where it is drawn.
QRectF CalendarGrid::_indicatorRect(const Row &row) const
{
    return QRectF(8, row.top + (row.height - 14) / 2.0, 14, 14);
}

// ---- painting ----
//
// Everything read from the answer is laid out when the data arrives (texts as static texts,
// icons as pixmaps); a paint only places what falls inside the area being painted.

void CalendarGrid::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRect clip = event->rect();
    p.fillRect(clip, Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    _paintedBars = 0;
    const QPoint pin = _pinOffset();

    // The day area first, then the room column over it at the left of the view, then the
    // date header over both at its top.
    _clip = clip;
    _paintRows(p, clip.top(), clip.bottom(),
               [this](QPainter &rp, const Row &row) { _paintBody(rp, row); });
    const auto paintCursor = [&] {
        p.setPen(QPen(AppColor::brand, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(_cursorRect().adjusted(1, 1, -1, -1));
    };
    // The frame shows only while the grid has the focus. On a day cell it is drawn before the room
    // column, which then covers whatever has scrolled beneath it.
    const bool cursor = hasFocus() && _isCursorRow(_cursorRow);
    if (cursor && _cursorCol >= 0)
        paintCursor();
    // Floor captions reach past the column, so the column is painted on every paint.
    p.save();
    p.translate(pin.x(), 0);
    // _clip must be in the painter's shifted coordinates, because the paint methods compare it
    // with unshifted positions. Each translation here has a matching change of _clip.
    _clip = clip.translated(-pin.x(), 0);
    _paintRows(p, clip.top(), clip.bottom(),
               [this](QPainter &rp, const Row &row) { _paintLabel(rp, row); });
    p.restore();
    if (cursor && _cursorCol < 0)
        paintCursor(); // on the room's own cell, in the column
    const int header = _pinnedHeight();
    // The header is drawn again only when the area to paint reaches into it.
    if (clip.top() < pin.y() + header) {
        p.save();
        p.translate(0, pin.y());
        _clip = clip.translated(0, -pin.y());
        // Days without an occupancy figure leave their cell unpainted: the rooms scrolled
        // under the header must not show through.
        p.fillRect(QRect(0, 0, width(), header), Qt::white);
        for (int i = 0; i < std::min<qsizetype>(2, _rows.size()); ++i)
            _paintHeaderDays(p, _rows[i]);
        // Added to the vertical shift already set, this holds the corner cells in place both ways.
        // They come after the day cells, which would otherwise show over them.
        p.translate(pin.x(), 0);
        _clip = clip.translated(-pin.x(), -pin.y());
        for (int i = 0; i < std::min<qsizetype>(2, _rows.size()); ++i)
            _paintHeaderLabel(p, _rows[i]);
        p.restore();
    }
    _clip = clip;
}

// Starts at the row under `top` and stops at the first row that begins below `bottom`. When no row
// lies at `top` the search gives −1 and painting starts from the first row. The two header rows
// are left out, as paintEvent() draws them pinned.
void CalendarGrid::_paintRows(QPainter &p, int top, int bottom,
                              const std::function<void(QPainter &, const Row &)> &paint) const
{
    for (int index = std::max(0, _rowAt(top)); index < _rows.size() && _rows[index].top <= bottom;
         ++index) {
        if (_rows[index].kind != Kind::Header && _rows[index].kind != Kind::Occupancy)
            paint(p, _rows[index]);
    }
}

void CalendarGrid::_paintBody(QPainter &p, const Row &row) const
{
    if (row.kind == Kind::Floor || row.kind == Kind::UnassignedBand) {
        p.fillRect(QRectF(0, row.top, width(), row.height), kBandFill);
        p.fillRect(QRectF(0, row.top + row.height - 1, width(), 1), kBorder);
        return;
    }
    // Marks the room a drag would drop on, unless it is the room the booking came from. The colour
    // must go on before the day strip, which is transparent on ordinary days and lets it show
    // through.
    if (row.kind == Kind::Room && _dragId && _hoverRoomId == row.roomId &&
        row.roomId != _originRoomId)
        p.fillRect(QRectF(0, row.top, width(), row.height), QColor::fromRgba(0xFFE8F5E9));
    _paintDays(p, row);
    p.save();
    // Bars may start left of the first day, so they are clipped to the day area.
    p.setClipRect(QRectF(kCalendarLabelWidth, row.top, _days * _dayWidth, row.height));
    p.setFont(_fonts.bar);
    for (const Bar &bar : row.bars) {
        const QRectF rect =
            calendarBarRect(bar.span, _dayWidth).translated(kCalendarLabelWidth, row.top);
        if (rect.intersects(_clip)) {
            _paintBar(p, rect, bar);
            ++_paintedBars;
        }
    }
    p.restore();
}

void CalendarGrid::_paintLabel(QPainter &p, const Row &row) const
{
    if (row.kind == Kind::Floor || row.kind == Kind::UnassignedBand) {
        _paintBand(p, row, row.kind == Kind::UnassignedBand);
        return;
    }
    _paintLabelCell(p, row, Qt::white);
    // Must come before the drawing below, which uses the texts and the clean flag that it fills
    // in.
    _layoutLabel(row);
    if (row.kind == Kind::Room) {
        _paintRoomLabel(p, row);
        return;
    }
    p.setFont(_fonts.unassigned);
    p.setPen(kGrey);
    p.drawStaticText(
        placed(row.captionText, QRectF(8, row.top, kCalendarLabelWidth - 16, row.height), false),
        row.captionText);
}

QPoint CalendarGrid::_pinOffset() const
{
    // Inside a scrolling area the grid is moved up and left by what is scrolled away.
    return QPoint(std::max(0, -x()), std::max(0, -y()));
}

// The height of the first two rows, or 0 before there is any data; then nothing is treated as
// pinned.
int CalendarGrid::_pinnedHeight() const
{
    return _rows.size() >= 2 ? _rows[1].top + _rows[1].height : 0;
}

// Turns a widget position into the content position drawn there. Scrolled down by 500, a click at
// y = 510 on the pinned header becomes 10, inside the header row. The two axes are handled
// separately, so a point in the header above the days changes only in y, and one elsewhere in the
// day area stays as it is.
QPointF CalendarGrid::_unpinned(const QPointF &pos) const
{
    const QPoint pin = _pinOffset();
    QPointF at = pos;
    if (pos.y() >= pin.y() && pos.y() < pin.y() + _pinnedHeight())
        at.setY(pos.y() - pin.y());
    if (pos.x() >= pin.x() && pos.x() < pin.x() + kCalendarLabelWidth)
        at.setX(pos.x() - pin.x());
    return at;
}

void CalendarGrid::moveEvent(QMoveEvent *event)
{
    // A scroll copies what was painted; the pinned parts are painted anew where they stay.
    update();
    QWidget::moveEvent(event);
}

// ---- keyboard ----

std::optional<std::pair<qint64, int>> CalendarGrid::cursorCell() const
{
    // Column −1 stands for the room's own cell in the left column; days count from 0.
    if (!_isCursorRow(_cursorRow))
        return std::nullopt;
    return std::pair(_rows[_cursorRow].roomId, _cursorCol);
}

void CalendarGrid::announceRoomState(qint64 roomId)
{
    // Stops at the first row of the room. The cursor's own text is refreshed as well when it is on
    // that room's cell, because the housekeeping state is part of what is spoken there.
    for (int i = 0; i < _rows.size(); ++i) {
        if (_rows[i].kind != Kind::Room || _rows[i].roomId != roomId)
            continue;
        announceCalendarRoom(this, i);
        if (i == _cursorRow && _cursorCol < 0)
            _cursorChanged(); // its description and the focused cell's new name
        return;
    }
}

// The cursor can stand on room rows and unassigned bookings, not on headers or bands. The range
// test also matters after setData(), which leaves _cursorRow alone even when the new list is
// shorter.
bool CalendarGrid::_isCursorRow(int index) const
{
    return index >= 0 && index < _rows.size() &&
           (_rows[index].kind == Kind::Room || _rows[index].kind == Kind::Unassigned);
}

QRectF CalendarGrid::_cursorRect() const
{
    if (!_isCursorRow(_cursorRow))
        return {};
    const Row &row = _rows[_cursorRow];
    if (_cursorCol < 0) // the room's own cell, where the column stays at the left of the view
        return QRectF(_pinOffset().x(), row.top, kCalendarLabelWidth, row.height);
    return QRectF(kCalendarLabelWidth + _cursorCol * _dayWidth, row.top, _dayWidth, row.height);
}

// Looks at the middle of the cursor's cell, so a bar that covers just an edge of that day is not
// found. The pointer goes into _rows and ends with the next rebuild.
const boost::json::object *CalendarGrid::_cursorBooking() const
{
    if (!_isCursorRow(_cursorRow) || _cursorCol < 0)
        return nullptr;
    const QPointF centre = _cursorRect().center();
    return _hit(centre).booking;
}

void CalendarGrid::_moveCursor(int rowStep, int colStep)
{
    if (_days < 1)
        return;
    int index = _cursorRow;
    // With no valid cursor yet, it goes to the first row that can take it and to today's column,
    // or the nearest one shown. `rowStep` is not applied in this case, but `colStep` still is.
    if (!_isCursorRow(index)) {
        index = -1;
        for (int i = 0; i < _rows.size() && index < 0; ++i)
            index = _isCursorRow(i) ? i : -1;
        if (index < 0)
            return;
        _cursorCol = std::clamp(_todayIndex, 0, _days - 1);
    } else if (rowStep != 0) {
        // Steps over floor bands until a usable row comes; at either end of the list the cursor
        // stays where it is.
        for (int i = index + rowStep; i >= 0 && i < _rows.size(); i += rowStep) {
            if (_isCursorRow(i)) {
                index = i;
                break;
            }
        }
    }
    _cursorRow = index;
    // Left of the first day a room's row has its own cell, the housekeeping mark.
    const int first = _rows[index].kind == Kind::Room ? -1 : 0;
    // The lower limit depends on the row: going from a room's own cell, column −1, to an
    // unassigned booking moves the cursor to column 0.
    _cursorCol = std::clamp(_cursorCol + colStep, first, _days - 1);
    _cursorChanged();
}

// Needs a valid cursor row, since it reads _rows[_cursorRow] without a test; both callers make
// sure of that first.
void CalendarGrid::_cursorChanged()
{
    update();
    const QRect cell = _cursorRect().toAlignedRect();
    // Every scrolling area around the grid (its own and the page's) keeps the cell in view, the
    // grid's own clear of the room column and the date header that stay over it.
    for (QWidget *w = parentWidget(); w && !cell.isNull(); w = w->parentWidget()) {
        auto *scroll = qobject_cast<QScrollArea *>(w);
        if (!scroll || !scroll->widget())
            continue;
        if (scroll->widget() == this) {
            _reveal(scroll, cell);
            continue;
        }
        // ensureVisible() takes a point and margins, so half the cell plus 8 brings the whole cell
        // in with a little space around it: a cell 60 wide gives a margin of 38.
        const QPoint c = mapTo(scroll->widget(), cell.center());
        scroll->ensureVisible(c.x(), c.y(), cell.width() / 2 + 8, cell.height() / 2 + 8);
    }
    // What a screen reader says for the cell: the room, the day and the booking on it.
    const Row &row = _rows[_cursorRow];
    QString said = _cursorCol < 0 ? _roomSpeech(row) : _cellSpeech(row, _cursorCol);
    if (const boost::json::object *b = _cursorBooking())
        said += u": "_s + asStr(member(*b, "guest_name")) + u", "_s + _staySpeech(*b);
    setAccessibleDescription(said);
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    announceCalendarFocus(this);
}

void CalendarGrid::_reveal(QScrollArea *scroll, const QRect &cell)
{
    const QSize view = scroll->viewport()->size();
    // `low` is the largest scroll value that keeps the cell clear of the pinned part, `high` the
    // smallest that shows its far edge. For column 10 at day width 40 the cell spans 550 to 589;
    // in a view 500 wide that makes low 400 and high 90. A value of 450 goes back to 400, 50 goes
    // on to 90, and those between stay.
    const auto keep = [](QScrollBar *bar, int low, int high) {
        if (bar->value() > low)
            bar->setValue(low);
        else if (bar->value() < high)
            bar->setValue(high);
    };
    if (_cursorCol >= 0) // the room's own cell is always in view across
        keep(scroll->horizontalScrollBar(), cell.left() - int(kCalendarLabelWidth),
             cell.right() + 1 - view.width());
    keep(scroll->verticalScrollBar(), cell.top() - _pinnedHeight(),
         cell.bottom() + 1 - view.height());
}

QString CalendarGrid::_cellSpeech(const Row &row, int column) const
{
    // An unassigned row has no room number, so its caption, the shortened guest name, is spoken
    // instead.
    const QString room =
        row.kind == Kind::Room ? asStr(member(row.room, "room_number")) : row.caption;
    return room + u", "_s + fmtDate(_from.addDays(column));
}

QString CalendarGrid::_roomTitle(const Row &row) const
{
    const auto type = _data.rtLookup().value(asInt(member(row.room, "room_type_id")).value_or(-1));
    QString title = asStr(member(row.room, "room_number"));
    // The type's name is added only when the lookup finds one; otherwise the title is the bare
    // room number.
    if (const QString name = asStr(member(type, "name")); !name.isEmpty())
        title += u" – "_s + name;
    return title;
}

QString CalendarGrid::_roomSpeech(const Row &row) const
{
    return _roomTitle(row) + u", "_s +
           (isClean(row.room) ? t(u"admin.app.calendar.sach"_s, u"Sạch"_s)
                              : t(u"admin.app.calendar.can_don"_s, u"Cần dọn"_s));
}

QString CalendarGrid::_barSpeech(const Row &row, const boost::json::object &b) const
{
    QString room;
    if (row.kind == Kind::Room) {
        room = t(u"admin.app.common.phong"_s, u"Phòng"_s) + u' ' +
               asStr(member(row.room, "room_number"));
    } else {
        // The row's own caption is the guest's name, already spoken first, so the place comes from
        // the caption of the unassigned band.
        for (const Row &band : _rows)
            if (band.kind == Kind::UnassignedBand)
                room = band.caption;
    }
    return asStr(member(b, "guest_name")) + u", "_s + room + u", "_s + _staySpeech(b);
}

QString CalendarGrid::_staySpeech(const boost::json::object &b)
{
    return fmtDate(member(b, "checkin")) + u" → "_s + fmtDate(member(b, "checkout")) + u", "_s +
           statusLabel(asStr(member(b, "booking_status")));
}

void CalendarGrid::focusInEvent(QFocusEvent *event)
{
    // The first focus gives the cursor its starting cell through a move of no steps. Later the
    // cursor is still where it was and just needs its frame drawn again.
    if (!_isCursorRow(_cursorRow))
        _moveCursor(0, 0);
    else
        update();
    QWidget::focusInEvent(event);
}

void CalendarGrid::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

void CalendarGrid::keyPressEvent(QKeyEvent *event)
{
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    switch (event->key()) {
    case Qt::Key_Up:
        _moveCursor(-1, 0);
        break;
    case Qt::Key_Down:
        _moveCursor(1, 0);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = event->key() == Qt::Key_Left ? -1 : 1;
        // Ctrl with an arrow moves the stay under the cursor by a day, as a drag along its row.
        if (event->modifiers() & Qt::ControlModifier) {
            // Needs the drag permission, a booking under the cursor and a room with a real id;
            // unassigned bookings cannot be moved this way.
            const boost::json::object *b = _cursorBooking();
            const qint64 room = _isCursorRow(_cursorRow) ? _rows[_cursorRow].roomId : 0;
            if (_canDrag && b && room > 0 && _rows[_cursorRow].kind == Kind::Room) {
                // Copied because `b` points into _rows, and a slot that loads new data would
                // replace them while the signal is still being handled.
                const boost::json::object booking = *b;
                // The cursor moves before the signal goes out, so it follows the stay to its new
                // day.
                _moveCursor(0, step);
                emit dropRequested(booking, room, room, step);
            }
            // Ctrl with an arrow is used up even when there is nothing to move, so it does not
            // fall back to moving the cursor.
            break;
        }
        _moveCursor(0, step);
        break;
    }
    case Qt::Key_Space:
        // On the room's own cell Space flips its housekeeping state, as a click on its mark.
        if (_canToggle && _cursorCol < 0 && _isCursorRow(_cursorRow) &&
            _rows[_cursorRow].kind == Kind::Room)
            emit cleaningClicked(_rows[_cursorRow].room);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Guards the row access further down, which would otherwise use an index outside the list.
        if (!_isCursorRow(_cursorRow))
            break;
        if (const boost::json::object *b = _cursorBooking())
            emit bookingClicked(*b);
        else if (_rows[_cursorRow].kind == Kind::Room && _cursorCol >= 0)
            emit emptyCellClicked(_rows[_cursorRow].room, _cursorCol);
        break;
    default:
        // Other keys go to the base class without being accepted here. The menu keys are accepted
        // even on an empty cell, where no menu is asked for.
        if (!menuKey)
            return QWidget::keyPressEvent(event);
        if (const boost::json::object *b = _cursorBooking())
            emit menuRequested(*b, mapToGlobal(_cursorRect().center().toPoint()));
        break;
    }
    event->accept();
}

void CalendarGrid::_paintLabelCell(QPainter &p, const Row &row, const QColor &background) const
{
    const QRectF cell(0, row.top, kCalendarLabelWidth, row.height);
    p.fillRect(cell, background);
    p.fillRect(QRectF(kCalendarLabelWidth - 1, row.top, 1, row.height), kBorder);
    // The header's bottom line is 2 pixels thick, to meet the line that _paintHeaderDays() draws
    // under the days.
    const int bottom = row.kind == Kind::Header ? 2 : 1;
    p.fillRect(QRectF(0, row.top + row.height - bottom, kCalendarLabelWidth, bottom), kBorder);
}

void CalendarGrid::_paintHeaderDays(QPainter &p, const Row &row) const
{
    if (row.kind == Kind::Occupancy) {
        _paintOccupancyDays(p, row);
        return;
    }
    const auto [first, last] = _visibleColumns();
    for (int i = first; i <= last; ++i) {
        const Day &day = _dayViews[i];
        const QRectF cell(kCalendarLabelWidth + i * _dayWidth, row.top, _dayWidth, row.height);
        const bool today = i == _todayIndex;
        // Today's colour wins over the weekend's when both apply.
        p.fillRect(cell, QColor::fromRgba(today         ? 0xFFFFF3CD
                                          : day.weekend ? 0xFFF1F3F5
                                                        : 0xFFF8F9FA));
        p.fillRect(QRectF(cell.right() - 1, cell.top(), 1, cell.height()), kBorder);
        p.fillRect(QRectF(cell.left(), cell.bottom() - 2, cell.width(), 2), kBorder);
        p.setFont(_fonts.headDay);
        p.setPen(today ? QColor::fromRgba(0xFF856404) : QColor(Qt::black));
        // The day number is centred in the upper half of the cell and the weekday in the lower
        // half, each half drawn in by 5 pixels at its outer edge.
        p.drawStaticText(placed(day.dayNumber, cell.adjusted(0, 5, 0, -row.height / 2.0), true),
                         day.dayNumber);
        p.setFont(_fonts.headName);
        p.setPen(kGrey);
        p.drawStaticText(placed(day.dayName, cell.adjusted(0, row.height / 2.0, 0, -5), true),
                         day.dayName);
    }
}

void CalendarGrid::_paintHeaderLabel(QPainter &p, const Row &row) const
{
    if (row.kind == Kind::Occupancy) {
        _paintOccupancyLabel(p, row);
        return;
    }
    _paintLabelCell(p, row, QColor::fromRgba(0xFFF8F9FA));
    p.setPen(Qt::black);
    p.setFont(_fonts.band);
    p.drawText(QRectF(8, row.top, kCalendarLabelWidth - 16, row.height),
               Qt::AlignLeft | Qt::AlignVCenter, t(u"admin.app.common.phong"_s, u"Phòng"_s));
}

void CalendarGrid::_paintOccupancyLabel(QPainter &p, const Row &row) const
{
    _paintLabelCell(p, row, kBandFill);
    const QColor blue = AppColor::primary;
    drawGlyph(p, QRectF(8, row.top + 11, 12, 12), 0xF200, blue);
    p.setPen(blue);
    p.setFont(_fonts.occupancy);
    p.drawText(QRectF(26, row.top, kCalendarLabelWidth - 34, row.height),
               Qt::AlignLeft | Qt::AlignVCenter,
               t(u"admin.app.common.cong_suat"_s, u"Công suất"_s));
}

void CalendarGrid::_paintOccupancyDays(QPainter &p, const Row &row) const
{
    const auto [first, last] = _visibleColumns();
    for (int i = first; i <= last; ++i) {
        const Day &day = _dayViews[i];
        const QRectF cell(kCalendarLabelWidth + i * _dayWidth, row.top, _dayWidth, row.height);
        if (day.hasOccupancy) {
            p.fillRect(cell, day.occupancyBg);
            p.setPen(day.occupancyFg);
            p.drawStaticText(placed(day.occupancy, cell, true), day.occupancy);
        }
        p.fillRect(QRectF(cell.right() - 1, cell.top(), 1, cell.height()), kBorder);
        p.fillRect(QRectF(cell.left(), cell.bottom() - 1, cell.width(), 1), kBorder);
    }
}

void CalendarGrid::_paintBand(QPainter &p, const Row &row, bool unassigned) const
{
    _layoutLabel(row);
    if (unassigned)
        style()
            ->standardIcon(QStyle::SP_MessageBoxQuestion)
            .paint(&p, QRect(8, row.top + 8, 14, 14));
    else
        drawGlyph(p, QRectF(8, row.top + 8.5, 13, 13), 0xF1AD, QColor::fromRgba(0xFF495057));
    p.setPen(unassigned ? QColor::fromRgba(0xFF856404) : AppColor::frame);
    p.setFont(_fonts.band);
    // The 800 limits nothing: placed() uses this area for the left edge and the vertical centring
    // alone, so a long caption runs on across the days.
    p.drawStaticText(placed(row.captionText, QRectF(28, row.top, 800, row.height), false),
                     row.captionText);
}

// Relies on _layoutLabel() having run for the row, which _paintLabel() sees to.
void CalendarGrid::_paintRoomLabel(QPainter &p, const Row &row) const
{
    drawGlyph(p, _indicatorRect(row), row.clean ? 0xF058 : 0xF057,
              row.clean ? AppColor::success : AppColor::danger);
    const double left = 8 + 14 + 6;
    const QRectF area(left, row.top, kCalendarLabelWidth - 8 - left, row.height);
    p.setFont(_fonts.number);
    p.setPen(AppColor::text);
    p.drawStaticText(placed(row.number, area, false), row.number);
    if (!row.code.text().isEmpty()) {
        p.setFont(_fonts.code);
        p.setPen(kGrey);
        p.drawStaticText(placed(row.code, area.adjusted(row.codeLeft, 0, 0, 0), false), row.code);
    }
}

// One column is added on either side because the division drops fractions, so a partly visible day
// is not missed. With day width 40 and a clip from x = 350, 200 / 40 gives 5 and painting starts
// at column 4. Without days `last` is −1 and the loops do nothing.
std::pair<int, int> CalendarGrid::_visibleColumns() const
{
    const int first = std::max(0, int((_clip.left() - kCalendarLabelWidth) / _dayWidth) - 1);
    const int last =
        std::min(_days - 1, int((_clip.right() - kCalendarLabelWidth) / _dayWidth) + 1);
    return {first, last};
}

void CalendarGrid::_paintDays(QPainter &p, const Row &row) const
{
    // Every room row has the same day cells: they are drawn once into a strip and copied.
    const qreal dpr = devicePixelRatioF();
    const double w = _dayWidth;
    // The strip is sized in device pixels, so its lines stay sharp on a scaled display.
    const QSize stripPixels = (QSizeF(std::ceil(_days * w), kRowHeight) * dpr).toSize();
    if (_dayStrip.isNull() || _dayStrip.size() != stripPixels ||
        _dayStrip.devicePixelRatio() != dpr) {
        _dayStrip = QPixmap(stripPixels);
        _dayStrip.setDevicePixelRatio(dpr);
        // Ordinary weekdays stay transparent, so the white ground or the green of a drop target
        // shows through.
        _dayStrip.fill(Qt::transparent);
        QPainter sp(&_dayStrip);
        for (int i = 0; i < _days; ++i) {
            const QRectF col(i * w, 0, w, kRowHeight);
            if (i == _todayIndex)
                sp.fillRect(col, QColor::fromRgba(0xFFFFFDE7));
            else if (_dayViews[i].weekend)
                sp.fillRect(col, QColor::fromRgba(0xFFFAFAFA));
        }
        sp.setPen(QPen(kBorder, 1));
        for (int i = 1; i <= _days; ++i)
            sp.drawLine(QLineF(i * w, 0, i * w, kRowHeight));
        sp.fillRect(QRectF(0, kRowHeight - 1, _days * w, 1), kBorder);
    }
    // Just the part inside the clip is copied. The 1 is added because QRect::right() is the last
    // pixel inside, while `right` here is the first one outside.
    const int left = std::max(int(kCalendarLabelWidth), _clip.left());
    const int right = std::min(int(std::ceil(kCalendarLabelWidth + _days * w)), _clip.right() + 1);
    if (right <= left)
        return;
    const int stripLeft = left - int(kCalendarLabelWidth);
    // The source rect counts the strip's own pixels. A clip that starts at x = 400 is 250 into the
    // strip, which is pixel 500 at ratio 2.
    const QRect source(int(stripLeft * dpr), 0, int((right - left) * dpr), int(kRowHeight * dpr));
    p.drawPixmap(QPoint(left, row.top), _dayStrip, source);
}

void CalendarGrid::_paintBar(QPainter &p, const QRectF &bar, const Bar &b) const
{
    // The bar being dragged stays in place, faded, until the drag ends.
    const bool dragged = _dragId && b.id == _dragId;
    if (dragged) {
        p.save();
        p.setOpacity(0.4);
    }
    drawBarBody(p, bar, b.fill);
    // Icons that do not fit a short bar are cut at its edge.
    const bool narrow = bar.width() < 6 + 14 + 4 + 11 + 6;
    if (narrow) {
        p.save();
        p.setClipRect(bar, Qt::IntersectClip);
    }
    double x = bar.left() + 6;
    const double right = bar.right() - 6;
    const double cy = bar.center().y();
    if (!b.source.isEmpty()) {
        if (const auto &logo = cachedLogo(b.source)) {
            p.drawPixmap(QRectF(x, cy - 7, 14, 14), *logo, logo->rect());
            x += 14 + 4;
        } else {
            const double opacity = p.opacity();
            // Multiplied with the current opacity and then put back, so the dot of a dragged bar
            // gets 0.4 × 0.7 = 0.28 and not a full 0.7.
            p.setOpacity(opacity * 0.7);
            p.setPen(QPen(Qt::white, 1));
            p.setBrush(sourceColor(b.source));
            p.drawEllipse(QRectF(x, cy - 4, 8, 8));
            p.setOpacity(opacity);
            x += 8 + 4;
        }
    }
    drawGlyph(p, QRectF(x, cy - 5.5, 11, 11), b.glyph, b.fg);
    x += 11 + 4;
    // Once the icons have used up the width the name is left out. A bar 117 wide with a logo has
    // 117 − 39 − 6 = 72 pixels for it.
    if (right > x) {
        const double room = right - x;
        // The elided name is kept with the width it was made for and redone when that changes, as
        // after setDayWidth().
        if (b.textWidth != room) {
            b.textWidth = room;
            b.text = staticText(QFontMetricsF(_fonts.bar).elidedText(b.name, Qt::ElideRight, room),
                                _fonts.bar);
        }
        p.setPen(b.fg);
        p.drawStaticText(placed(b.text, QRectF(x, bar.top(), room, bar.height()), false), b.text);
    }
    // The clip was saved inside the opacity's save, so it is restored first.
    if (narrow)
        p.restore();
    if (dragged)
        p.restore();
}

// ---- tooltips and gestures ----

bool CalendarGrid::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const QPointF at = _unpinned(help->pos());
    const Hit hit = _hit(at);
    QString tip;
    if (hit.booking) {
        return true; // shown by the grid's own delay
    } else if (hit.row && hit.row->kind == Kind::Room && at.x() < kCalendarLabelWidth) {
        // The mark reacts 2 pixels beyond its edge, by the same margin as the click in
        // mousePressEvent().
        if (_indicatorRect(*hit.row).adjusted(-2, -2, 2, 2).contains(at)) {
            tip = isClean(hit.row->room) ? t(u"admin.app.calendar.sach"_s, u"Sạch"_s)
                                         : t(u"admin.app.calendar.can_don"_s, u"Cần dọn"_s);
        } else {
            // QToolTip treats text that looks like HTML as rich text, so names from the data are
            // escaped.
            tip = _roomTitle(*hit.row).toHtmlEscaped();
        }
    } else if (hit.row && hit.row->kind == Kind::Occupancy && at.x() >= kCalendarLabelWidth) {
        const int col = int((at.x() - kCalendarLabelWidth) / _dayWidth);
        const auto it = _data.occupancy().find(isoDate(_from.addDays(col)));
        if (it != _data.occupancy().end())
            tip = t(u"admin.app.calendar.phong"_s, u"{occupied}/{total} phòng"_s,
                    {{u"occupied"_s, toJson(asStr(member(*it, "occupied")))},
                     {u"total"_s, toJson(asStr(member(*it, "total")))}})
                      .toHtmlEscaped();
    }
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, this);
    return true;
}

void CalendarGrid::mousePressEvent(QMouseEvent *event)
{
    const QPointF at = _unpinned(event->position());
    const Hit hit = _hit(at);
    // Drops what an earlier press left behind, so a release cannot act on it.
    _pressed.reset();
    _pressCell.reset();
    _downPos.reset();
    if (!hit.row)
        return;
    if (hit.booking) {
        if (event->button() == Qt::RightButton) {
            emit menuRequested(*hit.booking, event->globalPosition().toPoint());
            // Returns at once because a slot may have replaced the rows that `hit` points into.
            return;
        }
        if (event->button() != Qt::LeftButton)
            return;
        // A copy, since the rows may be rebuilt before the button is released. Whether this press
        // is a click, a long press or a drag is decided later.
        _pressed = *hit.booking;
        _pressGlobal = event->globalPosition().toPoint();
        _longPress->start();
        // Without the drag permission there is no start point, and mouseMoveEvent() then has
        // nothing to begin a drag from.
        if (_canDrag)
            _downPos = event->globalPosition();
        return;
    }
    if (event->button() != Qt::LeftButton || hit.row->kind != Kind::Room)
        return;
    if (at.x() < kCalendarLabelWidth) {
        if (_canToggle && _indicatorRect(*hit.row).adjusted(-2, -2, 2, 2).contains(at))
            emit cleaningClicked(hit.row->room);
        return;
    }
    // An empty cell is reported on release. The point is kept in content coordinates, ready for
    // _hit().
    _pressCell = at;
}

void CalendarGrid::_showBarTip()
{
    // Looks the bar up again, because the data or the scroll position may have changed during the
    // delay.
    const Hit hit = _hit(_unpinned(_tipAt));
    if (hit.booking && !_dragId)
        QToolTip::showText(mapToGlobal(_tipAt.toPoint()), bookingTipHtml(*hit.booking), this);
}

void CalendarGrid::leaveEvent(QEvent *event)
{
    _tipDelay->stop();
    QWidget::leaveEvent(event);
}

void CalendarGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF global = event->globalPosition();
    if (event->buttons() == Qt::NoButton && !_dragId) {
        const Hit hit = _hit(_unpinned(event->position()));
        if (hit.booking) {
            _tipAt = event->position();
            _tipDelay->start();
        } else {
            _tipDelay->stop();
        }
    } else {
        _tipDelay->stop();
    }
    if (_dragId) {
        _dragMove(global);
        return;
    }
    // Below the platform's drag distance the press still counts as a click, so a slightly unsteady
    // hand does not move a booking.
    if (_pressed && _downPos && _canDrag &&
        (global - *_downPos).manhattanLength() >= QApplication::startDragDistance())
        _dragBegin(*_pressed, global);
}

void CalendarGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    _longPress->stop();
    if (_dragId) {
        // Takes in the release point first, so that _dragEnd() judges the place where the button
        // was let go.
        _dragMove(event->globalPosition());
        _dragEnd();
        _pressed.reset();
        return;
    }
    if (_pressed) {
        // Copied and cleared before the signal, so a slot that opens a dialog finds no gesture
        // still running.
        const boost::json::object booking = *_pressed;
        cancelDrag();
        emit bookingClicked(booking);
        return;
    }
    if (_pressCell) {
        const QPointF at = *_pressCell;
        _pressCell.reset();
        // Checked at the place of the press, not of the release, and looked up anew because a
        // booking may have arrived there in the meantime.
        const Hit hit = _hit(at);
        if (hit.row && hit.row->kind == Kind::Room && !hit.booking) {
            // At day width 40 a press at x = 390 is 240 into the days and gives column 6. The
            // clamp holds the result to a valid column.
            const int col = std::clamp(int((at.x() - kCalendarLabelWidth) / _dayWidth), 0,
                                       std::max(0, _days - 1));
            emit emptyCellClicked(hit.row->room, col);
        }
    }
}

std::optional<qint64> CalendarGrid::_roomUnder(const QPointF &globalPos) const
{
    // Only the height counts, so a pointer beside the grid still picks the row at its level. Over
    // the pinned header the mapped y falls in the header rows and no room is found.
    const double y = _unpinned(mapFromGlobal(globalPos)).y();
    for (const Row &row : _rows)
        if (row.kind == Kind::Room && y >= row.top && y <= row.top + row.height)
            return row.roomId;
    return std::nullopt;
}

void CalendarGrid::_dragBegin(const boost::json::object &booking, const QPointF &start)
{
    if (!_canDrag)
        return;
    _longPress->stop();
    _dragBooking = booking;
    _dragId = asInt(member(booking, "id")).value_or(0);
    // Measured from the press, not from where the drag distance was passed, so those first pixels
    // count towards the shift.
    _dragStart = _downPos.value_or(start);
    _dragPos = start;
    // 0 means that the booking has no room yet; it can then be dropped on any room with a real id.
    _originRoomId = calendarRoomIdOf(_data, *_dragId).value_or(0);
    _hoverRoomId = _originRoomId;
    delete _dragLabel;
    // A child of the window, so that it can follow the pointer beyond the grid's edges without
    // being cut off.
    _dragLabel = new QLabel(window());
    _dragLabel->setObjectName(u"calendarDragLabel"_s);
    _dragLabel->setTextFormat(Qt::PlainText);
    _dragLabel->setText(asStr(member(booking, "guest_name")));
    _dragLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    _dragLabel->setStyleSheet(u"QLabel { background: #23272B; color: white; font-size: 12px;"
                              " border-radius: 4px; padding: 4px 8px; }"_s);
    _dragLabel->adjustSize();
    _dragLabel->raise();
    _dragLabel->show();
    _dragMove(start);
    update();
}

void CalendarGrid::_dragMove(const QPointF &pos)
{
    _dragPos = pos;
    if (_dragLabel)
        _dragLabel->move(window()->mapFromGlobal(pos.toPoint()) + QPoint(12, -14));
    const auto room = _roomUnder(pos);
    // Repaints only when the pointer reaches another row, as the highlight depends on nothing
    // else.
    if (room != _hoverRoomId) {
        _hoverRoomId = room;
        update();
    }
}

void CalendarGrid::_dragEnd()
{
    // All that the signal needs is copied out first, because cancelDrag() clears these fields.
    const std::optional<qint64> id = _dragId;
    const boost::json::object booking = _dragBooking;
    const qint64 origin = _originRoomId;
    // Let go outside the rooms, the booking stays in its own room and may still change days. An
    // unassigned one then has target 0 and is left alone.
    const qint64 target = _hoverRoomId.value_or(origin);
    const QPointF moved = _dragPos - _dragStart;
    cancelDrag();
    if (!id || target <= 0)
        return;
    // Rounds to the nearest whole day: at day width 40 a move of 70 pixels is 1.75 and becomes 2,
    // one of 15 becomes 0, and one of −20 becomes −1.
    const int shift = int(std::round(moved.x() / _dayWidth));
    if (target == origin && shift == 0)
        return;
    emit dropRequested(booking, origin, target, shift);
}

// Ends a press or a drag without emitting anything, and may be called when neither is running.
// Clicks and long presses finish through it as well, so callers copy what they still need
// beforehand.
void CalendarGrid::cancelDrag()
{
    _longPress->stop();
    _pressed.reset();
    _downPos.reset();
    _dragId.reset();
    _dragBooking = {};
    _hoverRoomId.reset();
    _originRoomId = 0;
    _dragStart = _dragPos = {};
    delete _dragLabel;
    update();
}
