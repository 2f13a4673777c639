/*
 * Opens a dialog from a coroutine, ends it in a different way per data row, and checks what the
 * waiting code sees once it resumes. recordWait() runs detached and writes into a WaitOutcome
 * shared with the test, which polls done through the event loop before reading the other fields. A
 * code means the dialog finished and can still be read; an empty optional means it was destroyed
 * first.
 */
#include "core/base/async.h"
#include "core/frames/dialog_wait.h"

#include <QDialog>
#include <QPointer>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct WaitOutcome {
    bool done = false;
    // Starts at -1, a value no row expects, so a code that was never written cannot pass for the
    // empty optional of a deleted dialog.
    std::optional<int> code = -1;
    bool dialogStoodAfterWait = false;
    QString readAfterWait;
};

// The outcome is taken by value, so the coroutine frame holds its own share and can write to it
// whenever it resumes.
QCoro::Task<> recordWait(QDialog *dialog, std::shared_ptr<WaitOutcome> outcome)
{
    QPointer<QDialog> watch(dialog); // the test's own look; the opener needs none
    outcome->code = co_await openAndWait(dialog);
    outcome->done = true;
    outcome->dialogStoodAfterWait = !watch.isNull();
    // Without a code the raw pointer may dangle, so the title is read only when the wait returned
    // one.
    if (outcome->code)
        outcome->readAfterWait = dialog->windowTitle();
}

using DialogEnd = std::function<void(QDialog *)>;

} // namespace

// Both types are used as test data columns, which QTest::addColumn accepts only for types known to
// the meta-type system.
Q_DECLARE_METATYPE(DialogEnd)
Q_DECLARE_METATYPE(std::optional<int>)

class AsyncTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dialogWaitEnds_data();
    void dialogWaitEnds();
    void theFrameDeletesAFinishedDialog();
};

void AsyncTest::dialogWaitEnds_data()
{
    QTest::addColumn<DialogEnd>("end");
    QTest::addColumn<std::optional<int>>("code");
    QTest::newRow("accepted") << DialogEnd([](QDialog *d) { d->accept(); })
                              << std::optional<int>(QDialog::Accepted);
    QTest::newRow("rejected") << DialogEnd([](QDialog *d) { d->reject(); })
                              << std::optional<int>(QDialog::Rejected);
    QTest::newRow("own result code")
        << DialogEnd([](QDialog *d) { d->done(7); }) << std::optional<int>(7);
    QTest::newRow("deleted") << DialogEnd([](QDialog *d) { delete d; }) << std::optional<int>();
    QTest::newRow("deleted later")
        << DialogEnd([](QDialog *d) { d->deleteLater(); }) << std::optional<int>();
    QTest::newRow("deleted with its parent")
        << DialogEnd([](QDialog *d) { delete d->parentWidget(); }) << std::optional<int>();
    // Finished, then gone before the wait could end: nothing of it may be read.
    QTest::newRow("accepted, then deleted") << DialogEnd([](QDialog *d) {
        d->accept();
        delete d;
    }) << std::optional<int>();
}

void AsyncTest::dialogWaitEnds()
{
    QFETCH(DialogEnd, end);
    QFETCH(std::optional<int>, code);
    auto *parent = new QWidget;
    // One row deletes the parent itself. The guard then turns null, and the delete at the end of
    // the test does nothing.
    QPointer<QWidget> parentGuard = parent;
    parent->show();
    auto *dialog = new QDialog(parent);
    dialog->setWindowTitle(u"chosen"_s);
    auto outcome = std::make_shared<WaitOutcome>();
    runDetached(recordWait(dialog, outcome));
    QVERIFY(dialog->isVisible());
    QVERIFY(!outcome->done);

    end(dialog);
    // Never inside done() or the destructor: always from the event loop.
    QVERIFY(!outcome->done);
    QTRY_VERIFY(outcome->done);
    QCOMPARE(outcome->code, code);
    // A finished dialog still stands for the code right after its wait.
    QCOMPARE(outcome->dialogStoodAfterWait, code.has_value());
    QCOMPARE(outcome->readAfterWait, code ? u"chosen"_s : QString());
    delete parentGuard.data();
}

void AsyncTest::theFrameDeletesAFinishedDialog()
{
    QWidget parent;
    parent.show();
    QPointer<QDialog> dialog = new QDialog(&parent);
    auto outcome = std::make_shared<WaitOutcome>();
    runDetached(recordWait(dialog, outcome));
    dialog->accept();
    QTRY_VERIFY(outcome->done);
    // Nothing in this test deletes the dialog, and its parent is still alive here, so the pointer
    // can only clear because the opening side disposes of it after the wait.
    QTRY_VERIFY(dialog.isNull());
}

QTEST_MAIN(AsyncTest)
#include "async_test.moc"
