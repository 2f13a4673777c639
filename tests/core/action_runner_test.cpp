// The one-click write runner: one action at a time, its controls disabled from the press until
// the action (write and reload) answered, controls made meanwhile included, each control given
// back the state it was made with, and the focus kept where the press left it.

#include "core/base/api_client.h"
#include "core/base/api_failures.h"
#include "core/frames/action_runner.h"
#include "core/frames/dialog_wait.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>
#include <qcoro/qcorotimer.h>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// An action that ends when `release` fires: answered (or refused with `refusal`).
QCoro::Task<> heldAction(std::shared_ptr<QTimer> release, int *runs, QString refusal)
{
    ++*runs;
    co_await *release;
    if (!refusal.isEmpty())
        throw ApiException(refusal);
}

using Failure = std::function<void()>;

// A write that fails as `fail` throws, once `release` fires.
QCoro::Task<> failingWrite(std::shared_ptr<QTimer> release, Failure fail)
{
    co_await *release;
    fail();
}

// A reload that takes until `release` fires, counted in `reloads`.
QCoro::Task<> countedReload(std::shared_ptr<QTimer> release, int *reloads)
{
    ++*reloads;
    co_await *release;
}

// An action that opens a dialog and ends with it.
QCoro::Task<> dialogAction(QPointer<QDialog> *opened, QWidget *parent)
{
    auto *dialog = new QDialog(parent);
    *opened = dialog;
    co_await openAndWait(dialog);
}

std::shared_ptr<QTimer> releaseAfter(std::chrono::milliseconds wait)
{
    auto timer = std::make_shared<QTimer>();
    timer->setSingleShot(true);
    timer->start(wait);
    return timer;
}

} // namespace

class ActionRunnerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pressesWhileRunningAreDropped();
    void controlsWaitForTheAnswer_data();
    void controlsWaitForTheAnswer();
    void controlMadeMeanwhileStartsDisabled();
    void pageStateMeanwhileWaitsForTheAnswer();
    void pageGoneMeanwhileChangesNothing();
    void aLostAnswerReloadsBeforeTheControlsReturn_data();
    void aLostAnswerReloadsBeforeTheControlsReturn();
    void aCheckWhoseAnswerIsLostFailed_data();
    void aCheckWhoseAnswerIsLostFailed();
    void focusStaysWhereThePressLeftIt_data();
    void focusStaysWhereThePressLeftIt();
};

Q_DECLARE_METATYPE(Failure)

void ActionRunnerTest::pressesWhileRunningAreDropped()
{
    QWidget page;
    QStringList errors;
    auto *runner = new ActionRunner(&page, [&](const QString &m) { errors << m; });
    int runs = 0;
    auto release = releaseAfter(100ms);
    QVERIFY(runner->run([&] { return heldAction(release, &runs, {}); }));
    QVERIFY(runner->busy());
    for (int i = 0; i < 50; ++i)
        QVERIFY(!runner->run([&] { return heldAction(release, &runs, {}); }));
    QCOMPARE(runs, 1);
    QTRY_VERIFY(!runner->busy());
    QVERIFY(errors.isEmpty());
    // Once answered, the next press runs.
    auto again = releaseAfter(10ms);
    QVERIFY(runner->run([&] { return heldAction(again, &runs, {}); }));
    QTRY_VERIFY(!runner->busy());
    QCOMPARE(runs, 2);
}

void ActionRunnerTest::controlsWaitForTheAnswer_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::newRow("answered") << QString();
    QTest::newRow("refused") << u"Không gửi được"_s;
}

