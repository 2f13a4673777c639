/*
 * Paints a whole picture library inside one widget and fetches just the pictures near the part in
 * view. New items, scrolling, showing and resizing all queue `_nearView`, which starts loads for
 * close tiles and drops the pictures of distant ones. A tile goes from Idle to Loading and then to
 * Shown or Broken; `_arrived` makes that last step and repaints the tile. Painting copies prepared
 * images and asks for nothing itself: when it meets a tile without picture or caption, it queues
 * `_nearView` again. Tiles are known by their index, which ties together the geometry, the load
 * callbacks and `deleteRequested`; the grid emits that signal and leaves the removal to its
 * receiver.
 */
#include "modules/tour/media/media_grid.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/remote_image.h"
#include "core/kit/server_image.h"

#include <QAbstractScrollArea>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Distance of the delete badge and the caption from the tile's edges. These sizes are in logical
// pixels and are multiplied by the device pixel ratio where an image is drawn.
constexpr int kMediaInset = 4;
constexpr int kMediaBadge = 28;
constexpr int kMediaBadgeGlyph = 16;
constexpr qreal kMediaRadius = 8;
constexpr int kMediaCaptionPx = 11;
// Serves as the margin around the caption's text too, so the blur has room to fade out.
constexpr int kMediaShadowBlur = 4;
constexpr char32_t kMediaBrokenGlyph = 0xF03E;

// A blur of the alpha channel, box passes approximating a Gaussian of `radius`.
void mediaBlurAlpha(QImage &image, int radius)
{
    const int w = image.width();
    const int h = image.height();
    // The code below clamps positions to `inner - 1` and so needs at least one pixel each way.
    if (w == 0 || h == 0 || radius < 1)
        return;
    // Holds a copy of the row or column being worked on, sized for the longer of the two. Averages
    // must read the old values, not those already overwritten.
    QList<int> line(std::max(w, h));
    auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w;
        const int inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            // One accessor serves both directions by swapping the roles of `i` and `o`. Alpha is
            // byte 3 of a 32-bit ARGB pixel in little-endian memory, so the image must have such a
            // format.
            auto alphaAt = [&](int i) -> uchar & {
                const int x = horizontal ? i : o;
                const int y = horizontal ? o : i;
                return image.scanLine(y)[x * 4 + 3];
            };
            for (int i = 0; i < inner; ++i)
                line[i] = alphaAt(i);
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += line[std::clamp(i, 0, inner - 1)];
            for (int i = 0; i < inner; ++i) {
                alphaAt(i) = uchar(sum / (2 * radius + 1));
                // Slides the window by one: the value entering on the right is added and the one
                // leaving on the left taken off. The work per pixel is thus the same for any
                // radius.
                sum += line[std::min(i + radius + 1, inner - 1)];
                sum -= line[std::max(i - radius, 0)];
            }
        }
    };
    for (int round = 0; round < 2; ++round) {
        pass(true);
        pass(false);
    }
}

} // namespace

// The loader is kept as a pointer and used again in the destructor, so it must outlive the grid.
MediaGrid::MediaGrid(ServerImageLoader &loader, QWidget *parent) : QWidget(parent), _loader(&loader)
{
    setObjectName(u"mediaGrid"_s);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and the cursor over the badge
    // wouldn't change.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Makes layouts ask `heightForWidth`, since the number of rows follows from the width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(t(u"admin.app.tour_media.danh_sach"_s, u"Ảnh trong thư viện"_s));
}

MediaGrid::~MediaGrid()
{
    // The callbacks of running loads hold `this`, so they are called off before the grid goes.
    for (Tile &tile : _tiles)
        if (tile.ticket)
            _loader->cancel(tile.ticket);
}

// Takes the width as an argument so that `heightForWidth` can ask about widths the grid doesn't
// have yet.
int MediaGrid::columnsFor(int width)
{
    return std::clamp(width / kTileWidth, kMinColumns, kMaxColumns);
}

// Rounded down: a width of 500 in 3 columns gives tiles of 166 and leaves 2 pixels at the right.
// The minimum of 1 matters before the first layout, because other methods divide by this.
int MediaGrid::tileSize() const
{
    return std::max(1, width() / columns());
}

