// How long a test waits for the state it expects before it gives up. Qt's own five seconds are
// a few slow turns of a busy machine (the suite's shards share the cores with one another, and
// on a build machine with other work), and a shard has failed there with nothing wrong but the
// wait. A wait still ends the moment its state shows, so a passing test takes no longer; only a
// failing one reports later. Every test program sees these in place of Qt's: the test build's
// shared header holds this one after Qt Test's, and the tests without that header include it
// first.
#pragma once

#include <QtTest/QTest>

inline constexpr int kTestTryTimeoutMs = 30000;

#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#undef QTRY_COMPARE_EQ
#undef QTRY_COMPARE_NE
#undef QTRY_COMPARE_LT
#undef QTRY_COMPARE_LE
#undef QTRY_COMPARE_GT
#undef QTRY_COMPARE_GE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, kTestTryTimeoutMs)
#define QTRY_VERIFY2(expr, messageExpression)                                                      \
    QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, kTestTryTimeoutMs)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, kTestTryTimeoutMs)
#define QTRY_COMPARE_EQ(left, right) QTRY_COMPARE_EQ_WITH_TIMEOUT(left, right, kTestTryTimeoutMs)
#define QTRY_COMPARE_NE(left, right) QTRY_COMPARE_NE_WITH_TIMEOUT(left, right, kTestTryTimeoutMs)
#define QTRY_COMPARE_LT(left, right) QTRY_COMPARE_LT_WITH_TIMEOUT(left, right, kTestTryTimeoutMs)
#define QTRY_COMPARE_LE(left, right) QTRY_COMPARE_LE_WITH_TIMEOUT(left, right, kTestTryTimeoutMs)
#define QTRY_COMPARE_GT(left, right) QTRY_COMPARE_GT_WITH_TIMEOUT(left, right, kTestTryTimeoutMs)
#define QTRY_COMPARE_GE(left, right) QTRY_COMPARE_GE_WITH_TIMEOUT(left, right, kTestTryTimeoutMs)
