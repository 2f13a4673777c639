/*
 * Lays out and paints a white card around one child widget. The constructor stacks the optional
 * title row and the padded body, and leaves bare strips for what paintEvent draws itself: the
 * accent on top, the line under the title and the shadow at the bottom. The layout margins and the
 * painting share kAccent and kShadow, so the child never covers those strips.
 */
#include "core/kit/web_card.h"

#include "core/a11y/widget_accessible.h"
#include "core/kit/icons.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kAccent = 3;
constexpr int kShadow = 2;

// The title takes the spare width and wraps, which pushes the actions to the right edge. Adding
// the actions to the layout makes the row their parent, and so their owner.
QWidget *makeTitleRow(const WebCardOptions &o, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("webCardTitleRow"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(16, 12, 16, 12);
    h->setSpacing(0);
    if (o.icon) {
        auto *icon = new QLabel(row);
        // Rendered at the screen's pixel ratio so the icon stays sharp on high-density displays.
        icon->setPixmap(faIcon(o.icon).pixmap(QSize(18, 18), row->devicePixelRatioF()));
        icon->setFixedSize(18, 18);
        h->addWidget(icon);
        h->addSpacing(8);
    }
    auto *title = new QLabel(o.title, row);
    title->setObjectName(QStringLiteral("webCardTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setFont(kitFont(17, QFont::Medium));
    h->addWidget(title, 1);
    for (QWidget *a : o.actions) {
        h->addSpacing(8);
        h->addWidget(a);
    }
    return row;
}

} // namespace

WebCard::WebCard(QWidget *child, WebCardOptions options, QWidget *parent)
    : QWidget(parent), _child(child), _accent(options.accent)
{
    // Its buttons say which card they act on ("Sửa: Tầng 1"), as a row's buttons do.
    if (const QString key = options.title.isEmpty() ? options.name : options.title; !key.isEmpty())
        setAccessibleRowKey(this, key);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, kAccent, 0, kShadow);
    v->setSpacing(0);
    if (!options.title.isEmpty()) {
        _titleRow = makeTitleRow(options, this);
        v->addWidget(_titleRow);
        v->addSpacing(1); // the line under the title row
    } else {
        // No layout will adopt the actions here, so they would leak; callers must not use them
        // afterwards.
        qDeleteAll(options.actions);
    }
    auto *body = new QVBoxLayout;
    body->setContentsMargins(options.padding);
    body->setSpacing(0);
    // A null child is allowed and leaves an empty body.
    if (child)
        body->addWidget(child);
    v->addLayout(body, 1);
}

void WebCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    constexpr double radius = 4;
    const QRectF box = QRectF(rect()).adjusted(0, 0, 0, -kShadow);
    // Up to 8 pixels high the two rounded ends would overlap, so the card is drawn as one shape.
    if (box.height() <= 2 * radius) {
        QPainterPath shape;
        shape.addRoundedRect(box, radius, radius);
        p.fillPath(shape.translated(0, 1.5), argb(0x10000000));
        p.fillPath(shape.translated(0, 1), argb(0x20000000));
        p.fillPath(shape, Qt::white);
        p.fillRect(QRectF(box.left(), box.top(), box.width(), kAccent), _accent);
        return;
    }
    // Only the rounded ends are drawn as shapes: a tall antialiased shape is blended span by
    // span (on worker threads once it is large), while the plain middle is one quick fill.
    const auto end = [&](double top) {
        // A full rounded rectangle 8 pixels high; callers clip it to the 4 pixel half whose
        // corners they need.
        QPainterPath e;
        e.addRoundedRect(QRectF(box.left(), top, box.width(), 2 * radius), radius, radius);
        return e;
    };
    const QPainterPath topEnd = end(box.top());
    const QPainterPath bottomEnd = end(box.bottom() - 2 * radius);
    const auto within = [&p](const QRectF &band, const QPainterPath &path, const QBrush &brush) {
        p.save();
        p.setClipRect(band, Qt::IntersectClip);
        p.fillPath(path, brush);
        p.restore();
    };
    // A faint shadow one pixel down, softened by one pixel; only its lower edge shows.
    const QRectF lower(box.left(), box.bottom() - radius, box.width(), radius + kShadow);
    // The shadow goes first: the white fills that follow cover all but what sticks out below the
    // box.
    within(lower, bottomEnd.translated(0, 1.5), argb(0x10000000));
    within(lower, bottomEnd.translated(0, 1), argb(0x20000000));
    within(QRectF(box.left(), box.top(), box.width(), radius), topEnd, Qt::white);
    within(QRectF(box.left(), box.bottom() - radius, box.width(), radius), bottomEnd, Qt::white);
    p.setRenderHint(QPainter::Antialiasing, false);
    // For a card 100 high the box is 98: the ends cover 0 to 4 and 94 to 98, and this fill covers
    // the 90 between.
    p.fillRect(QRectF(box.left(), box.top() + radius, box.width(), box.height() - 2 * radius),
               Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    // Filling the end's path rather than a plain rectangle keeps the accent inside the rounded
    // corners.
    within(QRectF(box.left(), box.top(), box.width(), kAccent), topEnd, _accent);
    if (_titleRow) {
        // QRect's bottom is its last row of pixels, so one more is the spacing the constructor
        // reserved: a row at 3, 46 high, has its bottom at 48 and the line at 49.
        const int y = _titleRow->geometry().bottom() + 1;
        p.fillRect(QRect(0, y, width(), 1), AppColor::border);
    }
}