void MediaGrid::setItems(const QList<json::object> &items)
{
    // Old loads are cancelled first, as their callbacks know a tile by its index alone, and that
    // index will soon belong to another item.
    for (Tile &tile : _tiles)
        _release(tile);
    _tiles.clear();
    _tiles.reserve(items.size());
    for (const json::object &item : items) {
        Tile tile;
        tile.name = asStr(member(item, "name"));
        // An address without a scheme lies on the server; only http and https are fetched and
        // anything else is broken at once.
        tile.url = RemoteImage::resolve(asStr(member(item, "url")));
        // Loads start from Idle alone, so a tile that begins as Broken is not asked for.
        if (!ServerImageLoader::fetchable(tile.url))
            tile.state = State::Broken;
        _tiles.append(std::move(tile));
    }
    // The position is kept as far as the new list allows: at 9 with six new tiles it becomes 5. An
    // empty list gives -1, and -1 turns into 0 once there are tiles.
    _current = _tiles.isEmpty() ? -1 : std::clamp(_current, 0, int(_tiles.size()) - 1);
    updateGeometry();
    update();
    _scheduleNearView();
}

void MediaGrid::setDeletable(bool deletable)
{
    _deletable = deletable;
    update();
}

// Tiles fill row by row: with 3 columns of 100, index 7 lies at x 100, y 200. The index is not
// checked here.
QRect MediaGrid::tileRect(int index) const
{
    const int side = tileSize();
    const int cols = columns();
    return {(index % cols) * side, (index / cols) * side, side, side};
}

QRect MediaGrid::deleteRect(int index) const
{
    const QRect tile = tileRect(index);
    // `QRect::right()` is the last pixel inside, hence the 1. For a tile from 100 with side 100
    // that is 199 + 1 - 4 - 28 = 168, which leaves 4 pixels to the edge.
    return {tile.right() + 1 - kMediaInset - kMediaBadge, tile.top() + kMediaInset, kMediaBadge,
            kMediaBadge};
}

// This and the other lookups by index accept any number; one outside the list gives an empty or
// false result.
QString MediaGrid::nameAt(int index) const
{
    return index >= 0 && index < _tiles.size() ? _tiles.at(index).name : QString();
}

int MediaGrid::shownCount() const
{
    return int(std::count_if(_tiles.begin(), _tiles.end(),
                             [](const Tile &t) { return t.state == State::Shown; }));
}

int MediaGrid::loadingCount() const
{
    return int(std::count_if(_tiles.begin(), _tiles.end(),
                             [](const Tile &t) { return t.state == State::Loading; }));
}

bool MediaGrid::isBroken(int index) const
{
    return index >= 0 && index < _tiles.size() && _tiles.at(index).state == State::Broken;
}

bool MediaGrid::isShown(int index) const
{
    return index >= 0 && index < _tiles.size() && _tiles.at(index).state == State::Shown;
}

// An invalid colour means no caption is drawn at present. Otherwise this must agree with the
// choice made in `_captionFor`.
QColor MediaGrid::captionColorAt(int index) const
{
    if (index < 0 || index >= _tiles.size() || _tiles.at(index).caption.isNull())
        return {};
    return _tiles.at(index).captionOnPicture ? QColor(Qt::white) : AppColor::text;
}

int MediaGrid::heightForWidth(int width) const
{
    if (_tiles.isEmpty())
        return 0;
    const int cols = columnsFor(width);
    // Rounds up, so a started row counts: 10 tiles in 4 columns are 13 / 4 = 3 rows.
    const int rows = int((_tiles.size() + cols - 1) / cols);
    // The side is worked out as in `tileSize`; if the two differed, the last row would be cut off
    // or leave a gap.
    return rows * std::max(1, width / cols);
}

QSize MediaGrid::sizeHint() const
{
    // Before a layout has given a width, the hint is for four tiles side by side.
    const int w = std::max(width(), kTileWidth * 4);
    return {w, heightForWidth(w)};
}

QSize MediaGrid::minimumSizeHint() const
{
    return {kTileWidth * kMinColumns / 2, heightForWidth(std::max(width(), 1))};
}

void MediaGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The page scrolls, not the grid: follow the scroll bars of every scrolling ancestor.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
            // The grid can be shown many times; a unique connection keeps a scroll bar from being
            // connected again at each show.
            connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this,
                    &MediaGrid::_scheduleNearView, Qt::UniqueConnection);
        }
    // Drawn on show, when the pixel ratio of the screen is to hand. At a ratio of 2 the badge has
    // 56 real pixels and still covers 28.
    const qreal dpr = devicePixelRatioF();
    QPixmap badge(QSize(kMediaBadge, kMediaBadge) * dpr);
    badge.setDevicePixelRatio(dpr);
    badge.fill(Qt::transparent);
    QPainter p(&badge);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 138));
    p.drawEllipse(QRectF(0, 0, kMediaBadge, kMediaBadge));
    // Centres the glyph in the circle: (28 - 16) / 2 = 6 on every side.
    const qreal off = (kMediaBadge - kMediaBadgeGlyph) / 2.0;
    paintGlyph(p, QRectF(off, off, kMediaBadgeGlyph, kMediaBadgeGlyph), Glyph::trash, Qt::white);
    // The painter ends before the pixmap is copied, as a paint device should not be shared while
    // it is painted on.
    p.end();
    _badge = badge;
    _scheduleNearView();
}

void MediaGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width can mean another number of rows, so the layout has to ask for the height again.
    // `_nearView` notices the changed tile size by itself.
    updateGeometry();
    _scheduleNearView();
}

void MediaGrid::_scheduleNearView()
{
    // Many scroll steps within one round of the event loop lead to a single look at the tiles.
    if (_nearViewQueued)
        return;
    _nearViewQueued = true;
    // A zero timer runs after the present event is done. With `this` as context it is dropped if
    // the grid goes first, and clearing the flag before the call lets a new look be queued from
    // then on.
    QTimer::singleShot(0, this, [this] {
        _nearViewQueued = false;
        _nearView();
    });
}

QRect MediaGrid::_viewRect() const
{
    // The visible region is cut by the ancestors, so inside a scroll area this is the part on
    // screen, in the grid's own coordinates. It is empty when the grid is scrolled out of view.
    return visibleRegion().boundingRect();
}

void MediaGrid::_nearView()
{
    if (_tiles.isEmpty() || !isVisible())
        return;
    const QRect view = _viewRect();
    if (view.isEmpty())
        return;
    const int side = tileSize();
    const int cols = columns();
    // Pictures are fetched in real pixels: a side of 150 at a ratio of 1.5 asks for 225. A move to
    // a screen with another ratio thus counts as a new size.
    const int wanted = int(side * devicePixelRatioF());
    if (wanted != _pictureSide) {
        // A new tile size: pictures shown are fetched again at it as they come near; one on
        // its way still comes (asked again, a broken one would be asked twice).
        _pictureSide = wanted;
        _prepareTiles(side);
        for (Tile &tile : _tiles) {
            if (tile.state == State::Shown)
                _release(tile);
            tile.caption = {};
        }
    }
    // Looks ahead by one view height, but at least one tile. With side 200, 4 columns and a view
    // from 1000 to 1599, `reach` is 600: rows 2 to 11 would run past it, as (1599 + 600) / 200 + 1
    // gives 11 rows, so the near tiles are 8 to 43.
    const int reach = std::max(view.height(), side);
    const int firstNear = std::max(0, (view.top() - reach) / side) * cols;
    const int lastNear =
        std::min<int>(int(_tiles.size()) - 1, ((view.bottom() + reach) / side + 1) * cols - 1);
    // Kept tiles reach three times as far as loaded ones, here 0 to 67 in the same example. The
    // band between is neither loaded nor dropped, so scrolling back and forth a little doesn't
    // fetch the same pictures again.
    const int firstKept = std::max(0, (view.top() - 3 * reach) / side) * cols;
    const int lastKept =
        std::min<int>(int(_tiles.size()) - 1, ((view.bottom() + 3 * reach) / side + 1) * cols - 1);
    for (int i = 0; i < _tiles.size(); ++i) {
        Tile &tile = _tiles[i];
        // Limits memory to the surroundings of the view; a load still running out there is
        // cancelled.
        if (i < firstKept || i > lastKept) {
            _release(tile);
            continue;
        }
        if (i < firstNear || i > lastNear)
            continue;
        if (tile.caption.isNull() && !tile.name.isEmpty()) {
            // Remembers what the caption was drawn for, since its colour depends on whether a
            // picture lies beneath.
            tile.captionOnPicture = tile.state == State::Shown;
            tile.caption = _captionFor(tile.name, side - 2 * kMediaInset, tile.captionOnPicture);
        }
        if (tile.state != State::Idle)
            continue;
        // State and generation are set before the request, because `_arrived` compares both.
        tile.state = State::Loading;
        const quint64 generation = ++_generation;
        tile.generation = generation;
        tile.ticket = _loader->load(
            tile.url, QSize(wanted, wanted), ImageFit::Cover, this,
            [this, i, generation](const QImage &image) { _arrived(i, generation, image); });
    }
}

