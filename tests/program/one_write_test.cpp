// Every one-click write of the program, pressed as an impatient person does: twice while its
// request runs, and once more while the reload after it runs. Each sends one request. Then the
// same write whose answer is lost after the server acted on it (the connection dropped, or an
// answer that cannot be read): still one request, the page says the change may have been saved,
// loads again what the write changed and keeps the control held until that reload answered. A
// new page's write joins with one row in its area's write_rows_<area>.h.

#include "write_table.h"

#include "core/api_failures.h"
#include "core/check_failures.h"
#include "support/notice_probe.h"

#include <QLabel>
#include <map>
#include <string>

using namespace Qt::StringLiterals;
using namespace programtest;

namespace {

// Presses `name` when it is there, as a person would: a disabled control takes no press.
void pressIfShown(Program &p, const QString &name)
{
    if (auto *control = p.shown<QAbstractButton>(name))
        QTest::mouseClick(control, Qt::LeftButton);
}

// Rows whose page does not yet do all a lost answer asks for, each with what it lacks; an
// entry goes when its page is mended (the test then says so).
const char *knownLostAnswerGap(const char *row)
{
    static const std::map<std::string, const char *> gaps{};
    const auto it = gaps.find(row);
    return it == gaps.end() ? nullptr : it->second;
}

void answerYes(Program &p)
{
    QDialog *question = nullptr;
    QTRY_VERIFY((question = p.dialog(u"confirmDialog"_s)));
    QTest::mouseClick(question->findChild<QAbstractButton *>(u"confirmYes"_s), Qt::LeftButton);
}

bool offered(const Program &p, const QString &name)
{
    auto *control = p.shown<QAbstractButton>(name);
    return control && control->isEnabled();
}

} // namespace

class OneWriteTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pressedTwiceSendsOnce_data();
    void pressedTwiceSendsOnce();
    void lostAnswerIsLoadedAgain_data();
    void lostAnswerIsLoadedAgain();
};

void OneWriteTest::pressedTwiceSendsOnce_data()
{
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < writeRows().size(); ++i)
        QTest::newRow(writeRows()[i].name) << int(i);
}

void OneWriteTest::pressedTwiceSendsOnce()
{
    QFETCH(int, row);
    const WriteRow &r = writeRows()[std::size_t(row)];
    Program p;
    p.server.on(r.method, r.path, Reply::ok(r.answer).withDelay(300));
    r.open(p);
    QAbstractButton *control = nullptr;
    QTRY_VERIFY((control = p.shown<QAbstractButton>(r.control)) && control->isEnabled());

    QTest::mouseClick(control, Qt::LeftButton);
    if (r.asks)
        answerYes(p);
    pressIfShown(p, r.control);
    QTRY_COMPARE(sentBy(p, r.method, r.path), 1);
    pressIfShown(p, r.control);
    if (r.reloads) {
        // The write answered; the reload it awaits runs: still no second request.
        QTRY_VERIFY(readsAfterTheWrite(p) > 0);
        pressIfShown(p, r.control);
        if (r.asks && p.dialog(u"confirmDialog"_s))
            answerYes(p);
    }
    // Once everything answered the control is back for the next write.
    if (r.reachAgain)
        r.reachAgain(p);
    QTRY_VERIFY((control = p.shown<QAbstractButton>(r.control)) && control->isEnabled());
    QCOMPARE(sentBy(p, r.method, r.path), 1);
    if (r.method == "GET") {
        QVERIFY(p.writes().isEmpty());
        return;
    }
    QCOMPARE(p.writes().at(0).method, r.method);
    QCOMPARE(p.writes().at(0).path, r.path);
}

void OneWriteTest::lostAnswerIsLoadedAgain_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("loss");
    for (std::size_t i = 0; i < writeRows().size(); ++i) {
        // A download changes nothing on the server: nothing may have been saved.
        if (writeRows()[i].method == "GET")
            continue;
        QTest::addRow("%s, acted then dropped", writeRows()[i].name)
            << int(i) << int(Loss::dropped);
        QTest::addRow("%s, unreadable answer", writeRows()[i].name)
            << int(i) << int(Loss::unreadable);
    }
}

