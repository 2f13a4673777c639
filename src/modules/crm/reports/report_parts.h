#pragma once

// The pieces of the CRM report tabs: the painted bar chart of one or two series, its legend
// entry and the figure card.
//
//   column->addWidget(new CrmReportBars(asList(member(data, "monthly")),
//                                       asDouble(member(data, "max_monthly")), true));

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>

inline constexpr QColor kReportBlue(0x00, 0xA0, 0xFD);
inline constexpr QColor kReportOrange(0xFF, 0x91, 0x4D);
inline constexpr QColor kReportGreen(0x28, 0xA7, 0x45);
inline constexpr QColor kReportRed(0xDC, 0x35, 0x45);
inline constexpr QColor kReportGrey(0x6C, 0x75, 0x7D);

// A bar's height in pixels: value / max × 100 kept within 1 … 100; 1 when the maximum is 0 or
// below (or either is not a number), so nothing is divided by zero.
double crmReportBarHeight(double value, double max);

// The share of a category bar: total / max within 0 … 1; empty when the maximum is 0 or below.
double crmReportShare(double value, double max);

// One column per item, of equal widths, each with its bar group standing on the baseline and
// its `label` under it: one bar of `total`, or bars of `revenue` and `expenses`. 140 high.
class CrmReportBars : public QWidget {
    Q_OBJECT
public:
    CrmReportBars(QList<boost::json::object> items, double max, bool twoSeries = false,
                  QWidget *parent = nullptr);

    qsizetype count() const { return _labels.size(); }
    // The bar heights of item i: one, or two (revenue, expenses).
    QList<double> heights(qsizetype i) const { return _heights.at(i); }
    QString label(qsizetype i) const { return _labels.at(i); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QString> _labels;
    QList<QList<double>> _heights;
    bool _twoSeries;
};

// A 10 × 10 square of `color`, then `text` in grey at size 11.
QWidget *crmReportLegend(const QColor &color, const QString &text);

// A card of `label` in grey over the value as a whole number, bold, in `color`.
QWidget *crmReportMetric(const QString &label, const QColor &color, double value);
