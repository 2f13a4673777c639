#include "core/async.h"

#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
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

// The waits in `code` that keep their own guard around the plain openAndWait: the guarded
// pointer's raw dialog handed over (`guard.data()`), or a dialog passed raw while the opener
// holds a QPointer made from it. Such a guard is read after the dialog's destructor resumed the
// wait, while the dialog is half destroyed; the QPointer overload clears it first.
QStringList ownGuardsAroundPlainWaits(const QString &code)
{
    static const QRegularExpression call(uR"(openAndWait\(\s*([\w.>-]+(?:\(\))?)\s*\))"_s);
    QStringList found;
    for (auto it = call.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString arg = m.captured(1);
        if (arg.endsWith(u".data()"_s) || arg.endsWith(u".get()"_s)) {
            found << arg;
            continue;
        }
        // The opener's own code: back to the start of the function the call is in.
        const qsizetype start = code.lastIndexOf(u"\n}"_s, m.capturedStart());
        const QString before = code.mid(start < 0 ? 0 : start, m.capturedStart() - start);
        const QRegularExpression guard(uR"(QPointer<[^>]*>\s+\w+\s*[({=]\s*)"_s +
                                       QRegularExpression::escape(arg) + uR"(\s*[)};])"_s);
        if (before.contains(guard))
            found << arg;
    }
    return found;
}

} // namespace

Q_DECLARE_METATYPE(DialogEnd)

class AsyncTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dialogWaitEnds_data();
    void dialogWaitEnds();
    void ownGuardShapesAreFound_data();
    void ownGuardShapesAreFound();
    void noOpenerGuardsAPlainWait();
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

void AsyncTest::ownGuardShapesAreFound_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("guard beside a raw dialog")
        << u"Task<> open(Form *form)\n{\n    QPointer<Form> guard(form);\n"
           u"    const int code = co_await openAndWait(form);\n    if (!guard)\n"_s
        << QStringList{u"form"_s};
    QTest::newRow("guarded pointer's raw dialog")
        << u"Task<bool> yes(QPointer<D> dialog)\n{\n    co_await openAndWait(dialog.data());\n"_s
        << QStringList{u"dialog.data()"_s};
    QTest::newRow("the guarded overload")
        << u"Task<> open(Form *form)\n{\n    QPointer<Form> guard(form);\n"
           u"    const int code = co_await openAndWait(guard);\n"_s
        << QStringList{};
    QTest::newRow("a raw dialog nobody guards")
        << u"Task<> open()\n{\n    co_await openAndWait(new QDialog);\n"
           u"}\nTask<> other(D *d)\n{\n    co_await openAndWait(d);\n"_s
        << QStringList{};
    QTest::newRow("a guard in another function")
        << u"void a(D *d)\n{\n    QPointer<D> g(d);\n}\nTask<> b(D *d)\n{\n"
           u"    co_await openAndWait(d);\n"_s
        << QStringList{};
}

void AsyncTest::ownGuardShapesAreFound()
{
    QFETCH(QString, code);
    QFETCH(QStringList, found);
    QCOMPARE(ownGuardsAroundPlainWaits(code), found);
}

void AsyncTest::noOpenerGuardsAPlainWait()
{
    QStringList faults;
    QDirIterator files(QStringLiteral(PALORA_SOURCE_DIR "/src"), {u"*.cpp"_s, u"*.h"_s},
                       QDir::Files, QDirIterator::Subdirectories);
    int read = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        ++read;
        for (const QString &arg : ownGuardsAroundPlainWaits(QString::fromUtf8(file.readAll())))
            faults << file.fileName() + u": "_s + arg;
    }
    QVERIFY(read > 100);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
}

QTEST_MAIN(AsyncTest)
#include "async_test.moc"
