/*
 * Adds 64-bit integers, holding each step at the range's ends; a sum is folded from left to right.
 */
#include "core/clamped.h"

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
    // Only two terms of the same sign can overflow, so the sign of `b` tells which end was passed.
    return b > 0 ? kHighest : kLowest;
}

qint64 clampedSum(std::initializer_list<qint64> terms)
{
    qint64 out = 0;
    for (const qint64 t : terms)
        out = clampedAdd(out, t);
    return out;
}
