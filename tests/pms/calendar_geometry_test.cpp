// The room calendar's arithmetic: bar rectangles, day width, colours, date ranges (also across
// a daylight-saving change), occupancy bands and the bar menu's entries.

#include "core/base/json_utils.h"
#include "modules/pms/calendar/calendar_bar_menu.h"
#include "modules/pms/calendar/calendar_geometry.h"

#include <QTest>
#include <cstdlib>
#include <ctime>

using namespace Qt::StringLiterals;

// Checks the calendar's pure helper functions without a page or a server. The work is mostly in
// tables: Qt Test runs a slot such as barRect() once for each row that its partner barRect_data()
// adds, and QFETCH reads the row's columns by name and type, so both must match the addColumn
// calls. The expected numbers are written out instead of being computed by the tested helpers, so
// a changed formula fails here. The daylight-saving test stands apart: it has no table and changes
// the process's time zone while it runs.
class CalendarGeometryTest : public QObject {
    Q_OBJECT

private slots:
    // The rows pin one formula. A bar runs from the middle of its first day to the middle of the
    // day after its last night, less 3 pixels. With a day width of 38, column 4 and two nights,
    // left is 4*38+19 = 171 and width is 2*38-3 = 73. Top and height stay at 3 and 28.
    void barRect_data()
    {
        QTest::addColumn<QByteArray>("booking");
        QTest::addColumn<int>("days");
        QTest::addColumn<double>("w");
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("two nights from column 4") << QByteArray(R"({"col_start":4,"col_span":2})")
                                                  << 30 << 38.0 << QRectF(171, 3, 73, 28);
        QTest::newRow("one night, not cut")
            << QByteArray(R"({"col_start":0,"col_span":1})") << 30 << 38.0 << QRectF(19, 3, 35, 28);
        // A cut end runs to the day's edge instead of its middle. With both ends cut the bar
        // covers 30*40 = 1200 pixels, less the 3-pixel gap: 1197.
        QTest::newRow("both ends cut fill the row")
            << QByteArray(R"({"col_start":0,"col_span":30,"is_start_cut":true,"is_end_cut":true})")
            << 30 << 40.0 << QRectF(0, 3, 1197, 28);
        // The left edge moves from 19 to 0 while the right edge stays in the middle of column 2:
        // 2*38+19-3 = 92.
        QTest::newRow("start cut only gains half a day")
            << QByteArray(R"({"col_start":0,"col_span":2,"is_start_cut":true})") << 30 << 38.0
            << QRectF(0, 3, 92, 28);
        // The left edge is 28*38+19 = 1083 and the right edge is the end of the range, 30*38 =
        // 1140, so the width is 1140-1083-3 = 54.
        QTest::newRow("end cut only")
            << QByteArray(R"({"col_start":28,"col_span":2,"is_end_cut":true})") << 30 << 38.0
            << QRectF(1083, 3, 54, 28);
        // The number 1 and the text "true" do not count as cut, so this is a plain one-night bar
        // at 38+19 = 57.
        QTest::newRow("cut flags only as boolean true")
            << QByteArray(R"({"col_start":1,"col_span":1,"is_start_cut":1,"is_end_cut":"true"})")
            << 30 << 38.0 << QRectF(57, 3, 35, 28);
        // Nine nights from column 28 would pass the 30-day range. Two are kept, which gives the
        // same 2*38-3 = 73 as an uncut two-night bar.
        QTest::newRow("span clamped to the range") << QByteArray(R"({"col_start":28,"col_span":9})")
                                                   << 30 << 38.0 << QRectF(1083, 3, 73, 28);
        QTest::newRow("absent fields: column 0, one night")
            << QByteArray("{}") << 30 << 38.0 << QRectF(19, 3, 35, 28);
        // Days of 9 pixels with a cut end leave less than 8 pixels after the gap, so the minimum
        // width applies. The left edge is still 2*9+4.5 = 22.5.
        QTest::newRow("never narrower than 8")
            << QByteArray(R"({"col_start":2,"col_span":0,"is_end_cut":true})") << 30 << 9.0
            << QRectF(22.5, 3, 8, 28);
        // Offsets at the ends of the 64-bit range stay outside the grid without overflowing.
        QTest::newRow("huge start lies past the last column")
            << QByteArray(R"({"col_start":9223372036854775807,"col_span":9223372036854775807})")
            << 30 << 38.0 << QRectF(1159, 3, 35, 28);
        // The start is held at 30 columns before the range: -30*38+19 = -1121. The nights then
        // reach the range's end, 60 columns on: 60*38-3 = 2277.
        QTest::newRow("most negative start lies before the first column")
            << QByteArray(R"({"col_start":-9223372036854775808,"col_span":9223372036854775807})")
            << 30 << 38.0 << QRectF(-1121, 3, 2277, 28);
        // The day count is held at 92 before it limits the span, so the bar is 92*10-3 = 917 wide
        // even for the largest int.
        QTest::newRow("a huge day count is the longest range")
            << QByteArray(
                   R"({"col_start":0,"col_span":9223372036854775807,"is_start_cut":true,"is_end_cut":true})")
            << 2147483647 << 10.0 << QRectF(0, 3, 917, 28);
    }
    void barRect()
    {
        QFETCH(QByteArray, booking);
        QFETCH(int, days);
        QFETCH(double, w);
        QFETCH(QRectF, rect);
        const auto parsed = parseJson(booking);
        // parseJson can yield nothing, so the row's text must have parsed to an object before it
        // is dereferenced below.
        QVERIFY(parsed && parsed->is_object());
        QCOMPARE(calendarBarRect(parsed->get_object(), days, w), rect);
    }