void OneWriteTest::lostAnswerIsLoadedAgain()
{
    QFETCH(int, row);
    QFETCH(int, loss);
    const WriteRow &r = writeRows()[std::size_t(row)];
    Program p;
    p.server.on(r.method, r.path, lostAnswer(Loss(loss)));
    r.open(p);
    QAbstractButton *control = nullptr;
    QTRY_VERIFY((control = p.shown<QAbstractButton>(r.control)) && control->isEnabled());

    // Where the page's writes are not yet on the write frame, the checks below are expected to
    // fail: its action runner was given no reload, or no action runner holds the control (a list
    // frame's row delete, a page's own write).
    const ActionRunner *runner = p.runnerHolding(control);
    const char *notOnTheFrame =
        !runner ? "no action runner holds the control"
        : !runner->reloads()
            ? "its action runner has no reload: the page is not yet on the write frame"
            : nullptr;

    const char *gap = r.lostAnswerGap ? r.lostAnswerGap : knownLostAnswerGap(r.name);

    QTest::mouseClick(control, Qt::LeftButton);
    if (r.asks)
        answerYes(p);
    pressIfShown(p, r.control);
    QTRY_COMPARE(p.writes().size(), 1);

    if (r.checksOnly) {
        // Nothing can have been saved: the check failed, and it may be tried again.
        const QString failed = Loss(loss) == Loss::dropped
                                   ? checkFailureText(std::make_exception_ptr(UnansweredWrite()))
                                   : unreadableAnswerText();
        bool saidSaved = false;
        bool saidFailed = false;
        (void)QTest::qWaitFor(
            [&] {
                saidSaved = saidSaved || saysMaybeSaved();
                saidFailed = saidFailed || says(failed);
                return saidFailed && offered(p, r.control);
            },
            3000);
        QVERIFY2(saidFailed, qPrintable(u"it does not say \"%1\""_s.arg(failed)));
        QVERIFY2(!saidSaved, "it says a change may have been saved");
        QVERIFY2(offered(p, r.control), "the control is not given back");
        QCOMPARE(p.writes().size(), 1);
        QCOMPARE(readsAfterTheWrite(p), 0);
        return;
    }

    // What the page does about it, every fault named at once: the text (a notice goes by itself
    // after a while, so it is watched from the start), the reload and the control held meanwhile.
    bool said = false;
    bool reloaded = false;
    bool heldWhileReloading = true;
    (void)QTest::qWaitFor(
        [&] {
            said = said || saysMaybeSaved();
            if (!reloaded && readsAfterTheWrite(p) > 0) {
                reloaded = true;
                heldWhileReloading = !offered(p, r.control);
                pressIfShown(p, r.control);
            }
            return said && reloaded;
        },
        3000);
    if (r.asks && p.dialog(u"confirmDialog"_s))
        answerYes(p);
    QStringList faults;
    if (!reloaded)
        faults << u"nothing is loaded again after the write"_s;
    if (!heldWhileReloading)
        faults << u"the control is offered again before the reload answered"_s;
    if (!said)
        faults << u"it does not say the change may have been saved"_s;
    if (p.writes().size() != 1)
        faults << u"%1 writes went out"_s.arg(p.writes().size());
    if (!faults.isEmpty() && (gap || notOnTheFrame))
        qInfo("%s", qPrintable(faults.join(u"; "_s)));
    if (r.lostAnswerGap && faults.isEmpty())
        QFAIL("the page handles a lost answer now: drop the row's lostAnswerGap");
    if (gap && !faults.isEmpty())
        QEXPECT_FAIL("", gap, Abort);
    else if (notOnTheFrame && !faults.isEmpty())
        QEXPECT_FAIL("", notOnTheFrame, Abort);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
    QCOMPARE(p.writes().at(0).path, r.path);
}

QTEST_MAIN(OneWriteTest)
#include "one_write_test.moc"
