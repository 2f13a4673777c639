#include "core/clamped.h"

#include <QTest>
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
        QTest::newRow("back from the top") << kMax << qint64(1) << qint64(-5) << kMax - 5;
    }
    void sums()
    {
        QFETCH(qint64, a);
        QFETCH(qint64, b);
        QFETCH(qint64, c);
        QFETCH(qint64, sum);
        QCOMPARE(clampedSum({a, b, c}), sum);
        QCOMPARE(clampedAdd(clampedAdd(a, b), c), sum);
    }
};

QTEST_GUILESS_MAIN(ClampedTest)
#include "clamped_test.moc"
