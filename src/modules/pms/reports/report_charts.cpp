/*
 * Draws the report charts: horizontal bars, a pie with a legend, and a daily percentage line. Free
 * functions turn figures into geometry, the painter classes draw that geometry, and the widgets
 * add layout, keyboard focus and a text description for screen readers. Pie and daily charts paint
 * inside a child area and keep only the focus frame for themselves, while Bars paints everything
 * in its own paintEvent. Without usable figures a chart shows a short text instead.
 */
#include "modules/pms/reports/report_charts.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

constexpr int kBarsLabelSlot = 130;
constexpr int kBarsTrailSlot = 90;
constexpr int kBarsTrackHeight = 14;
constexpr int kBarsLineHeight = 20;
constexpr int kBarsGap = 3;
constexpr int kPieSide = 190;
constexpr int kDailyHeight = 210;
constexpr QColor kChartGrey = argb(0xFF888888);
constexpr QColor kChartBlue = argb(0xFF1565C0);
constexpr QColor kChartGrid = argb(0xFFE8E8E8);
constexpr QColor kChartTrack = argb(0xFFF1F3F5);

QLabel *chartEmptyText()
{
    auto *label = new QLabel(t(u"admin.app.common.khong_co_du_lieu"_s, u"Không có dữ liệu."_s));
    label->setObjectName(u"chartEmpty"_s);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(colorSheet(AppColor::secondary));
    return label;
}

// A chart without figures still says so to a screen reader and the keyboard.
void chartFocusable(QWidget *w)
{
    w->setFocusPolicy(Qt::TabFocus);
}

// The rectangle is drawn one pixel short on the right and bottom because a one-pixel outline
// reaches past the rectangle it is given and would be clipped. save and restore keep the dotted
// pen from leaking into later drawing.
void paintChartFocus(QWidget *w, QPainter &p)
{
    if (!w->hasFocus())
        return;
    p.save();
    p.setPen(QPen(AppColor::primary, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(w->rect().adjusted(0, 0, -1, -1));
    p.restore();
}

QString chartFigure(double v)
{
    return realText(v);
}

// The figures of the daily line as text: "01/11: 45.0%; 02/11: 62.5%".
QString dailyFigures(const QList<QString> &labels, const QList<double> &values)
{
    QStringList figures;
    // The values decide how many figures there are. A value without a label is written alone, and
    // surplus labels are dropped.
    for (qsizetype i = 0; i < values.size(); ++i)
        figures << (i < labels.size() ? labels.at(i) + u": "_s : QString()) +
                       chartFigure(values.at(i)) + u'%';
    return figures.join(u"; "_s);
}

class PieArea : public QWidget {
public:
    explicit PieArea(PieChartPainter painter) : _painter(std::move(painter))
    {
        setFixedSize(kPieSide, kPieSide);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        _painter.paint(p, QSizeF(size()));
    }

private:
    PieChartPainter _painter;
};

class DailyArea : public QWidget {
public:
    explicit DailyArea(DailyChartPainter painter) : _painter(std::move(painter))
    {
        setFixedHeight(kDailyHeight);
        setMinimumWidth(120);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setObjectName(u"dailyArea"_s);
    }
    // The comparison has to come before the move, since it needs the old painter. The new painter
    // is stored either way, but equal data causes no repaint.
    void setPainter(DailyChartPainter painter)
    {
        const bool again = painter.shouldRepaint(_painter);
        _painter = std::move(painter);
        if (again)
            update();
    }
    // Counts real paint events, which DailyChart::paintCount hands out.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        _painter.paint(p, QSizeF(size()));
    }

private:
    DailyChartPainter _painter;
};

class LegendDot : public QWidget {
public:
    explicit LegendDot(QColor color) : _color(color) { setFixedSize(10, 10); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_color);
        p.drawEllipse(rect());
    }

private:
    QColor _color;
};

} // namespace

