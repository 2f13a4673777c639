/*
 * Measures and paints small rounded labels, either straight onto a caller's painter or as a
 * widget. WebBadge keeps its text in QLabel but replaces the label's size hint and drawing with
 * badgeSize and paintBadge, so both uses look alike. Measuring and painting share badgeFont and
 * the padding constants; changing one side alone would elide or clip text.
 */
#include "core/kit/web_badge.h"

#include "core/kit/app_theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtMath>

namespace {

constexpr int kPadX = 8;
constexpr int kPadY = 3;

QFont badgeFont()
{
    return kitFont(12, QFont::DemiBold);
}

} // namespace

QSize badgeSize(const QString &text)
{
    // Rounded up: paintBadge elides against the exact advance.
    const QFontMetricsF fm(badgeFont());
    // A text 30.2 pixels wide gives 31 + 2 * 8 = 47.
    return {qCeil(fm.horizontalAdvance(text)) + 2 * kPadX, qCeil(fm.height()) + 2 * kPadY};
}

void paintBadge(QPainter &painter, const QRect &rect, const QString &text, const BadgeStyle &style)
{
    const QFontMetrics fm(badgeFont());
    // A rect narrower than both paddings would give a negative width, hence the floor at 0.
    const QString shown = fm.elidedText(text, Qt::ElideRight, qMax(0, rect.width() - 2 * kPadX));
    // The box shrinks to its text and is capped by the rect's width only, not by its height.
    const QSize size(qMin(rect.width(), fm.horizontalAdvance(shown) + 2 * kPadX),
                     fm.height() + 2 * kPadY);
    // Inset by half a pixel so the one-pixel outline falls on whole pixels instead of blurring
    // over two.
    const QRectF box = QRectF(rect.topLeft(), size).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(style.bordered ? QPen(AppColor::border, 1) : QPen(Qt::NoPen));
    painter.setBrush(style.color);
    painter.drawRoundedRect(box, 4, 4);
    painter.setFont(badgeFont());
    painter.setPen(style.textColor);
    painter.drawText(QRect(rect.topLeft(), size), Qt::AlignCenter, shown);
    painter.restore();
}

WebBadge::WebBadge(const QString &text, QColor color, QColor textColor, bool bordered,
                   QWidget *parent)
    : QLabel(parent), _style{color, textColor, bordered}
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize WebBadge::sizeHint() const
{
    return badgeSize(text());
}

QSize WebBadge::minimumSizeHint() const
{
    return sizeHint();
}

void WebBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintBadge(p, rect(), text(), _style);
}