// Returns a tile to the point where it can be loaded again. Broken stays Broken, so an address
// that failed isn't tried again each time it scrolls by.
void MediaGrid::_release(Tile &tile)
{
    if (tile.ticket)
        _loader->cancel(tile.ticket);
    tile.ticket = 0;
    tile.generation = 0;
    tile.picture = {};
    tile.caption = {};
    if (tile.state == State::Shown || tile.state == State::Loading)
        tile.state = State::Idle;
}

void MediaGrid::_arrived(int index, quint64 generation, const QImage &image)
{
    // The list may have become shorter since the request.
    if (index < 0 || index >= _tiles.size())
        return;
    Tile &tile = _tiles[index];
    // The index can now stand for another item, or for the same one asked again. An answer counts
    // only with the generation of the latest request.
    if (tile.generation != generation || tile.state != State::Loading)
        return;
    // The load is over, so a later `_release` has nothing to cancel.
    tile.ticket = 0;
    tile.caption = {}; // drawn again for what it now lies on
    if (image.isNull()) {
        tile.state = State::Broken;
        tile.picture = {};
    } else {
        // Rounded once here, so a repaint only copies pixels.
        const qreal dpr = devicePixelRatioF();
        // No pixel ratio is set until the drawing is done, so all coordinates here are real
        // pixels. That is why the corner radius is multiplied by the ratio.
        QImage rounded(QSize(_pictureSide, _pictureSide), QImage::Format_ARGB32_Premultiplied);
        rounded.fill(Qt::transparent);
        QPainter p(&rounded);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rounded.rect()), kMediaRadius * dpr, kMediaRadius * dpr);
        p.setClipPath(clip);
        // Takes the middle of a picture larger than the tile: 300 by 200 for a side of 200 gives x
        // 50, y 0 and 200 by 200. One asked for at an older, smaller size is used whole and scaled
        // up.
        const QRectF source((image.width() - std::min(image.width(), _pictureSide)) / 2.0,
                            (image.height() - std::min(image.height(), _pictureSide)) / 2.0,
                            std::min(image.width(), _pictureSide),
                            std::min(image.height(), _pictureSide));
        p.drawImage(QRectF(rounded.rect()), image, source);
        p.end();
        rounded.setDevicePixelRatio(dpr);
        tile.picture = std::move(rounded);
        tile.state = State::Shown;
    }
    // The repaint finds the caption cleared and queues `_nearView`, which draws it anew in the
    // right colour.
    update(tileRect(index));
}

