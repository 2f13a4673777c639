#include "core/async.h"

#include <QDialog>
#include <QPointer>
#include <QTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct WaitOutcome {
    bool done = false;
    int code = -1;
};

QCoro::Task<> recordWait(QDialog *dialog, std::shared_ptr<WaitOutcome> outcome)
{
    outcome->code = co_await openAndWait(dialog);
    outcome->done = true;
}

using DialogEnd = std::function<void(QDialog *)>;

} // namespace

Q_DECLARE_METATYPE(DialogEnd)

class AsyncTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dialogWaitEnds_data();
    void dialogWaitEnds();
};

void AsyncTest::dialogWaitEnds_data()
{
    QTest::addColumn<DialogEnd>("end");
    QTest::addColumn<bool>("settledAtOnce");
    QTest::addColumn<int>("code");
    // A finished dialog's wait ends from the event loop, after done() has returned.
    QTest::newRow("accepted") << DialogEnd([](QDialog *d) { d->accept(); }) << false
                              << int(QDialog::Accepted);
    QTest::newRow("rejected") << DialogEnd([](QDialog *d) { d->reject(); }) << false
                              << int(QDialog::Rejected);
    QTest::newRow("own result code") << DialogEnd([](QDialog *d) { d->done(7); }) << false << 7;
    QTest::newRow("deleted") << DialogEnd([](QDialog *d) { delete d; }) << true
                             << int(QDialog::Rejected);
    QTest::newRow("deleted later") << DialogEnd([](QDialog *d) { d->deleteLater(); }) << false
                                   << int(QDialog::Rejected);
    QTest::newRow("deleted with its parent")
        << DialogEnd([](QDialog *d) { delete d->parentWidget(); }) << true
        << int(QDialog::Rejected);
}

void AsyncTest::dialogWaitEnds()
{
    QFETCH(DialogEnd, end);
    QFETCH(bool, settledAtOnce);
    QFETCH(int, code);
    auto *parent = new QWidget;
    QPointer<QWidget> parentGuard = parent;
    parent->show();
    QPointer<QDialog> dialog = new QDialog(parent);
    auto outcome = std::make_shared<WaitOutcome>();
    recordWait(dialog, outcome);
    QVERIFY(dialog->isVisible());
    QVERIFY(!outcome->done);

    end(dialog);
    if (settledAtOnce)
        QVERIFY(outcome->done);
    QTRY_VERIFY(outcome->done);
    QCOMPARE(outcome->code, code);
    delete parentGuard.data();
}

QTEST_MAIN(AsyncTest)
#include "async_test.moc"
