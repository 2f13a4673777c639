// The test helper that runs a task: values come back, failures are rethrown, and a task that
// cannot be run or does not end fails the test instead of crashing or hanging it.

#include "support/task_wait.h"

#include <QTest>
#include <QTimer>
#include <qcoro/qcorotimer.h>
#include <stdexcept>

namespace {

QCoro::Task<int> answerLater(int value)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(10);
    co_await timer;
    co_return value;
}

QCoro::Task<int> answerAtOnce(int value)
{
    co_return value;
}

QCoro::Task<> failLater()
{
    co_await answerLater(0);
    throw std::runtime_error("refused");
}

QCoro::Task<> endsLate()
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(10000);
    co_await timer;
}

} // namespace

class TaskWaitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void returnsTheValue()
    {
        QCOMPARE(awaitTask(answerLater(7)), 7);
        // A task that ended before the wait started.
        QCOMPARE(awaitTask(answerAtOnce(8)), 8);
    }

    void rethrowsTheFailure()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(failLater()));
    }

    void emptyTaskFailsAtOnce()
    {
        QVERIFY_THROWS_EXCEPTION(testsupport::EmptyTask, awaitTask(QCoro::Task<int>()));
        QVERIFY_THROWS_EXCEPTION(testsupport::EmptyTask, awaitTask(QCoro::Task<>()));
    }

    void endlessTaskTimesOut()
    {
        QVERIFY_THROWS_EXCEPTION(testsupport::TaskTimeout, awaitTask(endsLate(), 100));
    }
};

QTEST_GUILESS_MAIN(TaskWaitTest)
#include "task_wait_test.moc"