const QList<QColor> &piePalette()
{
    static const QList<QColor> palette{argb(0xFF1565C0), argb(0xFF2E7D32), argb(0xFFF57C00),
                                       argb(0xFF7B1FA2), argb(0xFF00838F), argb(0xFFC62828),
                                       argb(0xFF546E7A), argb(0xFFAD1457), argb(0xFF00695C),
                                       argb(0xFF4527A0), argb(0xFFEF6C00), argb(0xFF33691E)};
    return palette;
}

// Negative, infinite and NaN figures count as 0, so one bad figure cannot spoil a sum or a
// maximum.
double chartValue(double v)
{
    return std::isfinite(v) && v > 0 ? v : 0.0;
}

// Scales the value against the greatest one: 30 of 120 in an area 200 wide gives 50. The early
// return avoids dividing by zero when no row has a positive value, and the clamp keeps a bar
// inside its track.
double barWidth(double value, double greatest, double areaWidth)
{
    if (greatest <= 0 || areaWidth <= 0)
        return 0;
    return std::clamp(areaWidth * chartValue(value) / greatest, 0.0, areaWidth);
}

// Wedge angles are radians that grow clockwise, whereas QPainterPath::arcTo takes degrees that
// grow counter-clockwise, hence the changed sign. The top of the circle, -pi/2, becomes 90
// degrees.
double PieWedge::qtStartDegrees() const
{
    return -start * 180.0 / std::numbers::pi;
}

double PieWedge::qtSweepDegrees() const
{
    return -sweep * 180.0 / std::numbers::pi;
}

// Gives one wedge per slice in the same order, so a wedge index also finds the slice's colour.
// Slices without a usable value get a sweep of 0 instead of being left out. Values 1 and 3 sum to
// 4: the first wedge starts at -pi/2 and sweeps pi/2, the second starts at 0 and sweeps 3*pi/2.
QList<PieWedge> pieWedges(const QList<PieSlice> &slices)
{
    double sum = 0;
    for (const PieSlice &s : slices)
        sum += chartValue(s.value);
    QList<PieWedge> out;
    // With nothing to share out, the list stays empty and the division below is never reached.
    if (!(sum > 0))
        return out;
    double angle = -std::numbers::pi / 2;
    for (const PieSlice &s : slices) {
        const double sweep = chartValue(s.value) / sum * 2 * std::numbers::pi;
        out.append({angle, sweep});
        angle += sweep;
    }
    return out;
}

// Places each value in the middle of its own equal slot to the right of the axis, on a scale fixed
// at 0 to 100. With four values and 100 pixels beside the axis, slots are 25 wide and the first
// point lies 12.5 past the axis. A value of 25 lands at three quarters of the plot height, since y
// grows downwards.
QList<QPointF> dailyPoints(const QList<double> &values, QSizeF size)
{
    QList<QPointF> points;
    if (values.isEmpty())
        return points;
    const double h = size.height() - kDailyLabelRow;
    const double slot = (size.width() - kDailyAxisWidth) / double(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        const double v = std::isfinite(values.at(i)) ? std::clamp(values.at(i), 0.0, 100.0) : 0.0;
        points.append({kDailyAxisWidth + double(i) * slot + slot / 2, h - h * v / 100.0});
    }
    // A path needs two points to have a segment, so a single value gets a twin a hundredth of a
    // pixel to the right. The result can therefore be longer than the values.
    if (points.size() == 1)
        points.append({points.first().x() + 0.01, points.first().y()});
    return points;
}

// Picks every fifth index so that the dates do not crowd each other: 12 labels over 12 points give
// 0, 5 and 10. Stopping at the shorter count keeps each index valid in both lists.
QList<int> dailyLabelPositions(qsizetype labelCount, qsizetype pointCount)
{
    QList<int> out;
    const qsizetype end = std::min(labelCount, pointCount);
    for (qsizetype j = 0; j < end; j += 5)
        out.append(int(j));
    return out;
}