QImage MediaGrid::_captionFor(const QString &name, int width, bool onPicture) const
{
    const qreal dpr = devicePixelRatioF();
    QFont font = kitFont(kMediaCaptionPx);
    const QFontMetrics metrics(font);
    const int pad = kMediaShadowBlur;
    // The text gets the width without both margins: 192 leaves 184, and a longer name ends in
    // dots.
    const QString shown = metrics.elidedText(name, Qt::ElideRight, std::max(1, width - 2 * pad));
    const QSize size(std::max(1, width), metrics.height() + 2 * pad);
    QImage shadow(size * dpr, QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(dpr);
    shadow.fill(Qt::transparent);
    const auto draw = [&](QImage &image, const QColor &color) {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(color);
        p.drawText(QRect(pad, pad, size.width() - 2 * pad, metrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, shown);
    };
    if (!onPicture) {
        // White would vanish on the light grey of a missing picture.
        draw(shadow, AppColor::text);
        return shadow;
    }
    draw(shadow, Qt::black);
    // The image is in real pixels, so the radius grows with the ratio: 2 at a ratio of 1 and 4 at
    // a ratio of 2.
    mediaBlurAlpha(shadow, std::max(1, int(kMediaShadowBlur * dpr / 2)));
    // Alpha alone was blurred: make the colour black at that alpha again.
    for (int y = 0; y < shadow.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        for (int x = 0; x < shadow.width(); ++x)
            line[x] = qRgba(0, 0, 0, qAlpha(line[x]));
    }
    // The same text in the same place again, now white over its own dark blur, which keeps it
    // readable on bright pictures.
    draw(shadow, Qt::white);
    return shadow;
}

void MediaGrid::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRect dirty = event->rect();
    const int side = tileSize();
    const int cols = columns();
    if (_tiles.isEmpty())
        return;
    // Limits the loop to the rows being repainted: with side 200 and 4 columns, 250 to 449 gives
    // tiles 4 to 11.
    const int first = std::max(0, dirty.top() / side) * cols;
    const int last = std::min<int>(int(_tiles.size()) - 1, (dirty.bottom() / side + 1) * cols - 1);
    bool missing = false;
    for (int i = first; i <= last; ++i) {
        const Tile &tile = _tiles.at(i);
        const QRect box = tileRect(i);
        if (!box.intersects(dirty))
            continue;
        switch (tile.state) {
        case State::Shown:
            // Drawn into the box, so a picture of the former size is scaled until the new one
            // arrives.
            p.drawImage(box, tile.picture);
            break;
        case State::Broken:
            // The prepared image is used only if it fits the present size. Right after a resize it
            // doesn't, and the tile is painted directly until `_nearView` has prepared new ones.
            if (_brokenTile.width() == int(side * _brokenTile.devicePixelRatio()))
                p.drawImage(box.topLeft(), _brokenTile);
            else
                _paintEmptyTile(p, box, true);
            break;
        default:
            if (_waitingTile.width() == int(side * _waitingTile.devicePixelRatio()))
                p.drawImage(box.topLeft(), _waitingTile);
            else
                _paintEmptyTile(p, box, false);
            // A tile already loading needs no further look; its answer triggers the repaint.
            missing = missing || tile.state == State::Idle;
            break;
        }
        if (!tile.caption.isNull()) {
            const QSizeF caption = QSizeF(tile.caption.size()) / tile.caption.devicePixelRatio();
            const int pad = kMediaShadowBlur;
            // The caption image carries a margin on all sides. Shifting it by `pad` puts the text
            // itself, not the margin, at the inset from the edges.
            p.drawImage(QPointF(box.left() + kMediaInset - pad,
                                box.bottom() + 1 - kMediaInset - caption.height() + pad),
                        tile.caption);
        } else if (!tile.name.isEmpty()) {
            missing = true;
        }
        if (_deletable && !_badge.isNull())
            p.drawPixmap(deleteRect(i).topLeft(), _badge);
        if (i == _current && hasFocus()) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(AppColor::primary, 2));
            // Pulled in by 1 so that the line, 2 wide, stays inside the tile and is cleared when
            // that tile alone is repainted.
            p.drawRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), kMediaRadius, kMediaRadius);
        }
    }
    // Tiles painted before their picture was asked for: ask now, outside the paint.
    if (missing)
        _scheduleNearView();
}

void MediaGrid::_paintEmptyTile(QPainter &p, const QRectF &box, bool broken) const
{
    // The painter may be the one of a running `paintEvent`, whose settings must come back
    // unchanged.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor fill = broken ? AppColor::secondary : argb(0x14000000);
    if (broken)
        fill.setAlphaF(0.15f);
    p.setBrush(fill);
    p.drawRoundedRect(box, kMediaRadius, kMediaRadius);
    if (broken) {
        // A quarter of the tile, but no less than 16: a tile of 200 shows a glyph of 50.
        const qreal glyph = std::max<qreal>(16, box.width() / 4);
        paintGlyph(p,
                   QRectF(box.center().x() - glyph / 2, box.center().y() - glyph / 2, glyph, glyph),
                   kMediaBrokenGlyph, AppColor::secondary);
    }
    p.restore();
}

// Called once per tile size, so that scrolling copies a finished image instead of drawing rounded
// shapes for every empty tile.
void MediaGrid::_prepareTiles(int side)
{
    const qreal dpr = devicePixelRatioF();
    for (bool broken : {false, true}) {
        QImage tile(QSize(side, side) * dpr, QImage::Format_ARGB32_Premultiplied);
        tile.setDevicePixelRatio(dpr);
        tile.fill(Qt::transparent);
        QPainter p(&tile);
        _paintEmptyTile(p, QRectF(0, 0, side, side), broken);
        p.end();
        (broken ? _brokenTile : _waitingTile) = std::move(tile);
    }
}

