/*
 * Keeps numbers inside qint64 by stopping at the ends of its range. Sums go through clampedAdd one
 * term at a time; doubles are made whole first and then pass clampedWhole, which tests the range
 * before it casts.
 */
#include "core/base/clamped.h"

#include <algorithm>
#include <boost/json/value.hpp>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 kHighest = std::numeric_limits<qint64>::max();
constexpr qint64 kLowest = std::numeric_limits<qint64>::min();

} // namespace

qint64 clampedAdd(qint64 a, qint64 b)
{
    qint64 out = 0;
    if (!__builtin_add_overflow(a, b, &out))
        return out;
    // Only two terms of the same sign can overflow, so the sign of b tells which end was passed.
    return b > 0 ? kHighest : kLowest;
}

qint64 clampedSum(std::initializer_list<qint64> terms)
{
    qint64 out = 0;
    // Each step is clamped, so order can matter: the highest value, 1, -1 ends one below the
    // highest.
    for (const qint64 t : terms)
        out = clampedAdd(out, t);
    return out;
}

qint64 clampedWhole(double whole)
{
    // 2^63 is the first double past qint64's end; every double below it converts exactly.
    if (whole >= 9223372036854775808.0)
        return kHighest;
    if (whole <= -9223372036854775808.0)
        return kLowest;
    return qint64(whole);
}

qint64 roundedWhole(double value)
{
    if (!std::isfinite(value))
        return 0;
    return clampedWhole(std::round(value));
}

std::optional<qint64> wholeNumber(const boost::json::value &v)
{
    if (v.is_int64())
        return v.get_int64();
    // Compared while still unsigned; casting first would turn a value above kHighest negative.
    if (v.is_uint64())
        return qint64(std::min<std::uint64_t>(v.get_uint64(), std::uint64_t(kHighest)));
    if (v.is_double()) {
        const double d = std::trunc(v.get_double());
        if (std::isnan(d))
            return std::nullopt;
        return clampedWhole(d);
    }
    return std::nullopt;
}

qint64 pageCountOf(qint64 total, qint64 perPage)
{
    // The rounded-up quotient, without a sum that could overflow.
    if (perPage <= 0 || total <= 0)
        return 1;
    // 41 items at 20 a page give 2 + 1 = 3 pages, 40 give 2.
    const qint64 count = total / perPage + (total % perPage != 0 ? 1 : 0);
    return std::clamp<qint64>(count, 1, kMaxPageCount);
}
