/*
 * Checks the conversion between solar and lunar dates in both directions: on known dates, on lunar
 * dates that must be refused, and on each day of twenty years. The table-driven tests take their
 * rows from the function of the same name ending in _data, which Qt Test runs first. The last test
 * needs no table, because it checks the two conversions against each other and against the day
 * before.
 */
#include "modules/reminder/reminder_lunar.h"

#include <QTest>

class ReminderLunarTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void knownDates_data();
    void knownDates();
    void datesThatDoNotExist_data();
    void datesThatDoNotExist();
    void everyDayOfTwoDecadesRoundTrips();
};

void ReminderLunarTest::knownDates_data()
{
    QTest::addColumn<QDate>("solar");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("leap");
    // Tết of several years; 1985 and 2007 differ from the calendar reckoned at UTC+8.
    QTest::newRow("Tết 1985") << QDate(1985, 1, 21) << 1 << 1 << 1985 << false;
    QTest::newRow("Tết 2007") << QDate(2007, 2, 17) << 1 << 1 << 2007 << false;
    QTest::newRow("Tết 2020") << QDate(2020, 1, 25) << 1 << 1 << 2020 << false;
    QTest::newRow("Tết 2021") << QDate(2021, 2, 12) << 1 << 1 << 2021 << false;
    QTest::newRow("Tết 2022") << QDate(2022, 2, 1) << 1 << 1 << 2022 << false;
    QTest::newRow("Tết 2023") << QDate(2023, 1, 22) << 1 << 1 << 2023 << false;
    QTest::newRow("Tết 2024") << QDate(2024, 2, 10) << 1 << 1 << 2024 << false;
    QTest::newRow("Tết 2025") << QDate(2025, 1, 29) << 1 << 1 << 2025 << false;
    QTest::newRow("Tết 2026") << QDate(2026, 2, 17) << 1 << 1 << 2026 << false;
    QTest::newRow("Giỗ Tổ 2024") << QDate(2024, 4, 18) << 10 << 3 << 2024 << false;
    QTest::newRow("Giỗ Tổ 2025") << QDate(2025, 4, 7) << 10 << 3 << 2025 << false;
    QTest::newRow("Trung thu 2024") << QDate(2024, 9, 17) << 15 << 8 << 2024 << false;
    // Month 2 occurs twice in lunar 2023, so day, month and year alone are ambiguous; the flag
    // picks the second occurrence.
    QTest::newRow("leap month 2 of 2023") << QDate(2023, 3, 22) << 1 << 2 << 2023 << true;
    QTest::newRow("leap month 4 of 2020") << QDate(2020, 5, 23) << 1 << 4 << 2020 << true;
    // The lunar year turns at Tết, not in January: this is the day before the Tết 2024 row, so it
    // still belongs to 2023.
    QTest::newRow("month 12 of the year before") << QDate(2024, 2, 9) << 30 << 12 << 2023 << false;
}

void ReminderLunarTest::knownDates()
{
    QFETCH(QDate, solar);
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(bool, leap);
    const LunarDate lunar{day, month, year, leap};
    const std::optional<LunarDate> got = lunarFromSolar(solar);
    // A failed QVERIFY leaves the function, so the lines below never dereference an empty
    // optional.
    QVERIFY(got);
    QCOMPARE(got->day, day);
    QCOMPARE(got->month, month);
    QCOMPARE(got->year, year);
    QCOMPARE(got->leap, leap);
    QCOMPARE(solarFromLunar(lunar), solar);
}

void ReminderLunarTest::datesThatDoNotExist_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("leap");
    // The leap month of 2023 is month 2; asking for a leap month 3 must fail, not fall back to the
    // ordinary month 3.
    QTest::newRow("a leap month the year lacks") << 1 << 3 << 2023 << true;
    QTest::newRow("leap in a 12-month year") << 1 << 5 << 2024 << true;
    QTest::newRow("day 30 of a 29-day month") << 30 << 1 << 2024 << false;
    QTest::newRow("month 13") << 1 << 13 << 2024 << false;
    QTest::newRow("day 0") << 0 << 1 << 2024 << false;
}

void ReminderLunarTest::datesThatDoNotExist()
{
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(bool, leap);
    // Failure is an invalid QDate in this direction, but an empty optional from lunarFromSolar.
    QVERIFY(!solarFromLunar({day, month, year, leap}).isValid());
}

void ReminderLunarTest::everyDayOfTwoDecadesRoundTrips()
{
    QVERIFY(!lunarFromSolar(QDate()));
    // Empty on the first day, so the comparisons with the day before start on the second.
    std::optional<LunarDate> previous;
    for (QDate d(2015, 1, 1); d < QDate(2035, 1, 1); d = d.addDays(1)) {
        const std::optional<LunarDate> lunar = lunarFromSolar(d);
        QVERIFY(lunar);
        // The message names the solar day, which a failure inside the loop would otherwise not
        // show.
        QVERIFY2(lunar->day >= 1 && lunar->day <= 30, qPrintable(d.toString(Qt::ISODate)));
        QCOMPARE(solarFromLunar(*lunar), d);
        // Days count on by one; a new month starts at 1 after day 29 or 30.
        if (previous && lunar->day != 1)
            QCOMPARE(lunar->day, previous->day + 1);
        if (previous && lunar->day == 1)
            QVERIFY(previous->day == 29 || previous->day == 30);
        previous = lunar;
    }
}

QTEST_MAIN(ReminderLunarTest)
#include "reminder_lunar_test.moc"
