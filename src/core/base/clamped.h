#pragma once

// Page arithmetic on whole numbers from the server: a sum that would leave the 64-bit range
// stops at its end instead of overflowing, so an absurd count shows as a huge number rather
// than as undefined behaviour.
//
//   QString::number(clampedSum({adults, children, infants}));
//   total = clampedAdd(total, count);

#include <QtGlobal>
#include <initializer_list>
#include <optional>

namespace boost::json {
class value;
}

qint64 clampedAdd(qint64 a, qint64 b);
qint64 clampedSum(std::initializer_list<qint64> terms);

// A whole number carried as a double, held within qint64's range (an infinity goes to its
// end). NaN is for the caller to read before.
qint64 clampedWhole(double whole);

// A real rounded to the nearest whole number, halves away from zero (-2.5 is -3), held within
// qint64's range; 0 for a value that is not finite.
qint64 roundedWhole(double value);

// A JSON number as a whole number held within qint64's range: a real cut towards zero, a value
// past the range at its end. None for NaN and for anything that is not a number, null too.
std::optional<qint64> wholeNumber(const boost::json::value &v);

// The most pages a pager offers.
inline constexpr qint64 kMaxPageCount = 999999;

// The total divided by the page size, rounded up, held within 1 and kMaxPageCount; 1 when the
// page size is not above 0.
qint64 pageCountOf(qint64 total, qint64 perPage);
