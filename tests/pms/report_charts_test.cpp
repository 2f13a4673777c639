/*
 * Checks the pie, daily and bar charts on two levels: geometry functions are compared number by
 * number, while painters and widgets are drawn or shown and then queried. For the pie, slices and
 * a colour function go into a painter, piePixel paints it on a small image, and pieAt picks the
 * point to read. Angles are radians from three o'clock and grow clockwise. A slot ending in _data
 * supplies rows, and Qt Test runs the slot of the same name once for each row.
 */
#include "modules/pms/reports/report_charts.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;
using namespace reports;

namespace {

constexpr double kPi = std::numbers::pi;

// The colour painted at a point of a pie painted on a 190 square.
QColor piePixel(const PieChartPainter &painter, QPointF at)
{
    // The image starts transparent, so an alpha of 0 in a result means that nothing was painted at
    // that point.
    QImage image(190, 190, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is read, so its drawing is complete by
        // then.
        QPainter p(&image);
        painter.paint(p, QSizeF(190, 190));
    }
    // The point is rounded to a whole pixel, so callers choose points well away from edges, where
    // smoothing would blend two colours.
    return image.pixelColor(at.toPoint());
}

// A point at `radius` from the centre of the 190 square, `angle` clockwise from three o'clock.
QPointF pieAt(double angle, double radius)
{
    // Since y grows downwards, a positive angle turns clockwise: pi/2 with radius 60 gives (95,
    // 155), straight below the centre.
    return {95 + radius * std::cos(angle), 95 + radius * std::sin(angle)};
}

QColor paletteAt(int i)
{
    return piePalette().at(i % piePalette().size());
}

} // namespace

class ReportChartsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wedgesRunClockwiseFromTwelve();
    void wedgesPaintWhereTheySweep();
    void pieEdgeCases_data();
    void pieEdgeCases();
    void thirteenthSliceTakesTheFirstColour();
    void legendTrailers();
    void pieRepaintFollowsData();
    void dailyPoints_data();
    void dailyPoints();
    void dailyLabels_data();
    void dailyLabels();
    void dailyChartRepaintsOnlyOnNewData();
    void bars_data();
    void bars();
    void chartsAreReachableAndNamed();
};

void ReportChartsTest::wedgesRunClockwiseFromTwelve()
{
    // The values add up to 4, so the first slice takes a quarter circle from -pi/2 to 0 and the
    // second takes the other three quarters from there.
    const QList<PieWedge> w = pieWedges({{u"a"_s, 1}, {u"b"_s, 3}});
    QCOMPARE(w.size(), 2);
    QCOMPARE(w.at(0).start, -kPi / 2);
    QCOMPARE(w.at(0).sweep, kPi / 2);
    QCOMPARE(w.at(1).start, 0.0);
    QCOMPARE(w.at(1).sweep, 3 * kPi / 2);
    // Twelve o'clock and clockwise are the toolkit's 90 degrees and a negative span.
    QCOMPARE(w.at(0).qtStartDegrees(), 90.0);
    // Qt counts degrees anticlockwise, so both numbers change sign. The second wedge starts at 0
    // degrees and runs to -270, which is twelve o'clock again.
    QCOMPARE(w.at(0).qtSweepDegrees(), -90.0);
    QCOMPARE(w.at(1).qtStartDegrees() + w.at(1).qtSweepDegrees(), -270.0);
}

void ReportChartsTest::wedgesPaintWhereTheySweep()
{
    const PieChartPainter pie({{u"a"_s, 1}, {u"b"_s, 3}}, paletteAt, false);
    // The first quarter runs from twelve to three o'clock, on screen's top right.
    QCOMPARE(piePixel(pie, pieAt(-kPi / 4, 60)), paletteAt(0));
    // Six o'clock and the top left both belong to the second slice. Testing both shows that it
    // runs on through the left side up to twelve.
    QCOMPARE(piePixel(pie, pieAt(kPi / 2, 60)), paletteAt(1));
    QCOMPARE(piePixel(pie, pieAt(-3 * kPi / 4, 60)), paletteAt(1));
    // Outside the circle nothing.
    QCOMPARE(piePixel(pie, QPointF(2, 2)).alpha(), 0);
    // A ring leaves the centre white.
    const PieChartPainter ring({{u"a"_s, 1}, {u"b"_s, 3}}, paletteAt, true);
    // The hole is filled with white, not left transparent, so the ring looks the same on any
    // background. The next point moves out to radius 80 to land in the band.
    QCOMPARE(piePixel(ring, QPointF(95, 95)), QColor(Qt::white));
    QCOMPARE(piePixel(ring, pieAt(-kPi / 4, 80)), paletteAt(0));
}