int MediaGrid::_tileAt(const QPoint &pos) const
{
    // Division rounds towards zero, so -5 would otherwise land in the first column.
    if (_tiles.isEmpty() || pos.x() < 0 || pos.y() < 0)
        return -1;
    const int side = tileSize();
    const int col = pos.x() / side;
    // The pixels left over at the right edge belong to no tile.
    if (col >= columns())
        return -1;
    const int index = (pos.y() / side) * columns() + col;
    return index < _tiles.size() ? index : -1;
}

void MediaGrid::mousePressEvent(QMouseEvent *event)
{
    const int index = _tileAt(event->position().toPoint());
    if (index < 0 || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    _setCurrent(index);
    // The signal comes last, after the tile has become current. A receiver may change the items at
    // once, and nothing here reads them afterwards.
    if (_deletable && deleteRect(index).contains(event->position().toPoint()))
        emit deleteRequested(index);
}

void MediaGrid::mouseMoveEvent(QMouseEvent *event)
{
    const int index = _tileAt(event->position().toPoint());
    const bool onBadge =
        _deletable && index >= 0 && deleteRect(index).contains(event->position().toPoint());
    setCursor(onBadge ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

bool MediaGrid::event(QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // The first focus picks a tile, so keyboard users see where they are.
        if (event->type() == QEvent::FocusIn && _current < 0 && !_tiles.isEmpty())
            _current = 0;
        if (_current >= 0 && _current < _tiles.size())
            update(tileRect(_current));
    }
    // The rectangle passed along makes the tip vanish when the mouse leaves the badge or tile, so
    // moving to a neighbour brings up a new one.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = _tileAt(help->pos());
        if (_deletable && index >= 0 && deleteRect(index).contains(help->pos()))
            QToolTip::showText(help->globalPos(), t(u"admin.app.common.xoa"_s, u"Xóa"_s), this,
                               deleteRect(index));
        else if (index >= 0 && !_tiles.at(index).name.isEmpty())
            QToolTip::showText(help->globalPos(), _tiles.at(index).name, this, tileRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void MediaGrid::keyPressEvent(QKeyEvent *event)
{
    if (_tiles.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int cols = columns();
    const int last = int(_tiles.size()) - 1;
    // With no current tile, moves count from the first one.
    const int at = std::max(0, _current);
    switch (event->key()) {
    case Qt::Key_Right:
        _setCurrent(std::min(last, at + 1));
        return;
    case Qt::Key_Left:
        _setCurrent(std::max(0, at - 1));
        return;
    case Qt::Key_Down:
        // Clamped to the last tile, so Down can also reach a short last row: from 7 of 10 tiles in
        // 4 columns it goes to 9. Up stops at the first tile in the same way.
        _setCurrent(std::min(last, at + cols));
        return;
    case Qt::Key_Up:
        _setCurrent(std::max(0, at - cols));
        return;
    case Qt::Key_Home:
        _setCurrent(0);
        return;
    case Qt::Key_End:
        _setCurrent(last);
        return;
    case Qt::Key_Delete:
        // Where deleting is off, the key does nothing but is still taken here.
        if (_deletable && _current >= 0)
            emit deleteRequested(_current);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void MediaGrid::_setCurrent(int index)
{
    if (index < 0 || index >= _tiles.size())
        return;
    const int before = _current;
    _current = index;
    // The frame moves, so both the old and the new tile are painted again.
    if (before >= 0 && before < _tiles.size())
        update(tileRect(before));
    update(tileRect(index));
    setAccessibleDescription(_tiles.at(index).name);
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w); area && area->widget()) {
            // Scroll areas count in coordinates of their content widget, so the tile's centre is
            // mapped there. Margins of half a tile then bring the whole tile into view, and the
            // search ends at the nearest such area.
            const QPoint centre = mapTo(area->widget(), tileRect(index).center());
            area->ensureVisible(centre.x(), centre.y(), tileSize() / 2, tileSize() / 2);
            break;
        }
}