void ActionRunnerTest::controlsWaitForTheAnswer()
{
    QFETCH(QString, refusal);
    QWidget page;
    QStringList errors;
    auto *runner = new ActionRunner(&page, [&](const QString &m) { errors << m; });
    auto *send = new QPushButton(u"Gửi"_s, &page);
    auto *other = new QPushButton(u"Xóa"_s, &page);
    auto *off = new QPushButton(u"Phát hành"_s, &page);
    off->setEnabled(false); // the page's own reason: no right, nothing to issue
    for (QWidget *w :
         {static_cast<QWidget *>(send), static_cast<QWidget *>(other), static_cast<QWidget *>(off)})
        runner->hold(w);
    int runs = 0;
    auto release = releaseAfter(80ms);
    runner->run([&] { return heldAction(release, &runs, refusal); });
    QVERIFY(!send->isEnabled());
    QVERIFY(!other->isEnabled());
    QTRY_VERIFY(!runner->busy());
    QVERIFY(send->isEnabled());
    QVERIFY(other->isEnabled());
    QVERIFY(!off->isEnabled());
    QCOMPARE(errors, refusal.isEmpty() ? QStringList() : QStringList{refusal});
}

void ActionRunnerTest::aLostAnswerReloadsBeforeTheControlsReturn_data()
{
    QTest::addColumn<Failure>("fail");
    QTest::addColumn<bool>("maybeDone");
    QTest::addColumn<QString>("text");
    const QString saved = u"Thanh toán có thể đã được ghi nhận."_s;
    QTest::newRow("no answer after it went out")
        << Failure([] { throw UnansweredWrite(); }) << true << saved;
    QTest::newRow("an unreadable answer")
        << Failure([] { throw UnreadableAnswer(); }) << true << saved;
    QTest::newRow("an answer of the wrong shape")
        << Failure([] { throw std::runtime_error("not an object"); }) << true << saved;
    QTest::newRow("refused") << Failure([] { throw RefusedRequest(u"Đã đóng ca"_s, 422); }) << false
                             << u"Đã đóng ca"_s;
}

void ActionRunnerTest::aLostAnswerReloadsBeforeTheControlsReturn()
{
    QFETCH(Failure, fail);
    QFETCH(bool, maybeDone);
    QFETCH(QString, text);
    QWidget page;
    QStringList errors;
    int reloads = 0;
    std::shared_ptr<QTimer> reloadRelease;
    auto *runner = new ActionRunner(
        &page,
        [&] {
            reloadRelease = releaseAfter(150ms);
            return countedReload(reloadRelease, &reloads);
        },
        [&](const QString &m) { errors << m; });
    auto *pay = new QPushButton(u"Thu tiền"_s, &page);
    runner->hold(pay);
    int cleared = 0;
    auto release = releaseAfter(20ms);
    runner->run([&] { return failingWrite(release, fail); },
                {.savedWords = u"Thanh toán có thể đã được ghi nhận."_s,
                 .whenMaybeDone = [&] { ++cleared; }});
    QTRY_COMPARE(errors.size(), 1);
    QVERIFY(errors.first().endsWith(text));
    QCOMPARE(cleared, maybeDone ? 1 : 0);
    if (maybeDone) {
        // Held until the page shows what the server holds now.
        QCOMPARE(reloads, 1);
        QVERIFY(!pay->isEnabled());
        QVERIFY(!runner->run([&] { return failingWrite(release, fail); }));
    }
    QTRY_VERIFY(!runner->busy());
    QVERIFY(pay->isEnabled());
    QCOMPARE(reloads, maybeDone ? 1 : 0);
}

void ActionRunnerTest::aCheckWhoseAnswerIsLostFailed_data()
{
    QTest::addColumn<Failure>("fail");
    QTest::addColumn<QString>("text");
    QTest::newRow("no answer after it went out") << Failure([] { throw UnansweredWrite(); })
                                                 << u"Không nhận được câu trả lời của máy chủ."_s;
    QTest::newRow("an unreadable answer")
        << Failure([] { throw UnreadableAnswer(); }) << UnreadableAnswer().message();
    QTest::newRow("refused") << Failure([] { throw RefusedRequest(u"Sai khoá API"_s, 422); })
                             << u"Sai khoá API"_s;
}