void ReportChartsTest::pieEdgeCases_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<int>("wedges");
    QTest::newRow("no slices") << QList<double>{} << true << 0;
    QTest::newRow("all zero") << QList<double>{0, 0, 0} << true << 0;
    QTest::newRow("negatives only") << QList<double>{-4, 0} << true << 0;
    // Slices of 0 keep a wedge with no sweep. Dropping them would shift the indexes and give the
    // remaining slice another slice's colour.
    QTest::newRow("single slice") << QList<double>{0, 7, 0} << false << 3;
    QTest::newRow("negative as zero") << QList<double>{-5, 5} << false << 2;
}

void ReportChartsTest::pieEdgeCases()
{
    QFETCH(QList<double>, values);
    QFETCH(bool, empty);
    QFETCH(int, wedges);
    QList<PieSlice> slices;
    // The labels s0, s1 and so on only keep the slices apart; the outcome depends on the values.
    for (double v : values)
        slices.append({u"s"_s + QString::number(slices.size()), v});
    PieChart chart(slices, {}, {}, false);
    QCOMPARE(chart.isEmptyChart(), empty);
    QCOMPARE(bool(chart.findChild<QLabel *>(u"chartEmpty"_s)), empty);
    if (empty) {
        QCOMPARE(chart.findChild<QLabel *>(u"chartEmpty"_s)->text(), u"Không có dữ liệu."_s);
        QVERIFY(chart.legendTexts().isEmpty());
    }
    const QList<PieWedge> w = pieWedges(slices);
    QCOMPARE(int(w.size()), wedges);
    for (const PieWedge &wedge : w)
        QVERIFY(wedge.sweep >= 0);
    if (values == QList<double>{0, 7, 0}) {
        // One slice above 0 closes the whole circle, everywhere in its colour.
        QCOMPARE(w.at(1).sweep, 2 * kPi);
        const PieChartPainter pie(slices, paletteAt, true);
        // The four directions are just past twelve, then three, six and nine o'clock. The 0.1
        // keeps the first point off the seam where the full circle starts and ends.
        for (double a : {-kPi / 2 + 0.1, 0.0, kPi / 2, kPi})
            QCOMPARE(piePixel(pie, pieAt(a, 80)), paletteAt(1));
        QCOMPARE(piePixel(pie, QPointF(95, 95)), QColor(Qt::white));
    }
    // The negative value counts as 0, so its wedge has no sweep and 5 becomes the whole. Counted
    // as -5, it would bring the total to 0.
    if (values == QList<double>{-5, 5})
        QCOMPARE(w.at(0).sweep, 0.0);
}

void ReportChartsTest::thirteenthSliceTakesTheFirstColour()
{
    QList<PieSlice> slices;
    for (int i = 0; i < 13; ++i)
        slices.append({QString::number(i), 1});
    PieChart chart(slices, {}, {}, false);
    QCOMPARE(chart.colorAt(0), QColor(0x15, 0x65, 0xC0));
    QCOMPARE(chart.colorAt(12), QColor(0x15, 0x65, 0xC0));
    QCOMPARE(chart.colorAt(11), QColor(0x33, 0x69, 0x1E));
    PieChart given(slices, {}, {Qt::red, Qt::green}, false);
    // Given colours replace the palette and wrap in the same way: with two of them, index 3 takes
    // 3 % 2 = 1, which is green.
    QCOMPARE(given.colorAt(3), QColor(Qt::green));
}

void ReportChartsTest::legendTrailers()
{
    // There is one trailer for three slices. The slices without one show just their label, with no
    // trailing spaces.
    PieChart chart({{u"Website"_s, 3}, {u"Đại lý"_s, 2}, {u"Trực tiếp"_s, 1}}, {u"3 · 50.0%"_s}, {},
                   false);
    QCOMPARE(chart.legendTexts(),
             (QStringList{u"Website  3 · 50.0%"_s, u"Đại lý"_s, u"Trực tiếp"_s}));
}

