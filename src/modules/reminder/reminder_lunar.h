#pragma once

// The Vietnamese lunar calendar (âm lịch), reckoned at UTC+7: a month starts on the day of the
// new moon, month 11 holds the winter solstice, and a year of 13 months repeats the first month
// that holds no major solar term. New moons and the sun's longitude follow the usual
// astronomical series (J. Meeus), good for the years 1800 to 2199.
//
//   std::optional<LunarDate> tet = lunarFromSolar(QDate(2024, 2, 10));   // 1/1/2024
//   QDate gio = solarFromLunar({10, 3, 2025});                           // 2025-04-07

#include <QDate>
#include <optional>

struct LunarDate {
    int day = 0;
    int month = 0;
    int year = 0;
    bool leap = false; // the repeated month of a 13-month year

    bool operator==(const LunarDate &) const = default;
};

// None for an invalid date.
std::optional<LunarDate> lunarFromSolar(const QDate &date);

// An invalid QDate when the lunar date does not exist (a leap month the year lacks, a day past
// the month's end, a month outside 1..12).
QDate solarFromLunar(const LunarDate &lunar);
