#pragma once

// The console's one reading of the local date and time. Pages ask it instead of the system
// clock, so that a test can set the moment it runs at.
//
//   const QDate day = localToday();
//   const FixedClock at(QDateTime(QDate(2028, 2, 29), QTime(23, 59)));   // tests only

#include <QDate>
#include <QDateTime>

QDate localToday();
QDateTime localNow();

// While one stands, localToday() and localNow() answer its moment (tests only); when it goes,
// the clock answers as it did before it.
// With a step, every reading moves the moment on by it, so a test can show that a page which
// reads the clock twice around midnight reads two days.
class FixedClock {
public:
    explicit FixedClock(const QDateTime &at, qint64 stepMsecs = 0);
    ~FixedClock();
    FixedClock(const FixedClock &) = delete;
    FixedClock &operator=(const FixedClock &) = delete;

private:
    QDateTime _before;
    qint64 _beforeStep = 0;
};