PieChartPainter::PieChartPainter(QList<PieSlice> slices, std::function<QColor(int)> colorAt,
                                 bool hole)
    : _slices(std::move(slices)), _colorAt(std::move(colorAt)), _hole(hole)
{
}

// The circle takes the smaller side of the area and is centred, so it stays round in any
// rectangle.
void PieChartPainter::paint(QPainter &painter, QSizeF size) const
{
    const QList<PieWedge> wedges = pieWedges(_slices);
    if (wedges.isEmpty())
        return;
    const QPointF centre(size.width() / 2, size.height() / 2);
    const double r = std::min(size.width(), size.height()) / 2;
    const QRectF circle(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    painter.save();
    painter.setPen(Qt::NoPen);
    for (qsizetype i = 0; i < wedges.size(); ++i) {
        // The index still advances past an empty wedge, so the slices after it keep the colours
        // that the legend shows for them.
        if (wedges.at(i).sweep <= 0)
            continue;
        QPainterPath wedge(centre);
        wedge.arcTo(circle, wedges.at(i).qtStartDegrees(), wedges.at(i).qtSweepDegrees());
        wedge.closeSubpath();
        painter.setBrush(_colorAt ? _colorAt(int(i)) : piePalette().first());
        painter.drawPath(wedge);
    }
    // The ring is a full pie with a white disc of 55% of the radius on top, so it must be painted
    // after the wedges.
    if (_hole) {
        painter.setBrush(Qt::white);
        painter.drawEllipse(centre, 0.55 * r, 0.55 * r);
    }
    painter.restore();
}

// The colour function takes no part, because std::function objects cannot be compared; a change of
// colours alone gives false.
bool PieChartPainter::shouldRepaint(const PieChartPainter &previous) const
{
    return previous._slices != _slices || previous._hole != _hole;
}

DailyChartPainter::DailyChartPainter(QList<QString> labels, QList<double> values)
    : _labels(std::move(labels)), _values(std::move(values))
{
}

// Grid lines and percentages go first, so the filled area and the line lie over them. They are
// drawn even when there are no values.
void DailyChartPainter::paint(QPainter &painter, QSizeF size) const
{
    const double w = size.width();
    const double h = size.height() - kDailyLabelRow;
    painter.save();
    QFont small = kitFont(10);
    painter.setFont(small);
    const QFontMetricsF fm(small);
    for (int p = 0; p <= 100; p += 25) {
        const double y = h - p * h / 100.0;
        // Width 0 gives a cosmetic pen, which stays one pixel wide under any scaling.
        painter.setPen(QPen(kChartGrid, 0));
        painter.drawLine(QPointF(kDailyAxisWidth, y), QPointF(w, y));
        const QString text = QString::number(p) + u'%';
        const double tw = fm.horizontalAdvance(text);
        painter.setPen(kChartGrey);
        painter.drawText(QRectF(kDailyAxisWidth - tw - 4, y - fm.height() / 2, tw, fm.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    const QList<QPointF> points = dailyPoints(_values, size);
    if (!points.isEmpty()) {
        QPainterPath line(points.first());
        for (qsizetype i = 1; i < points.size(); ++i)
            line.lineTo(points.at(i));
        // The area starts as a copy of the line and is then closed along the bottom. The line
        // itself stays open, so its stroke does not run down the sides.
        QPainterPath area = line;
        area.lineTo(points.last().x(), h);
        area.lineTo(points.first().x(), h);
        area.closeSubpath();
        QColor fill = kChartBlue;
        fill.setAlphaF(0.1f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPath(area);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(kChartBlue, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(line);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kChartBlue);
        for (const QPointF &pt : points)
            painter.drawEllipse(pt, 2.0, 2.0);
        painter.setPen(kChartGrey);
        for (int j : dailyLabelPositions(_labels.size(), points.size())) {
            const QString &text = _labels.at(j);
            const double tw = fm.horizontalAdvance(text);
            painter.drawText(QRectF(points.at(j).x() - tw / 2, h + 5, tw, fm.height()),
                             Qt::AlignLeft | Qt::AlignTop, text);
        }
    }
    painter.restore();
}

bool DailyChartPainter::shouldRepaint(const DailyChartPainter &previous) const
{
    return previous._values != _values || previous._labels != _labels;
}

// ---- Bars ----

Bars::Bars(QList<BarRow> rows, QColor color, QWidget *parent)
    : QWidget(parent), _rows(std::move(rows)), _color(color)
{
    setObjectName(u"reportBars"_s);
    // The greatest value must be known before painting, as barRect measures each bar against it.
    for (const BarRow &r : _rows)
        _greatest = std::max(_greatest, chartValue(r.value));
    chartFocusable(this);
    QStringList figures;
    for (const BarRow &r : _rows)
        figures << r.label + u": "_s + r.trailing;
    setAccessibleDescription(figures.join(u"; "_s));
    if (_rows.isEmpty()) {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins({});
        column->addWidget(chartEmptyText());
        setAccessibleDescription(chartEmptyText()->text());
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The height follows from the row count, at 26 pixels a row: three rows need 78. An empty chart
// holds a label in a layout, so the layout's own hint applies.
QSize Bars::sizeHint() const
{
    if (_rows.isEmpty())
        return QWidget::sizeHint();
    return {kBarsLabelSlot + kBarsTrailSlot + 200,
            int(_rows.size()) * (kBarsLineHeight + 2 * kBarsGap)};
}

QSize Bars::minimumSizeHint() const
{
    if (_rows.isEmpty())
        return QWidget::minimumSizeHint();
    return {kBarsLabelSlot + kBarsTrailSlot + 20, sizeHint().height()};
}

// Row 1 starts at 26 + 3 = 29, and centring the 14-pixel track in the 20-pixel line puts it at 32.
// The width is what the label and trailing slots leave, and never below 0 in a narrow widget.
QRectF Bars::trackRect(int i) const
{
    const double top = i * (kBarsLineHeight + 2 * kBarsGap) + kBarsGap;
    const double areaWidth = std::max(0, width() - kBarsLabelSlot - kBarsTrailSlot);
    return {double(kBarsLabelSlot), top + (kBarsLineHeight - kBarsTrackHeight) / 2.0, areaWidth,
            double(kBarsTrackHeight)};
}

QRectF Bars::barRect(int i) const
{
    QRectF track = trackRect(i);
    track.setWidth(barWidth(_rows.at(i).value, _greatest, track.width()));
    return track;
}

void Bars::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintChartFocus(this, p);
    // The focus frame is already drawn at this point, so an empty chart shows keyboard focus too.
    if (_rows.isEmpty())
        return;
    p.setRenderHint(QPainter::Antialiasing);
    const QFont labelFont = kitFont(12.5);
    const QFont trailFont = kitFont(12);
    for (int i = 0; i < int(_rows.size()); ++i) {
        const double top = i * (kBarsLineHeight + 2 * kBarsGap) + kBarsGap;
        const QRectF line(0, top, width(), kBarsLineHeight);
        p.setFont(labelFont);
        p.setPen(AppColor::text);
        // The text is cut with an ellipsis to the same width as its rectangle, which ends 4 pixels
        // before the track so that the two never touch.
        p.drawText(QRectF(0, top, kBarsLabelSlot - 4, kBarsLineHeight),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(labelFont).elidedText(_rows.at(i).label, Qt::ElideRight,
                                                      kBarsLabelSlot - 4));
        p.setPen(Qt::NoPen);
        p.setBrush(kChartTrack);
        p.drawRoundedRect(trackRect(i), 3, 3);
        const QRectF bar = barRect(i);
        if (bar.width() > 0) {
            p.setBrush(_color);
            p.drawRoundedRect(bar, 3, 3);
        }
        p.setFont(trailFont);
        p.setPen(AppColor::text);
        p.drawText(QRectF(line.right() - kBarsTrailSlot, top, kBarsTrailSlot, kBarsLineHeight),
                   Qt::AlignRight | Qt::AlignVCenter, _rows.at(i).trailing);
    }
}

// ---- Pie ----

PieChart::PieChart(QList<PieSlice> slices, QList<QString> trailers, QList<QColor> colors, bool hole,
                   QWidget *parent)
    : QWidget(parent), _colors(std::move(colors))
{
    setObjectName(u"reportPie"_s);
    chartFocusable(this);
    double sum = 0;
    for (const PieSlice &s : slices)
        sum += chartValue(s.value);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2); // room for the focus frame
    column->setSpacing(8);
    // Slices that are all zero, negative or not finite count as empty, matching the case in which
    // pieWedges returns nothing.
    if (slices.isEmpty() || !(sum > 0)) {
        _empty = true;
        QLabel *empty = chartEmptyText();
        setAccessibleDescription(empty->text());
        column->addWidget(empty);
        return;
    }
    // The painter asks this chart for its colours, so wedges and legend dots both go through
    // colorAt and agree.
    auto *area = new PieArea(PieChartPainter(
        slices, [this](int i) { return colorAt(i); }, hole));
    area->setObjectName(u"pieArea"_s);
    column->addWidget(area, 0, Qt::AlignHCenter);
    auto *legend = new QWidget;
    legend->setObjectName(u"pieLegend"_s);
    auto *flow = new FlowLayout(14, 4);
    flow->setContentsMargins({});
    legend->setLayout(flow);
    for (int i = 0; i < int(slices.size()); ++i) {
        // Each slice gets a legend entry, including those too small to draw. A missing trailer
        // leaves the label alone.
        QString text = slices.at(i).label;
        if (i < trailers.size())
            text += u"  "_s + trailers.at(i);
        _legend << text;
        auto *entry = new QWidget;
        auto *row = new QHBoxLayout(entry);
        row->setContentsMargins({});
        row->setSpacing(5);
        row->addWidget(new LegendDot(colorAt(i)));
        auto *label = new QLabel(text);
        label->setTextFormat(Qt::PlainText);
        label->setFont(kitFont(12));
        row->addWidget(label);
        flow->addWidget(entry);
    }
    column->addWidget(legend);
    setAccessibleDescription(_legend.join(u"; "_s));
}

// Colours repeat once the list runs out: with the 12 built-in ones, slice 13 takes the colour at
// index 1. An empty list falls back to the palette, so the remainder never divides by zero.
QColor PieChart::colorAt(int i) const
{
    const QList<QColor> &colors = _colors.isEmpty() ? piePalette() : _colors;
    return colors.at(i % colors.size());
}

QStringList PieChart::legendTexts() const
{
    return _legend;
}

void PieChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintChartFocus(this, p);
}

// ---- Daily ----

DailyChart::DailyChart(QList<QString> labels, QList<double> values, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"dailyChart"_s);
    chartFocusable(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    if (values.isEmpty()) {
        _empty = true;
        QLabel *empty = chartEmptyText();
        setAccessibleDescription(empty->text());
        column->addWidget(empty);
        return;
    }
    // The description is built before the lists are moved into the painter, which may leave them
    // empty.
    setAccessibleDescription(dailyFigures(labels, values));
    _area = new DailyArea(DailyChartPainter(std::move(labels), std::move(values)));
    column->addWidget(_area);
}

void DailyChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintChartFocus(this, p);
}

void DailyChart::setData(QList<QString> labels, QList<double> values)
{
    // As in the constructor, the text is made before the lists are moved away.
    if (_area)
        setAccessibleDescription(dailyFigures(labels, values));
    // _area is only ever given a DailyArea in this code, which is what makes the static cast
    // valid.
    if (auto *area = static_cast<DailyArea *>(_area))
        area->setPainter(DailyChartPainter(std::move(labels), std::move(values)));
}

// A chart that was built without values has no area and reports 0.
int DailyChart::paintCount() const
{
    return _area ? static_cast<DailyArea *>(_area)->paints : 0;
}

} // namespace reports