// A check stores nothing: however its answer was lost it says only that it failed, loads
// nothing and gives its control back at once, to be tried again.
void ActionRunnerTest::aCheckWhoseAnswerIsLostFailed()
{
    QFETCH(Failure, fail);
    QFETCH(QString, text);
    QWidget page;
    QStringList errors;
    int reloads = 0;
    auto reloadRelease = releaseAfter(0ms);
    auto *runner = new ActionRunner(
        &page, [&] { return countedReload(reloadRelease, &reloads); },
        [&](const QString &m) { errors << m; });
    auto *test = new QPushButton(u"Kiểm tra kết nối"_s, &page);
    runner->hold(test);
    int cleared = 0;
    auto release = releaseAfter(10ms);
    runner->run([&] { return failingWrite(release, fail); },
                {.whenMaybeDone = [&] { ++cleared; }, .purpose = Purpose::check});
    QTRY_VERIFY(!runner->busy());
    QCOMPARE(errors, QStringList{text});
    QVERIFY(test->isEnabled());
    QCOMPARE(reloads, 0);
    QCOMPARE(cleared, 0);
}

// A redraw while the write runs makes its buttons afresh: they too wait for the answer.
void ActionRunnerTest::controlMadeMeanwhileStartsDisabled()
{
    QWidget page;
    auto *runner = new ActionRunner(&page);
    int runs = 0;
    auto release = releaseAfter(80ms);
    runner->run([&] { return heldAction(release, &runs, {}); });
    auto *rebuilt = new QPushButton(u"Check-in"_s, &page);
    auto *rebuiltOff = new QPushButton(u"Check-in"_s, &page);
    rebuiltOff->setEnabled(false);
    runner->hold(rebuilt);
    runner->hold(rebuiltOff);
    runner->hold(rebuilt); // a second redraw hands it over again
    QVERIFY(!rebuilt->isEnabled());
    QTRY_VERIFY(!runner->busy());
    QVERIFY(rebuilt->isEnabled());
    QVERIFY(!rebuiltOff->isEnabled());
    delete rebuilt; // a control gone before the next action is forgotten
    auto again = releaseAfter(10ms);
    runner->run([&] { return heldAction(again, &runs, {}); });
    QTRY_VERIFY(!runner->busy());
}

// Page code that switches a held button on while the write runs (a partial reload, a filter
// redrawn) cannot make it pressable before the answer; a parent switched off and on again
// neither. Afterwards it is on.
void ActionRunnerTest::pageStateMeanwhileWaitsForTheAnswer()
{
    QWidget page;
    auto *runner = new ActionRunner(&page);
    auto *bar = new QWidget(&page);
    auto *send = new QPushButton(u"Gửi"_s, bar);
    send->setEnabled(false); // offered only once the record has loaded
    runner->hold(send);
    int runs = 0;
    auto release = releaseAfter(80ms);
    runner->run([&] { return heldAction(release, &runs, {}); });
    send->setEnabled(true);
    QVERIFY(!send->isEnabled());
    bar->setEnabled(false);
    bar->setEnabled(true);
    QVERIFY(!send->isEnabled());
    QTRY_VERIFY(!runner->busy());
    QVERIFY(send->isEnabled());
}

void ActionRunnerTest::pageGoneMeanwhileChangesNothing()
{
    auto page = std::make_unique<QWidget>();
    bool reported = false;
    auto *runner = new ActionRunner(page.get(), [&](const QString &) { reported = true; });
    int runs = 0;
    auto release = releaseAfter(50ms);
    runner->run([&] { return heldAction(release, &runs, u"Hết phiên"_s); });
    page.reset();
    // The action answers after its page went.
    QTRY_VERIFY(!release->isActive());
    QCoreApplication::processEvents();
    QVERIFY(!reported);
}