void ReportChartsTest::pieRepaintFollowsData()
{
    const QList<PieSlice> slices{{u"a"_s, 1}, {u"b"_s, 2}};
    const PieChartPainter first(slices, paletteAt, false);
    // A different colour function alone asks for no repaint, as callables cannot be compared for
    // equality. The slices and the ring flag decide.
    QVERIFY(!PieChartPainter(
                 slices, [](int) { return QColor(Qt::red); }, false)
                 .shouldRepaint(first));
    QVERIFY(PieChartPainter(slices, paletteAt, true).shouldRepaint(first));
    QVERIFY(PieChartPainter({{u"a"_s, 1}}, paletteAt, false).shouldRepaint(first));
}

void ReportChartsTest::dailyPoints_data()
{
    // Four values split the 400 into columns of 100 with the point in the middle, so the first x
    // is 34 + 50 = 84. Heights run from 100 at the top to 0 at the bottom: 25 lies at 150, while
    // 120 and -5 stop at the edges 0 and 200.
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QList<QPointF>>("points");
    // 434 × 222: a plot 400 wide after the axis column and 200 high above the label row.
    QTest::newRow("clamped") << QList<double>{120, -5, 50, 25}
                             << QList<QPointF>{{84, 0}, {184, 200}, {284, 100}, {384, 150}};
    // A single value sits in the middle of the plot, 34 + 200 = 234. The twin 0.01 to its right
    // gives a line two ends, where one point alone would draw none.
    QTest::newRow("single point and its twin")
        << QList<double>{40} << QList<QPointF>{{234, 120}, {234.01, 120}};
    QTest::newRow("none") << QList<double>{} << QList<QPointF>{};
}

void ReportChartsTest::dailyPoints()
{
    QFETCH(QList<double>, values);
    QFETCH(QList<QPointF>, points);
    // The namespace is needed here because the test slot has the same name and would hide the free
    // function.
    const QList<QPointF> got = reports::dailyPoints(values, QSizeF(434, 222));
    QCOMPARE(got.size(), points.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        // The tolerance is absolute, so it also works for an expected 0, and it is far finer than
        // the 0.01 between a point and its twin.
        QVERIFY2(std::abs(got.at(i).x() - points.at(i).x()) < 1e-9, qPrintable(QString::number(i)));
        QVERIFY2(std::abs(got.at(i).y() - points.at(i).y()) < 1e-9, qPrintable(QString::number(i)));
    }
}

void ReportChartsTest::dailyLabels_data()
{
    QTest::addColumn<int>("labels");
    QTest::addColumn<int>("points");
    QTest::addColumn<QList<int>>("shown");
    // Every fifth position is shown, as long as it is below both the number of labels and the
    // number of points. With 30 labels and 7 points only 0 and 5 remain.
    QTest::newRow("30 and 30") << 30 << 30 << QList<int>{0, 5, 10, 15, 20, 25};
    QTest::newRow("12 labels") << 12 << 30 << QList<int>{0, 5, 10};
    QTest::newRow("labels beyond the values") << 30 << 7 << QList<int>{0, 5};
    QTest::newRow("one point with its twin") << 1 << 2 << QList<int>{0};
    QTest::newRow("no labels") << 0 << 30 << QList<int>{};
}

void ReportChartsTest::dailyLabels()
{
    QFETCH(int, labels);
    QFETCH(int, points);
    QFETCH(QList<int>, shown);
    QCOMPARE(dailyLabelPositions(labels, points), shown);
}

void ReportChartsTest::dailyChartRepaintsOnlyOnNewData()
{
    const QList<QString> labels{u"01/11"_s, u"02/11"_s};
    const QList<double> values{40, 60};
    DailyChart empty({}, {});
    QVERIFY(empty.isEmptyChart());
    QVERIFY(empty.findChild<QLabel *>(u"chartEmpty"_s));
    DailyChart labelsOnly(labels, {});
    QVERIFY(labelsOnly.isEmptyChart());

    DailyChart chart(labels, values);
    chart.resize(400, 210);
    chart.show();
    // A widget gets paint events only once its window is on screen, so the paint count means
    // nothing before this wait.
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QTRY_VERIFY(chart.paintCount() >= 1);
    QWidget *area = chart.findChild<QWidget *>(u"dailyArea"_s);
    QVERIFY(area);
    QCOMPARE(area->height(), 210);
    const int before = chart.paintCount();
    chart.setData(labels, values);
    // Running the pending events gives a repaint the chance to happen. Without this the count
    // would stay the same even if setData had asked for one.
    QCoreApplication::processEvents();
    QCOMPARE(chart.paintCount(), before);
    chart.setData(labels, {40, 70});
    QTRY_VERIFY(chart.paintCount() > before);
    // The values are equal here and only the labels differ, which must be enough for a repaint.
    QVERIFY(DailyChartPainter(labels, values).shouldRepaint(DailyChartPainter({}, values)));
    QVERIFY(!DailyChartPainter(labels, values).shouldRepaint(DailyChartPainter(labels, values)));
}

