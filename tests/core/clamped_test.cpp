/*
 * Checks whole-number arithmetic that stops at the ends of the qint64 range instead of wrapping:
 * sums, doubles turned into whole numbers, JSON numbers and page counts. Each _data() function
 * fills a table, and the function of the same name without the suffix runs once per row. The rows
 * crowd around the limits, where a plain cast or addition would overflow.
 */
#include "core/base/clamped.h"

#include <QTest>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <limits>

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

} // namespace

class ClampedTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sums_data()
    {
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("b");
        QTest::addColumn<qint64>("c");
        QTest::addColumn<qint64>("sum");
        QTest::newRow("ordinary guests") << qint64(2) << qint64(1) << qint64(1) << qint64(4);
        QTest::newRow("negative counts") << qint64(-3) << qint64(5) << qint64(0) << qint64(2);
        QTest::newRow("past the top") << kMax << qint64(1) << qint64(1) << kMax;
        QTest::newRow("two huge counts") << kMax << kMax << qint64(0) << kMax;
        QTest::newRow("past the bottom") << kMin << qint64(-1) << qint64(0) << kMin;
        // Clamping happens after every step, from left to right: kMax + 1 stays at kMax, then -5
        // gives kMax - 5. Summing exactly and clamping once would give kMax - 4, so the order of
        // the terms matters.
        QTest::newRow("back from the top") << kMax << qint64(1) << qint64(-5) << kMax - 5;
    }
    void sums()
    {
        QFETCH(qint64, a);
        QFETCH(qint64, b);
        QFETCH(qint64, c);
        QFETCH(qint64, sum);
        QCOMPARE(clampedSum({a, b, c}), sum);
        // The list form must agree with adding pair by pair, including the rows that hit a limit
        // halfway.
        QCOMPARE(clampedAdd(clampedAdd(a, b), c), sum);
    }

    // Whole numbers that arrive as doubles: an absurd one stops at the end of the range.
    void wholes_data()
    {
        QTest::addColumn<double>("whole");
        QTest::addColumn<qint64>("held");
        QTest::newRow("ordinary") << 42.0 << qint64(42);
        QTest::newRow("negative") << -7.0 << qint64(-7);
        // Doubles just below 2^63 lie 1024 apart, so 2^63 - 1024 is the largest one that still
        // fits and must come through unchanged.
        QTest::newRow("largest exact below the end")
            << 9223372036854774784.0 << qint64(9223372036854774784LL);
        // This is 2^63, one more than kMax. A plain cast of it to qint64 is undefined, so the
        // limit has to be tested before converting.
        QTest::newRow("the end itself") << 9223372036854775808.0 << kMax;
        QTest::newRow("far past the top") << 1e300 << kMax;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << kMax;
        // -2^63 is exactly kMin, so unlike the top end this value fits as it is.
        QTest::newRow("the bottom") << -9223372036854775808.0 << kMin;
        QTest::newRow("far past the bottom") << -1e300 << kMin;
    }
    void wholes()
    {
        QFETCH(double, whole);
        QFETCH(qint64, held);
        QCOMPARE(clampedWhole(whole), held);
    }

    // Reals shown as whole figures: halves away from zero, what is not finite as 0.
    void rounded_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("whole");
        QTest::newRow("half up") << 12.5 << qint64(13);
        QTest::newRow("half down below zero") << -2.5 << qint64(-3);
        QTest::newRow("below the half") << 7.49 << qint64(7);
        QTest::newRow("past the top") << 1e300 << kMax;
        QTest::newRow("past the bottom") << -1e300 << kMin;
        // Infinity becomes 0 here, while clampedWhole() takes it to kMax. Finite values that are
        // too large are still held at the limit, as in the two rows above.
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << qint64(0);
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
    }
    void rounded()
    {
        QFETCH(double, value);
        QFETCH(qint64, whole);
        QCOMPARE(roundedWhole(value), whole);
    }

    // A number of the answer (a page, a total) in any JSON number form; none for the rest.
    void jsonWholes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("read");
        QTest::addColumn<qint64>("whole");
        QTest::newRow("integer") << QByteArray("3") << true << qint64(3);
        QTest::newRow("negative") << QByteArray("-4") << true << qint64(-4);
        // The fraction is dropped, not rounded: 2.9 gives 2 and -2.9 gives -2, where
        // roundedWhole() would go to 3 and -3.
        QTest::newRow("real cut towards zero") << QByteArray("2.9") << true << qint64(2);
        QTest::newRow("negative real cut towards zero") << QByteArray("-2.9") << true << qint64(-2);
        // 2^64 - 1 fits an unsigned 64-bit number but not a qint64, so it is held at kMax rather
        // than wrapping to -1.
        QTest::newRow("unsigned past the top")
            << QByteArray("18446744073709551615") << true << kMax;
        QTest::newRow("real past the top") << QByteArray("1e300") << true << kMax;
        // In the rows that read nothing, the last column is only a filler that the test never
        // compares.
        QTest::newRow("null") << QByteArray("null") << false << qint64(0);
        QTest::newRow("text") << QByteArray("\"3\"") << false << qint64(0);
        QTest::newRow("flag") << QByteArray("true") << false << qint64(0);
    }
    void jsonWholes()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, read);
        QFETCH(qint64, whole);
        // boost::json::parse throws on malformed text, so each row has to be valid JSON, even
        // those that hold no number.
        const std::optional<qint64> got =
            wholeNumber(boost::json::parse(std::string_view(json.constData(), json.size())));
        QCOMPARE(got.has_value(), read);
        if (read)
            QCOMPARE(*got, whole);
    }

    void pageCounts_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("perPage");
        QTest::addColumn<qint64>("pages");
        QTest::newRow("exact") << qint64(40) << qint64(20) << qint64(2);
        // 41 items at 20 a page fill two pages and leave one item over, which makes 3.
        QTest::newRow("rounded up") << qint64(41) << qint64(20) << qint64(3);
        // No items still count as one page, and a page size of 0 or below gives 1 as well, with no
        // division by it.
        QTest::newRow("nothing") << qint64(0) << qint64(20) << qint64(1);
        QTest::newRow("no page size") << qint64(41) << qint64(0) << qint64(1);
        QTest::newRow("negative page size") << qint64(41) << qint64(-5) << qint64(1);
        // One item per page would make kMax pages, so the result stops at kMaxPageCount.
        QTest::newRow("the end of the range") << kMax << qint64(1) << kMaxPageCount;
    }
    void pageCounts()
    {
        QFETCH(qint64, total);
        QFETCH(qint64, perPage);
        QFETCH(qint64, pages);
        QCOMPARE(pageCountOf(total, perPage), pages);
    }
};

QTEST_GUILESS_MAIN(ClampedTest)
#include "clamped_test.moc"