void ActionRunnerTest::focusStaysWhereThePressLeftIt_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<bool>("movedMeanwhile");
    // What the write's reload did to the pressed control: "" kept it, "again" drew it anew,
    // "off" drew it anew switched off (a bill closed has no "Chốt bill" to press).
    QTest::addColumn<QString>("redraw");
    QTest::addColumn<QString>("focusOn");
    QTest::newRow("a write") << false << false << QString() << u"add"_s;
    QTest::newRow("a write, the focus moved meanwhile") << false << true << QString() << u"above"_s;
    QTest::newRow("a dialog, closed") << true << false << QString() << u"add"_s;
    QTest::newRow("a write that drew the control again")
        << false << false << u"again"_s << u"add again"_s;
    QTest::newRow("a write that turned the control off")
        << false << false << u"off"_s << u"below"_s;
}

// A held control pressed from the keyboard leaves the page where it was: the toolkit would hand
// the focus of a control it switches off to the next one and scroll there. It comes back when
// the hold ends (after the dialog the press opened), unless the person moved it meanwhile; to the
// control a redraw made in its place, and where Tab goes from there when that one is off.
void ActionRunnerTest::focusStaysWhereThePressLeftIt()
{
    QFETCH(bool, dialog);
    QFETCH(bool, movedMeanwhile);
    QFETCH(QString, redraw);
    QFETCH(QString, focusOn);
    QScrollArea scroll;
    scroll.resize(300, 200);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    QPointer<QPushButton> add = new QPushButton(u"Thêm"_s);
    add->setObjectName(u"add"_s);
    auto *above = new QPushButton(u"Lọc"_s);
    above->setObjectName(u"above"_s);
    auto *below = new QPushButton(u"Chốt bill"_s);
    below->setObjectName(u"below"_s);
    column->addWidget(above);
    column->addWidget(add);
    column->addWidget(below);
    column->addSpacing(800);
    scroll.setWidget(page);
    scroll.setWidgetResizable(true);
    scroll.show();
    QVERIFY(QTest::qWaitForWindowActive(&scroll));
    auto *runner = new ActionRunner(page, [](const QString &) {});
    runner->hold(add);
    add->setFocus(Qt::TabFocusReason);

    // Fires when the test starts it again at once: an idle timer is no wait for QCoro.
    auto release = std::make_shared<QTimer>();
    release->setSingleShot(true);
    release->start(std::chrono::hours(1));
    int runs = 0;
    QPointer<QDialog> opened;
    QVERIFY(runner->run([&]() -> QCoro::Task<> {
        return dialog ? dialogAction(&opened, page) : heldAction(release, &runs, {});
    }));
    QVERIFY(!add->isEnabled());
    QCOMPARE(scroll.verticalScrollBar()->value(), 0);
    if (movedMeanwhile)
        above->setFocus(Qt::TabFocusReason);
    if (!redraw.isEmpty()) {
        // The reload's redraw, as a frame does it: the old control out of the page at once, the
        // new one in its place, shown by the layout a turn later.
        add->hide();
        add->setParent(nullptr);
        add->deleteLater();
        auto *again = new QPushButton(u"Thêm"_s);
        again->setObjectName(u"add"_s);
        again->setProperty("which", u"add again"_s);
        again->setEnabled(redraw != u"off"_s);
        column->insertWidget(1, again);
        QWidget::setTabOrder(above, again);
        QWidget::setTabOrder(again, below);
        runner->hold(again);
    }
    if (dialog) {
        QTRY_VERIFY(opened && opened->isVisible());
        QTest::keyClick(opened, Qt::Key_Escape);
    } else {
        release->start(0);
    }
    QTRY_VERIFY(!runner->busy());
    if (add)
        QVERIFY(add->isEnabled());
    // The window's focus: the one it has again once it is active.
    const auto focused = [&scroll] {
        QWidget *w = scroll.focusWidget();
        if (!w)
            return QString();
        const QString which = w->property("which").toString();
        return which.isEmpty() ? w->objectName() : which;
    };
    QTRY_COMPARE(focused(), focusOn);
    QCOMPARE(scroll.verticalScrollBar()->value(), 0);
}

QTEST_MAIN(ActionRunnerTest)
#include "action_runner_test.moc"
