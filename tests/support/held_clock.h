#pragma once

// Included by a test that compares what a page shows with today: the console's clock stands
// at the moment the test program started, so the test and the pages it drives read the same
// day even when they run over midnight. A test that needs another moment sets a FixedClock of
// its own over it.

#include "core/base/clock.h"

inline const FixedClock heldClock(QDateTime::currentDateTime());
