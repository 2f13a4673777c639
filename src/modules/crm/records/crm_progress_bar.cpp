/*
 * Draws a rounded track and paints the fill over it, as wide as the share of the widget. The share
 * and style are fixed at construction, which also derives the size policy and the accessible
 * percentage from them.
 */
#include "modules/crm/records/crm_progress_bar.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

// A NaN or infinite share becomes 0 before the clamp, which would let NaN through; 1.7 becomes 1.
CrmProgressBar::CrmProgressBar(qreal share, CrmProgressBarStyle style, QWidget *parent)
    : QWidget(parent), _share(std::isfinite(share) ? std::clamp<qreal>(share, 0, 1) : 0),
      _style(std::move(style))
{
    setSizePolicy(_style.width > 0 ? QSizePolicy::Fixed : QSizePolicy::Expanding,
                  QSizePolicy::Fixed);
    setFixedHeight(_style.height);
    if (_style.width > 0)
        setFixedWidth(_style.width);
    setAccessibleName(QString::number(qRound(_share * 100)) + QStringLiteral("%"));
}

QSize CrmProgressBar::sizeHint() const
{
    return {_style.width > 0 ? _style.width : 80, _style.height};
}

QSize CrmProgressBar::minimumSizeHint() const
{
    return {_style.width > 0 ? _style.width : 20, _style.height};
}

void CrmProgressBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF all(0, (height() - _style.height) / 2.0, width(), _style.height);
    QPainterPath track;
    track.addRoundedRect(all, _style.radius, _style.radius);
    p.fillPath(track, _style.track);
    if (_share <= 0)
        return;
    // The fill is a plain rectangle; the clip gives it the track's rounded ends.
    p.setClipPath(track);
    p.fillRect(QRectF(all.left(), all.top(), all.width() * _share, all.height()), _style.fill);
}

qreal crmPercentShare(qint64 percent)
{
    return std::clamp<qreal>(qreal(percent) / 100.0, 0, 1);
}
