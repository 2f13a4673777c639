/*
 * Paints one menu row by hand from values copied out of the node at construction. Selection and
 * expansion are fixed for the life of the row, so a change needs a new row; only hover and focus
 * alter its look. Clicks are left to QAbstractButton.
 */
#include "shell/sidebar_row.h"

#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/menu.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

// Also colours the arrow, and the icon and label of every row that is not selected.
const QColor idle = argb(0xFFC2C7D0);
const QColor selectedBackground = argb(0x1AFFFFFF);
const QColor hoverBackground = argb(0x0DFFFFFF);

} // namespace

SidebarRow::SidebarRow(const MenuNode &node, int depth, SidebarRowState state, QWidget *parent)
    : QAbstractButton(parent), _icon(node.icon()), _depth(depth), _group(node.isGroup()),
      _state(state)
{
    setText(node.label);
    setToolTip(node.label);
    setAccessibleName(node.label);
    setCheckable(false);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(kitFont(14.5));
}

QSize SidebarRow::sizeHint() const
{
    // The height includes the margin above and below: 42 + 2 * 1 = 44.
    return {200, kHeight + 2 * kMarginY};
}

QSize SidebarRow::minimumSizeHint() const
{
    return {2 * kMarginX + 60, kHeight + 2 * kMarginY};
}

void SidebarRow::enterEvent(QEnterEvent *event)
{
    _hovered = true;
    // Hover is read only while painting, so each change must ask for a repaint.
    update();
    QAbstractButton::enterEvent(event);
}

void SidebarRow::leaveEvent(QEvent *event)
{
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SidebarRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(kMarginX, kMarginY, -kMarginX, -kMarginY);
    // Keyboard focus gets the same background as hover; selection takes precedence over both.
    if (_state.selected || _hovered || hasFocus()) {
        QPainterPath shape;
        shape.addRoundedRect(box, 4, 4);
        p.fillPath(shape, _state.selected ? selectedBackground : hoverBackground);
    }
    const QColor fg = _state.selected ? QColor(Qt::white) : idle;

    // Each level moves the content 16 pixels right. At depth 1 the box starts at 8, so x is 8 + 12
    // + 16 = 36, the icon starts at 39 and the label at 68.
    qreal x = box.left() + 12 + 16 * _depth;
    const qreal right = box.right() - 12;
    const qreal midY = box.center().y();
    paintGlyph(p, QRectF(x + 3, midY - 8, 16, 16), _icon, fg);
    x += 22 + 10;

    qreal labelRight = right;
    if (_group) {
        const QRectF arrow(right - 18, midY - 9, 18, 18);
        paintGlyph(p, arrow.adjusted(3, 3, -3, -3),
                   _state.expanded ? Glyph::chevronDown : Glyph::chevronLeft, idle);
        // The label ends 6 pixels before the arrow. In a group row 250 wide, the arrow spans 212
        // to 230 and the label stops at 206.
        labelRight = arrow.left() - 6;
    }
    // A deep or narrow row may have no width left for text; it then shows just the icon and, on a
    // group, the arrow.
    if (labelRight > x) {
        p.setFont(font());
        p.setPen(fg);
        const QRectF labelBox(x, box.top(), labelRight - x, box.height());
        // Long labels are cut with an ellipsis; the tooltip still carries the full text.
        const QString shown =
            p.fontMetrics().elidedText(text(), Qt::ElideRight, int(labelBox.width()));
        p.drawText(labelBox, Qt::AlignVCenter | Qt::AlignLeft, shown);
    }
}
