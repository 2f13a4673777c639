/*
 * Converts between solar dates and Vietnamese lunar dates by computing new moons and the sun's
 * position. Both directions anchor on month 11: they find its first day with month11Start, count
 * months from there, and treat a span of over 365 days to the next month 11 as a 13-month year,
 * whose repeated month leapMonthOffset finds. newMoonDay and sunSector do the astronomy and give
 * whole local days and sectors, so the rest is integer counting. solarFromLunar checks its result
 * by converting it back with lunarFromSolar.
 */
#include "modules/reminder/reminder_lunar.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kLunarZone = 7.0; // Vietnam, UTC+7
constexpr double kSynodicMonth = 29.530588853;
// The Julian day of the new moon of 1900-01-01, the series' month 0.
constexpr double kLunarEpoch = 2415021.076998695;

double lunarSin(double degrees)
{
    return std::sin(degrees * std::numbers::pi / 180.0);
}

// The local day (Julian day number) of the k-th new moon after the epoch.
qint64 newMoonDay(qint64 k)
{
    // Time in Julian centuries from the epoch, about 1236.85 new moons to a century.
    const double T = double(k) / 1236.85;
    const double T2 = T * T;
    const double T3 = T2 * T;
    double jd = 2415020.75933 + 29.53058868 * double(k) + 0.0001178 * T2 - 0.000000155 * T3;
    jd += 0.00033 * lunarSin(166.56 + 132.87 * T - 0.009173 * T2);
    const double M = 359.2242 + 29.10535608 * double(k) - 0.0000333 * T2 - 0.00000347 * T3;
    const double Mpr = 306.0253 + 385.81691806 * double(k) + 0.0107306 * T2 + 0.00001236 * T3;
    const double F = 21.2964 + 390.67050646 * double(k) - 0.0016528 * T2 - 0.00000239 * T3;
    double c = (0.1734 - 0.000393 * T) * lunarSin(M) + 0.0021 * lunarSin(2 * M);
    c += -0.4068 * lunarSin(Mpr) + 0.0161 * lunarSin(2 * Mpr) - 0.0004 * lunarSin(3 * Mpr);
    c += 0.0104 * lunarSin(2 * F) - 0.0051 * lunarSin(M + Mpr) - 0.0074 * lunarSin(M - Mpr);
    c += 0.0004 * lunarSin(2 * F + M) - 0.0004 * lunarSin(2 * F - M) -
         0.0006 * lunarSin(2 * F + Mpr);
    c += 0.0010 * lunarSin(2 * F - Mpr) + 0.0005 * lunarSin(2 * Mpr + M);
    const double deltaT =
        T < -11 ? 0.001 + 0.000839 * T + 0.0002261 * T2 - 0.00000845 * T3 - 0.000000081 * T * T3
                : -0.000278 + 0.000265 * T + 0.000262 * T2;
    // Julian days turn over at noon UT: adding 0.5 moves that to midnight and 7/24 to local
    // midnight. The new moon of 2024-12-30 22:27 UT, about 2460675.44, becomes 2460676.23 and so
    // day 2460676, 31 December. Without the zone it would fall a day early.
    return qint64(std::floor(jd + c - deltaT + 0.5 + kLunarZone / 24.0));
}

// The sun's longitude at the start of the local day, as one of twelve 30° sectors (0 at the
// spring equinox; 9 holds the winter solstice).
int sunSector(qint64 day)
{
    // Centuries from J2000 to local midnight at the start of `day`, which is day - 0.5 - 7/24 in
    // UT.
    const double T = (double(day) - 2451545.5 - kLunarZone / 24.0) / 36525.0;
    const double T2 = T * T;
    const double M = 357.52910 + 35999.05030 * T - 0.0001559 * T2 - 0.00000048 * T * T2;
    const double L0 = 280.46645 + 36000.76983 * T + 0.0003032 * T2;
    double dl = (1.914600 - 0.004817 * T - 0.000014 * T2) * lunarSin(M);
    dl += (0.019993 - 0.000101 * T) * lunarSin(2 * M) + 0.000290 * lunarSin(3 * M);
    double l = (L0 + dl) * std::numbers::pi / 180.0;
    // Brings the angle into 0 to 2π, so that the sector is within 0..11.
    l -= 2 * std::numbers::pi * std::floor(l / (2 * std::numbers::pi));
    return int(std::floor(l / std::numbers::pi * 6));
}

// An estimate from the mean month length; the true new moon can fall on a neighbouring day, so the
// day of month `k` still has to come from newMoonDay.
qint64 lunarMonthIndex(qint64 day)
{
    return qint64(std::floor((double(day) - kLunarEpoch) / kSynodicMonth));
}

