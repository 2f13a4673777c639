/*
 * Supplies the building blocks of the report tabs: the scaling of a value against a maximum, a
 * painted bar chart, a legend entry and a figure card. The chart turns its items into labels and
 * pixel heights once, in the constructor, and painting works from those two lists alone. The
 * factory functions return widgets without a parent, which the caller puts in a layout.
 */
#include "modules/crm/reports/report_parts.h"

#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_card.h"
#include "modules/crm/records/crm_figures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
constexpr int kReportChartHeight = 140;
constexpr int kReportLabelGap = 4;
} // namespace

double crmReportBarHeight(double value, double max)
{
    // Written as !(max > 0) so that a NaN maximum is caught too; max <= 0 would be false for NaN
    // and let it through.
    if (!(max > 0) || !std::isfinite(max) || !std::isfinite(value))
        return 1;
    // With a maximum of 200, 50 gives 25 and 300 is held at 100. Zero and negative values give 1,
    // so a bar stays visible as a thin line.
    return std::clamp(value / max * 100.0, 1.0, 100.0);
}

double crmReportShare(double value, double max)
{
    if (!(max > 0) || !std::isfinite(max) || !std::isfinite(value))
        return 0;
    // With a maximum of 200, 50 gives 0.25 and 300 gives 1. Unlike the bar height, the lower end
    // is 0, so an empty share draws nothing.
    return std::clamp(value / max, 0.0, 1.0);
}

CrmReportBars::CrmReportBars(QList<json::object> items, double max, bool twoSeries, QWidget *parent)
    : QWidget(parent), _twoSeries(twoSeries)
{
    setObjectName(u"reportBars"_s);
    setFixedHeight(kReportChartHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Each pass appends one label and one height list, which keeps the two lists the same length;
    // painting and the accessors use one index for both.
    for (const json::object &item : items) {
        _labels << asStr(member(item, "label"));
        if (twoSeries)
            _heights << QList<double>{crmReportBarHeight(asDouble(member(item, "revenue")), max),
                                      crmReportBarHeight(asDouble(member(item, "expenses")), max)};
        else
            _heights << QList<double>{crmReportBarHeight(asDouble(member(item, "total")), max)};
    }
    setAccessibleName(_labels.join(u", "_s));
}

QSize CrmReportBars::sizeHint() const
{
    // Asks for 40 pixels a column but at least 200: 3 items give 200, 12 give 480.
    return {std::max<int>(200, int(_labels.size()) * 40), kReportChartHeight};
}

QSize CrmReportBars::minimumSizeHint() const
{
    // A minimum width of 0 lets a layout squeeze the chart below its hint; the labels are then
    // elided.
    return {0, kReportChartHeight};
}

void CrmReportBars::paintEvent(QPaintEvent *)
{
    // Leaving here also keeps the column width below from being divided by a count of zero.
    if (_labels.isEmpty())
        return;
    QPainter p(this);
    const QFont small = kitFont(10);
    const QFontMetrics fm(small);
    p.setFont(small);
    const double columnWidth = double(width()) / double(_labels.size());
    const int labelTop = height() - fm.height();
    // Bars grow upwards from this line. With a font height of 14, the labels start at 126 and the
    // baseline is 122, so the tallest bar of 100 pixels still fits, with its top at 22.
    const double baseline = labelTop - kReportLabelGap;
    for (qsizetype i = 0; i < _labels.size(); ++i) {
        const double left = columnWidth * double(i);
        const double centre = left + columnWidth / 2;
        const QList<double> &h = _heights.at(i);
        if (_twoSeries) {
            // The pair spans centre - 11 to centre + 11: two bars of 10 with a gap of 2 between
            // them.
            p.fillRect(QRectF(centre - 11, baseline - h.at(0), 10, h.at(0)), kReportBlue);
            p.fillRect(QRectF(centre + 1, baseline - h.at(1), 10, h.at(1)), kReportOrange);
        } else {
            p.fillRect(QRectF(centre - 9, baseline - h.at(0), 18, h.at(0)), kReportBlue);
        }
        p.setPen(kReportGrey);
        const QRect labelRect(int(left), labelTop, int(columnWidth), fm.height());
        p.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop,
                   fm.elidedText(_labels.at(i), Qt::ElideRight, labelRect.width()));
    }
}

QWidget *crmReportLegend(const QColor &color, const QString &text)
{
    auto *entry = new QWidget;
    entry->setObjectName(u"reportLegend"_s);
    auto *line = new QHBoxLayout(entry);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    auto *square = new QWidget;
    square->setFixedSize(10, 10);
    // A plain QWidget paints no background of its own; with this set, it is filled from the
    // palette's Window colour given below.
    square->setAutoFillBackground(true);
    QPalette p = square->palette();
    p.setColor(QPalette::Window, color);
    square->setPalette(p);
    line->addWidget(square);
    line->addWidget(
        kitLabel(text, 11, kReportGrey, QFont::Normal, {.name = u"reportLegendText"_s}));
    return entry;
}

QWidget *crmReportMetric(const QString &label, const QColor &color, double value)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(kitLabel(label, 12, kReportGrey, QFont::Normal, {.name = u"metricLabel"_s}));
    QLabel *figure =
        kitLabel(crmRoundedText(value), 16, color, QFont::Bold, {.name = u"metricValue"_s});
    // The label is kept in a variable so that the accessible name can repeat exactly the text
    // shown.
    column->addWidget(figure);
    auto *card = new WebCard(body, {.accent = AppColor::border});
    card->setObjectName(u"reportMetric"_s);
    card->setAccessibleName(label + u": "_s + figure->text());
    return card;
}