    // The width is what the day columns can share, held between 38 and 400. In the middle row 30
    // columns of 50 take 1500 of the 1650 pixels, which leaves 150 for the rest of the grid.
    void dayWidth_data()
    {
        QTest::addColumn<double>("available");
        QTest::addColumn<int>("days");
        QTest::addColumn<double>("width");
        QTest::newRow("narrow keeps 38") << 800.0 << 30 << 38.0;
        QTest::newRow("fits") << 1650.0 << 30 << 50.0;
        QTest::newRow("wide stops at 400") << 5000.0 << 7 << 400.0;
    }
    void dayWidth()
    {
        QFETCH(double, available);
        QFETCH(int, days);
        QFETCH(double, width);
        QCOMPARE(calendarDayWidth(available, days), width);
    }

    // Accepts three, six or eight hexadecimal digits, in either case and with or without "#" as
    // the rows show. Text of another length or with other letters yields the fallback 0xFF17A2B8,
    // so a bad value still gives an opaque colour.
    void hexColours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRgb>("rgba");
        QTest::newRow("six digits with #") << u"#28A745"_s << QRgb(0xFF28A745);
        QTest::newRow("six digits lower case") << u"28a745"_s << QRgb(0xFF28A745);
        QTest::newRow("amber") << u"#ffc107"_s << QRgb(0xFFFFC107);
        QTest::newRow("eight digits are ARGB") << u"80FF0000"_s << QRgb(0x80FF0000);
        // A short text is expanded, not read as a transparent colour.
        QTest::newRow("three digits doubled") << u"#fff"_s << QRgb(0xFFFFFFFF);
        QTest::newRow("five digits fall back") << u"#12345"_s << QRgb(0xFF17A2B8);
        QTest::newRow("not hexadecimal") << u"teal"_s << QRgb(0xFF17A2B8);
        QTest::newRow("empty") << QString() << QRgb(0xFF17A2B8);
    }
    void hexColours()
    {
        QFETCH(QString, text);
        QFETCH(QRgb, rgba);
        QCOMPARE(calendarHex(text).rgba(), rgba);
    }

    // Calendar dates: a range over the spring change in Europe counts whole days, and moving it
    // by 30 days lands on the same calendar dates whatever the clock does.
    void rangeAcrossDaylightSaving()
    {
        // Kept so the process's own zone can be put back at the end. A null value means the
        // variable was unset, which is restored by removing it, not by setting it empty.
        const QByteArray oldTz = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        // The C library reads TZ again on this call, so the change takes effect for local time
        // conversions from here on.
        tzset();
        const QDate from(2026, 3, 20);
        const QDate to = from.addDays(29);
        QCOMPARE(to, QDate(2026, 4, 18));
        QCOMPARE(calendarDayCount(from, to), 30);
        // Clocks go forward on 29 March 2026, so midnight on the 28th to midnight on the 30th is
        // 47 hours. Dividing elapsed hours by 24 would lose a day; both ends count, so the answer
        // is 3.
        QCOMPARE(calendarDayCount(QDate(2026, 3, 28), QDate(2026, 3, 30)), 3);
        // The autumn counterpart: the night of 25 October makes this span 49 hours, and it still
        // counts as three days.
        QCOMPARE(calendarDayCount(QDate(2026, 10, 24), QDate(2026, 10, 26)), 3);
        QCOMPARE(calendarDayCount(QDate(2025, 3, 7), QDate(2025, 4, 5).addDays(30)), 60);
        // The caption names the year once, after the end date, when both dates share it.
        QCOMPARE(calendarRangeCaption(QDate(2025, 3, 7), QDate(2025, 4, 5)),
                 u"7 Th3 – 5 Th4 2025"_s);
        QCOMPARE(calendarDayCount(QDate(2026, 1, 1), QDate(2026, 4, 2)), 92);
        QCOMPARE(calendarDayCount(QDate(2026, 1, 1), QDate(2026, 4, 3)), 93);
        // Long ranges stop at one more than the limit. The count still reads as too long, without
        // growing into a number that might not fit an int.
        QCOMPARE(calendarDayCount(QDate(-4000, 1, 1), QDate(9999, 12, 31)), kCalendarMaxDays + 1);
        // A reversed range counts as 0 days, not as a negative number.
        QCOMPARE(calendarDayCount(QDate(9999, 12, 31), QDate(-4000, 1, 1)), 0);
        if (oldTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", oldTz);
        tzset();
    }

    // The bands meet at 50 and 80, and both limits belong to amber: 49.9 is green and 80.1 is red.
    // The text keeps one decimal but drops it for a whole number, so 75.0 reads "75%".
    void occupancy_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRgb>("fg");
        QTest::newRow("49.9 green") << 49.9 << u"49.9%"_s << QRgb(0xFF2E7D32);
        QTest::newRow("50 amber") << 50.0 << u"50%"_s << QRgb(0xFFF57F17);
        QTest::newRow("80 amber") << 80.0 << u"80%"_s << QRgb(0xFFF57F17);
        QTest::newRow("80.1 red") << 80.1 << u"80.1%"_s << QRgb(0xFFC62828);
        QTest::newRow("75.0 whole") << 75.0 << u"75%"_s << QRgb(0xFFF57F17);
        QTest::newRow("66.7") << 66.7 << u"66.7%"_s << QRgb(0xFFF57F17);
    }
    void occupancy()
    {
        QFETCH(double, rate);
        QFETCH(QString, text);
        QFETCH(QRgb, fg);
        QCOMPARE(occupancyText(rate), text);
        QCOMPARE(occupancyColors(rate).first.rgba(), fg);
    }

    // The status picks the entries and the two rights then thin them out. Without "manage" a
    // confirmed booking loses check-in, no-show and cancel; without "calendar" it loses the
    // transfer. Completed and no-show bookings offer no transfer even with both rights.
    void menuEntries_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("manage");
        QTest::addColumn<bool>("calendar");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("confirmed")
            << u"Confirmed"_s << true << true
            << QStringList{u"view"_s, u"checkin"_s, u"noshow"_s, u"cancel"_s, u"transfer"_s};
        QTest::newRow("operational")
            << u"Operational"_s << true << true
            << QStringList{u"view"_s, u"checkout"_s, u"cancel"_s, u"transfer"_s};
        QTest::newRow("completed")
            << u"Completed"_s << true << true << QStringList{u"view"_s, u"restore"_s};
        QTest::newRow("no show") << u"No Show"_s << true << true
                                 << QStringList{u"view"_s, u"restore"_s};
        QTest::newRow("without bookings.manage")
            << u"Confirmed"_s << false << true << QStringList{u"view"_s, u"transfer"_s};
        QTest::newRow("without calendar.manage")
            << u"Confirmation Pending"_s << true << false
            << QStringList{u"view"_s, u"checkin"_s, u"noshow"_s, u"cancel"_s};
    }
    void menuEntries()
    {
        QFETCH(QString, status);
        QFETCH(bool, manage);
        QFETCH(bool, calendar);
        QFETCH(QStringList, values);
        QStringList got;
        for (const auto &e : calendarMenuEntries(status, manage, calendar))
            got << e.value;
        // Compares the lists as a whole, so the order of the entries matters as well as their
        // presence.
        QCOMPARE(got, values);
    }
};

// Supplies main(). The moc include below it is needed because the Q_OBJECT class is declared in
// this source file, not in a header.
QTEST_MAIN(CalendarGeometryTest)
#include "calendar_geometry_test.moc"
