/*
 * Paints two kinds of bar from a share of the widget's current width. The share is limited once in
 * the constructor and turned into pixels when asked for, so a resize needs no extra work, and
 * barRect() and barWidth() report the same figures the painting uses.
 */
#include "modules/crm/pipeline/pipeline_bars.h"

#include "core/kit/app_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

PipelineFunnelBar::PipelineFunnelBar(QString text, QColor color, double fraction, QWidget *parent)
    : QWidget(parent), _text(std::move(text)), _color(color),
      _fraction(std::clamp(fraction, 0.0, 1.0))
{
    setFont(kitFont(13, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(_text);
}

QRect PipelineFunnelBar::barRect() const
{
    // Rounded to whole pixels: a widget 200 wide with a fraction of 0.85 gets a box of 170.
    return QRect(0, 0, int(std::lround(width() * _fraction)), height());
}

QSize PipelineFunnelBar::sizeHint() const
{
    return QSize(200, fontMetrics().height() + 16);
}

QSize PipelineFunnelBar::minimumSizeHint() const
{
    return QSize(40, fontMetrics().height() + 16);
}

void PipelineFunnelBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect box = barRect();
    p.setPen(Qt::NoPen);
    p.setBrush(_color);
    p.drawRoundedRect(box, 6, 6);
    p.setPen(Qt::white);
    // The 8 is the two side insets of 4; a box narrower than that gets a text width of 0, not a
    // negative one.
    p.drawText(box.adjusted(4, 0, -4, 0), Qt::AlignCenter,
               fontMetrics().elidedText(_text, Qt::ElideRight, std::max(0, box.width() - 8)));
}

// A fraction that is not finite counts as 0, so infinity draws an empty track, not a full one.
PipelineTrack::PipelineTrack(double fraction, QColor barColor, QColor trackColor, int height,
                             QWidget *parent)
    : QWidget(parent), _fraction(std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0),
      _bar(barColor), _track(trackColor)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int PipelineTrack::barWidth() const
{
    return int(std::lround(width() * _fraction));
}

void PipelineTrack::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Half the height caps the radius: a track 4 high gets 2, one 10 high gets 3.
    const qreal radius = height() / 2.0 < 3 ? height() / 2.0 : 3;
    p.setBrush(_track);
    p.drawRoundedRect(rect(), radius, radius);
    if (barWidth() > 0) {
        p.setBrush(_bar);
        p.drawRoundedRect(QRect(0, 0, barWidth(), height()), radius, radius);
    }
}
