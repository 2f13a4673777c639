#include "core/base/clock.h"

namespace {

struct Fixed {
    QDateTime at;
    qint64 step = 0;
};

// A function's own static, so a fixed clock set by a test's static object never meets it
// unconstructed.
Fixed &fixed()
{
    static Fixed f;
    return f;
}

} // namespace

QDateTime localNow()
{
    Fixed &f = fixed();
    if (!f.at.isValid())
        return QDateTime::currentDateTime();
    const QDateTime now = f.at;
    f.at = f.at.addMSecs(f.step);
    return now;
}

QDate localToday()
{
    return localNow().date();
}

FixedClock::FixedClock(const QDateTime &at, qint64 stepMsecs)
    : _before(fixed().at), _beforeStep(fixed().step)
{
    fixed() = {at, stepMsecs};
}

FixedClock::~FixedClock()
{
    fixed() = {_before, _beforeStep};
}