void ReportChartsTest::bars_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QList<double>>("shares"); // bar width / area width
    QTest::newRow("all zero") << QList<double>{0, 0} << QList<double>{0, 0};
    QTest::newRow("single row") << QList<double>{5} << QList<double>{1};
    QTest::newRow("scaled to the greatest") << QList<double>{10, 5, 0} << QList<double>{1, 0.5, 0};
    QTest::newRow("negative as zero") << QList<double>{-3, 6} << QList<double>{0, 1};
    // With nothing above 0 there is no greatest value to divide by, so the shares must come out as
    // 0 and not as a broken ratio.
    QTest::newRow("all negative") << QList<double>{-3, -6} << QList<double>{0, 0};
}

void ReportChartsTest::bars()
{
    QFETCH(QList<double>, values);
    QFETCH(QList<double>, shares);
    QList<BarRow> rows;
    for (double v : values)
        rows.append({u"Nhóm"_s, QString::number(v), v});
    Bars bars(rows, QColor(0xFF, 0xC1, 0x07));
    bars.resize(520, bars.sizeHint().height());
    // Rows that are all 0 still count as data and keep their tracks, unlike the pie, which shows
    // its empty text for them.
    QVERIFY(!bars.findChild<QLabel *>(u"chartEmpty"_s));
    for (int i = 0; i < int(values.size()); ++i) {
        const QRectF track = bars.trackRect(i);
        QCOMPARE(track.left(), 130.0);
        // 130 on the left and 90 on the right are kept free of the track, leaving 300 of the 520.
        // A share of 0.5 then makes a bar 150 wide.
        QCOMPARE(track.width(), 520.0 - 130 - 90);
        QCOMPARE(track.height(), 14.0);
        QCOMPARE(bars.barRect(i).width(), track.width() * shares.at(i));
    }
    QImage image(bars.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    bars.render(&image);
    const QRectF track = bars.trackRect(0);
    // The sample lies 5 pixels into the first track. The first row's share is either 0 or 1 in
    // each data set, so the point shows plain bar colour or plain track colour.
    const QColor mid = image.pixelColor(QPointF(track.left() + 5, track.center().y()).toPoint());
    QCOMPARE(mid, shares.at(0) > 0 ? QColor(0xFF, 0xC1, 0x07) : QColor(0xF1, 0xF3, 0xF5));

    Bars none({}, Qt::yellow);
    QVERIFY(none.findChild<QLabel *>(u"chartEmpty"_s));
    QCOMPARE(none.greatest(), 0.0);
}

void ReportChartsTest::chartsAreReachableAndNamed()
{
    Bars bars({{u"1–3 ngày"_s, u"12 · 40.0%"_s, 12}}, Qt::yellow);
    PieChart pie({{u"Website"_s, 2}}, {u"2 · 100.0%"_s}, {}, true);
    DailyChart daily({u"01/11"_s}, {45.5});
    // Each chart can be reached with the Tab key, and its description carries the drawn figures as
    // text, so the data does not depend on seeing the picture.
    for (QWidget *w : QList<QWidget *>{&bars, &pie, &daily})
        QVERIFY(w->focusPolicy() & Qt::TabFocus);
    QCOMPARE(bars.accessibleDescription(), u"1–3 ngày: 12 · 40.0%"_s);
    QCOMPARE(pie.accessibleDescription(), u"Website  2 · 100.0%"_s);
    QCOMPARE(daily.accessibleDescription(), u"01/11: 45.5%"_s);
}

// The charts are widgets, which need a QApplication before the first one is built; this macro
// creates it.
QTEST_MAIN(ReportChartsTest)
#include "report_charts_test.moc"
