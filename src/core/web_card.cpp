/*
 * Draws a white rounded card around one child, with a coloured strip on top, a faint shadow below
 * and an optional title row. The constructor reserves by margins and spacing just the pixels that
 * painting fills later, so a change to one needs the same change to the other.
 */
#include "core/web_card.h"

#include "core/icons.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kAccent = 3;
constexpr int kShadow = 2;

QWidget *makeTitleRow(const WebCardOptions &o, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("webCardTitleRow"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(16, 12, 16, 12);
    h->setSpacing(0);
    if (o.icon) {
        auto *icon = new QLabel(row);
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
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, kAccent, 0, kShadow);
    v->setSpacing(0);
    if (!options.title.isEmpty()) {
        _titleRow = makeTitleRow(options, this);
        v->addWidget(_titleRow);
        v->addSpacing(1); // the line under the title row
    } else {
        // Only a title row would give these widgets a parent; without one they are deleted here
        // instead of leaking.
        qDeleteAll(options.actions);
    }
    auto *body = new QVBoxLayout;
    body->setContentsMargins(options.padding);
    body->setSpacing(0);
    if (child)
        body->addWidget(child);
    v->addLayout(body, 1);
}

void WebCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Leaves the bottom margin to the shadow: a widget 100 pixels high gets a white box of 98.
    const QRectF box = QRectF(rect()).adjusted(0, 0, 0, -kShadow);
    QPainterPath shape;
    shape.addRoundedRect(box, 4, 4);
    // A faint shadow one pixel down, softened by one pixel.
    p.fillPath(shape.translated(0, 1.5), argb(0x10000000));
    p.fillPath(shape.translated(0, 1), argb(0x20000000));
    p.fillPath(shape, Qt::white);
    p.save();
    // The clip gives the strip the card's rounded upper corners.
    p.setClipPath(shape);
    p.fillRect(QRectF(box.left(), box.top(), box.width(), kAccent), _accent);
    p.restore();
    if (_titleRow) {
        // bottom() is the last pixel row inside the title row: one at y 3 and 45 high ends at 47,
        // so the line falls on 48, the reserved pixel.
        const int y = _titleRow->geometry().bottom() + 1;
        p.fillRect(QRect(0, y, width(), 1), AppColor::border);
    }
}
