#pragma once

// The report's own charts, painted without a chart library: labelled horizontal bars, a pie or
// ring with its legend, and a line of daily percentages over a grid. They fetch nothing; each
// shows "Không có dữ liệu." when it has nothing to draw. Every chart takes keyboard focus and
// carries its figures as its accessible description, so a screen reader reads what is drawn.
//
//   auto *ring = new reports::PieChart(slices, {}, {green, red, amber}, true);
//   ring->setAccessibleName(title);

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <functional>

class QPainter;

namespace reports {

struct BarRow {
    QString label;
    QString trailing;
    double value = 0;
    bool operator==(const BarRow &) const = default;
};

struct PieSlice {
    QString label;
    double value = 0;
    bool operator==(const PieSlice &) const = default;
};

// The default colours of a pie, taken in turn by slice index.
const QList<QColor> &piePalette();

// Negative figures draw as 0.
double chartValue(double v);

// The width of a bar in an area `areaWidth` wide; 0 when the greatest value is 0.
double barWidth(double value, double greatest, double areaWidth);

// One wedge of the pie, in radians clockwise from the positive x axis (on screen).
struct PieWedge {
    double start = 0;
    double sweep = 0;
    // The same in the toolkit's degrees (counter-clockwise from three o'clock).
    double qtStartDegrees() const;
    double qtSweepDegrees() const;
};
// Clockwise from twelve o'clock; empty when the values sum to 0 or less.
QList<PieWedge> pieWedges(const QList<PieSlice> &slices);

// The points of the daily line in an area of `size`, the twin of a single point included.
inline constexpr double kDailyAxisWidth = 34;
inline constexpr double kDailyLabelRow = 22;
QList<QPointF> dailyPoints(const QList<double> &values, QSizeF size);
// The positions whose day label is written.
QList<int> dailyLabelPositions(qsizetype labelCount, qsizetype pointCount);

class PieChartPainter {
public:
    PieChartPainter(QList<PieSlice> slices, std::function<QColor(int)> colorAt, bool hole);
    void paint(QPainter &painter, QSizeF size) const;
    bool shouldRepaint(const PieChartPainter &previous) const;

private:
    QList<PieSlice> _slices;
    std::function<QColor(int)> _colorAt;
    bool _hole;
};

class DailyChartPainter {
public:
    DailyChartPainter(QList<QString> labels, QList<double> values);
    void paint(QPainter &painter, QSizeF size) const;
    bool shouldRepaint(const DailyChartPainter &previous) const;

private:
    QList<QString> _labels;
    QList<double> _values;
};

class Bars : public QWidget {
    Q_OBJECT
public:
    Bars(QList<BarRow> rows, QColor color, QWidget *parent = nullptr);
    const QList<BarRow> &rows() const { return _rows; }
    double greatest() const { return _greatest; }
    // The bar area of row `i` and the bar in it, in this widget's coordinates.
    QRectF trackRect(int i) const;
    QRectF barRect(int i) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<BarRow> _rows;
    QColor _color;
    double _greatest = 0;
};

class PieChart : public QWidget {
    Q_OBJECT
public:
    PieChart(QList<PieSlice> slices, QList<QString> trailers, QList<QColor> colors, bool hole,
             QWidget *parent = nullptr);
    QColor colorAt(int i) const;
    // The legend entries' texts in order; empty when the chart shows its empty text.
    QStringList legendTexts() const;
    bool isEmptyChart() const { return _empty; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QColor> _colors;
    QStringList _legend;
    bool _empty = false;
};

class DailyChart : public QWidget {
    Q_OBJECT
public:
    DailyChart(QList<QString> labels, QList<double> values, QWidget *parent = nullptr);
    bool isEmptyChart() const { return _empty; }
    // Hands the chart new data; it repaints only when the data differ.
    void setData(QList<QString> labels, QList<double> values);
    int paintCount() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *_area = nullptr;
    bool _empty = false;
};

} // namespace reports