// The first day of the lunar month 11 (the one holding the winter solstice) of solar year `y`.
qint64 month11Start(int y)
{
    const qint64 k = lunarMonthIndex(QDate(y, 12, 31).toJulianDay());
    const qint64 start = newMoonDay(k);
    // Sector 9 or more at the month's start means the solstice is already past, so the month
    // before holds it. In 2024 the last new moon is 31 December, which steps back to 1 December.
    return sunSector(start) >= 9 ? newMoonDay(k - 1) : start;
}

// In a 13-month year starting at month 11 `a11`: how many months after it the leap month is.
int leapMonthOffset(qint64 a11)
{
    // `a11` is a true new moon, on either side of the mean one, so this rounds to the nearest
    // month instead of down.
    const qint64 k = qint64(std::floor((double(a11) - kLunarEpoch) / kSynodicMonth + 0.5));
    int i = 1;
    int arc = sunSector(newMoonDay(k + i));
    int last = 0;
    // Two month starts in one sector mean the sun entered no new sector in between: the earlier of
    // the two is the leap month. The limit on `i` ends the search if no such pair turns up.
    do {
        last = arc;
        ++i;
        arc = sunSector(newMoonDay(k + i));
    } while (arc != last && i < 14);
    return i - 1;
}

} // namespace

std::optional<LunarDate> lunarFromSolar(const QDate &date)
{
    if (!date.isValid())
        return std::nullopt;
    const qint64 day = date.toJulianDay();
    const qint64 k = lunarMonthIndex(day);
    // Tries the later month first, because the estimate `k` can be one short.
    qint64 monthStart = newMoonDay(k + 1);
    if (monthStart > day)
        monthStart = newMoonDay(k);
    qint64 a11 = month11Start(date.year());
    qint64 b11 = a11;
    LunarDate out;
    if (a11 >= monthStart) {
        out.year = date.year();
        a11 = month11Start(date.year() - 1);
    } else {
        out.year = date.year() + 1;
        b11 = month11Start(date.year() + 1);
    }
    out.day = int(day - monthStart + 1);
    // Months last 29 or 30 days, so the surplus over 29 a month stays under 29 within a year and
    // the division counts exactly. For 2024-02-10, 59 days after 2023-12-13, it gives 2, month 13,
    // that is month 1.
    const int diff = int(std::floor(double(monthStart - a11) / 29.0));
    out.month = diff + 11;
    if (b11 - a11 > 365) {
        const int leapDiff = leapMonthOffset(a11);
        // From the leap month on, numbers lag the count by one. 2025-07-25 is 8 months after month
        // 11 and the leap offset is 8: 8 + 10 = 18, so leap month 6.
        if (diff >= leapDiff) {
            out.month = diff + 10;
            out.leap = diff == leapDiff;
        }
    }
    if (out.month > 12)
        out.month -= 12;
    // Months 11 and 12 counted from the previous month 11 still belong to the old lunar year:
    // 2024-01-15 has diff 1, month 12, year 2023.
    if (out.month >= 11 && diff < 4)
        out.year -= 1;
    return out;
}

QDate solarFromLunar(const LunarDate &lunar)
{
    if (lunar.month < 1 || lunar.month > 12 || lunar.day < 1 || lunar.day > 30)
        return {};
    qint64 a11 = 0;
    qint64 b11 = 0;
    // Months 1 to 10 are counted from month 11 of the year before, months 11 and 12 from that of
    // their own year.
    if (lunar.month < 11) {
        a11 = month11Start(lunar.year - 1);
        b11 = month11Start(lunar.year);
    } else {
        a11 = month11Start(lunar.year);
        b11 = month11Start(lunar.year + 1);
    }
    const qint64 k = qint64(std::floor(0.5 + (double(a11) - kLunarEpoch) / kSynodicMonth));
    int offset = lunar.month - 11;
    if (offset < 0)
        offset += 12;
    if (b11 - a11 > 365) {
        const int leapOffset = leapMonthOffset(a11);
        int leapMonth = leapOffset - 2;
        if (leapMonth < 0)
            leapMonth += 12;
        if (lunar.leap && lunar.month != leapMonth)
            return {};
        // Skips over the leap month. In 2025, with leap offset 8, month 6 stays at 7, leap month 6
        // moves to 8 and month 7 from 8 to 9.
        if (lunar.leap || offset >= leapOffset)
            offset += 1;
    } else if (lunar.leap) {
        return {};
    }
    const QDate solar = QDate::fromJulianDay(newMoonDay(k + offset) + lunar.day - 1);
    // Day 30 of a 29-day month lands in the next month: no such date.
    return lunarFromSolar(solar) == lunar ? solar : QDate();
}
