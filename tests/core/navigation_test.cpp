/*
 * Exercises PageStack and the coroutine waits built on it: pushPage, which suspends an opener
 * until its page is closed, and openAndWait, which does the same for a dialog. Helpers start such
 * a coroutine detached and hand back a shared record that the coroutine fills when it resumes.
 * Checks directly after a close rely on the opener resuming inside that call, whereas deletion may
 * come later and is then polled with QTRY_VERIFY. Each test gets a fresh, visible stack with one
 * first page.
 */
#include "core/desktop/navigation.h"
#include "core/frames/dialog_wait.h"

#include "core/base/async.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What the opener of a pushed page saw when it resumed.
struct Outcome {
    bool done = false;
    QVariant result;
    bool pageStoodAtResume = false;
};

// The arguments are taken by value, so the coroutine keeps its own share of the record and can
// write to it even after the test function has dropped its copy.
QCoro::Task<> openAndRecord(QWidget *from, QWidget *page, std::shared_ptr<Outcome> outcome)
{
    // Set before suspending, because a raw pointer could not tell afterwards whether the page had
    // been deleted.
    QPointer<QWidget> watched = page;
    outcome->result = co_await pushPage(from, page);
    outcome->pageStoodAtResume = !watched.isNull();
    // Written last, so done means that the other members are final.
    outcome->done = true;
}

std::shared_ptr<Outcome> open(QWidget *from, QWidget *page)
{
    auto outcome = std::make_shared<Outcome>();
    // The coroutine runs up to its first suspension before this returns, so callers can check the
    // pushed page straight away.
    runDetached(openAndRecord(from, page, outcome));
    return outcome;
}

QWidget *pageWithLabel(const QString &name)
{
    // Has no parent yet: whoever calls this passes the page to the stack and normally leaves its
    // deletion to it.
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *column = new QVBoxLayout(page);
    auto *label = new QLabel(name, page);
    // The page "form" gets a label named "formLabel", which lets a test find a widget inside the
    // page.
    label->setObjectName(name + u"Label"_s);
    column->addWidget(label);
    return page;
}

// Closes itself with its own result when asked, or stays.
class SelfClosingPage : public QWidget, public ClosablePage {
public:
    explicit SelfClosingPage(QVariant result) : _result(std::move(result)) {}
    void requestClose() override
    {
        ++asked;
        // An invalid QVariant stands for "stay": the request is counted but nothing closes.
        if (_result.isValid())
            closePage(this, _result);
    }
    int asked = 0;

private:
    QVariant _result;
};

QDialog *openDialog(QWidget *over)
{
    auto *dialog = new QDialog(over);
    // The dialog deletes itself through the event loop after closing, so a test that processes
    // events must hold it in a QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

// What the opener of a dialog saw when its wait ended.
struct DialogOutcome {
    bool done = false;
    // Starts at -1 because nullopt is a real outcome, a dialog that was destroyed; the initial
    // value must not look like it.
    std::optional<int> code = -1;
};

QCoro::Task<> waitForDialog(QDialog *dialog, std::shared_ptr<DialogOutcome> outcome)
{
    outcome->code = co_await openAndWait(dialog);
    outcome->done = true;
}

std::shared_ptr<DialogOutcome> waitOn(QDialog *dialog)
{
    auto outcome = std::make_shared<DialogOutcome>();
    runDetached(waitForDialog(dialog, outcome));
    return outcome;
}

// Busy: ignores every request to close.
class RejectRefusingDialog : public QDialog {
public:
    using QDialog::QDialog;
    // QDialog routes Escape and close() through reject(), so with an empty override neither hides
    // the dialog.
    void reject() override {}
};

} // namespace

class NavigationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void pushedPageYieldsItsResult();
    void closingFromInsideThePage();
    void openerMayPushAgainWhenResumed();
    void closeTopmostTakesDialogThenPage();
    void refusingDialogStays();
    void pageWithItsOwnClosing_data();
    void pageWithItsOwnClosing();
    void dialogHoldingAClosablePage();
    void closePageInsideADialog_data();
    void closePageInsideADialog();
    void deletedPageResumesWithoutResult();
    void destroyedStackResumesEveryOpener();
    void newFirstPageClearsWhatIsAbove();
    void pushWithoutStack();

private:
    std::unique_ptr<PageStack> _stack;
    // Owned by the stack. It dangles once the stack is reset or another first page has replaced
    // it, until init sets it again.
    QWidget *_first = nullptr;
};

void NavigationTest::init()
{
    _stack = std::make_unique<PageStack>();
    _stack->resize(400, 300);
    _first = pageWithLabel(u"first"_s);
    _stack->setFirstPage(_first);
    _stack->show();
    // isVisible() is true only when the ancestors are shown too, so the visibility checks need the
    // stack on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(_stack.get()));
}

void NavigationTest::cleanup()
{
    // Runs after a failed test as well, and does nothing when the test has already destroyed the
    // stack itself.
    _stack.reset();
}

void NavigationTest::pushedPageYieldsItsResult()
{
    // Connected before the push so that the push is counted too: one change for opening and one
    // for closing make the 2 checked below.
    QSignalSpy changes(_stack.get(), &PageStack::pagesChanged);
    QWidget *page = pageWithLabel(u"form"_s);
    auto outcome = open(_first, page);

    QCOMPARE(_stack->currentPage(), page);
    QCOMPARE(_stack->pushedPages(), QList<QWidget *>{page});
    QVERIFY(page->isVisible());
    QVERIFY(!_first->isVisible());
    QVERIFY(_stack->hasOverlay());
    QVERIFY(!outcome->done);

    QPointer<QWidget> watched = page;
    QVERIFY(_stack->close(page, true));
    QVERIFY(outcome->done);
    QCOMPARE(outcome->result, QVariant(true));
    // Deleted only after its opener resumed.
    QVERIFY(outcome->pageStoodAtResume);
    QCOMPARE(_stack->currentPage(), _first);
    QVERIFY(_first->isVisible());
    QVERIFY(!_stack->hasOverlay());
    QTRY_VERIFY(watched.isNull());
    QCOMPARE(changes.count(), 2);
    // The first page is not a pushed one, so close refuses it and returns false.
    QVERIFY(!_stack->close(_first, true));
}

void NavigationTest::closingFromInsideThePage()
{
    QWidget *page = pageWithLabel(u"form"_s);
    auto outcome = open(_first, page);
    // Passes a label and not the page: closePage has to find the enclosing page from any widget
    // inside it.
    closePage(page->findChild<QLabel *>(u"formLabel"_s), 5);
    QVERIFY(outcome->done);
    QCOMPARE(outcome->result, QVariant(5));
}

namespace {

// Opens a second page as soon as the first one closes.
QCoro::Task<> openTwoInTurn(QWidget *from, std::shared_ptr<Outcome> second)
{
    co_await pushPage(from, pageWithLabel(u"one"_s));
    second->result = co_await pushPage(from, pageWithLabel(u"two"_s));
    second->done = true;
}

} // namespace

void NavigationTest::openerMayPushAgainWhenResumed()
{
    auto second = std::make_shared<Outcome>();
    runDetached(openTwoInTurn(_first, second));
    QCOMPARE(_stack->currentPage()->objectName(), u"one"_s);
    // The opener resumes inside this call and pushes "two" before it returns. "one" must have left
    // the stack by then, which is why only one pushed page is counted below.
    closePage(_stack->currentPage(), true);
    QCOMPARE(_stack->currentPage()->objectName(), u"two"_s);
    QCOMPARE(_stack->pushedPages().size(), 1);
    // Closing from outside carries no result, so the opener gets an invalid QVariant, unlike the
    // true handed over for "one".
    QVERIFY(_stack->closeTopmost());
    QVERIFY(second->done);
    QVERIFY(!second->result.isValid());
    QCOMPARE(_stack->currentPage(), _first);
}

void NavigationTest::closeTopmostTakesDialogThenPage()
{
    // With only the first page there is nothing to close, and false tells the caller so.
    QVERIFY(!_stack->closeTopmost());

    QWidget *page = pageWithLabel(u"detail"_s);
    auto outcome = open(_first, page);
    QPointer<QDialog> dialog = openDialog(page);
    QSignalSpy finished(dialog.data(), &QDialog::finished);
    QCOMPARE(_stack->topDialog(), dialog.data());

    // One call takes one layer: the dialog is rejected while the page below and its opener keep
    // waiting.
    QVERIFY(_stack->closeTopmost());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
    QVERIFY(!outcome->done);
    QTRY_VERIFY(dialog.isNull());

    QVERIFY(_stack->closeTopmost());
    QVERIFY(outcome->done);
    QVERIFY(!outcome->result.isValid());

    QVERIFY(!_stack->closeTopmost());
    QCOMPARE(_stack->currentPage(), _first);
}

void NavigationTest::refusingDialogStays()
{
    QDialog *dialog = openDialog(_first);
    dialog->setProperty("refusesClose", true);
    QVERIFY(_stack->hasOverlay());
    // True although the dialog stays: the request was used up by the dialog and must not fall
    // through to a page.
    QVERIFY(_stack->closeTopmost());
    QVERIFY(dialog->isVisible());
    dialog->setProperty("refusesClose", false);
    QVERIFY(_stack->closeTopmost());
    // The pointer is still good here because no event loop has run since the close to carry out
    // the deferred deletion.
    QVERIFY(!dialog->isVisible());
}

void NavigationTest::pageWithItsOwnClosing_data()
{
    QTest::addColumn<QVariant>("ownResult");
    QTest::newRow("closes itself with its flag") << QVariant(true);
    QTest::newRow("stays") << QVariant();
}

void NavigationTest::pageWithItsOwnClosing()
{
    QFETCH(QVariant, ownResult);
    auto *page = new SelfClosingPage(ownResult);
    auto outcome = open(_first, page);

    // Returns true in both rows, since asking the page counts as handling the request even when it
    // stays.
    QVERIFY(_stack->closeTopmost());
    // Reading the member after the page closed itself works because the stack deletes a closed
    // page later, not within the call.
    QCOMPARE(page->asked, 1);
    QCOMPARE(outcome->done, ownResult.isValid());
    if (ownResult.isValid())
        QCOMPARE(outcome->result, ownResult);
    else
        QCOMPARE(_stack->currentPage(), page);
}

void NavigationTest::dialogHoldingAClosablePage()
{
    auto *dialog = new QDialog(_first);
    auto *inner = new SelfClosingPage(true);
    (new QVBoxLayout(dialog))->addWidget(inner);
    QSignalSpy finished(dialog, &QDialog::finished);
    dialog->open();

    // The page inside the dialog is asked instead of the dialog being rejected outright. Its
    // result true then ends the dialog as Accepted.
    QVERIFY(_stack->closeTopmost());
    QCOMPARE(inner->asked, 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    // This dialog lacks WA_DeleteOnClose, so closing only hid it.
    delete dialog;
}

void NavigationTest::closePageInsideADialog_data()
{
    QTest::addColumn<QVariant>("result");
    QTest::addColumn<int>("code");
    QTest::newRow("true accepts") << QVariant(true) << int(QDialog::Accepted);
    QTest::newRow("none rejects") << QVariant() << int(QDialog::Rejected);
}

void NavigationTest::closePageInsideADialog()
{
    QFETCH(QVariant, result);
    QFETCH(int, code);
    // The dialog is opened from a pushed page; closing its content must not close that page.
    QWidget *page = pageWithLabel(u"list"_s);
    auto outcome = open(_first, page);
    auto *dialog = new QDialog(page);
    // A plain label, to show that the content need not be a ClosablePage.
    auto *content = new QLabel(u"overlay"_s);
    (new QVBoxLayout(dialog))->addWidget(content);
    QSignalSpy finished(dialog, &QDialog::finished);
    dialog->open();

    // The nearest container decides: the search upwards from the content must stop at the dialog,
    // although the dialog's parent is a pushed page.
    closePage(content, result);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toInt(), code);
    QVERIFY(!outcome->done);
    QCOMPARE(_stack->currentPage(), page);
}

void NavigationTest::deletedPageResumesWithoutResult()
{
    QWidget *lower = pageWithLabel(u"lower"_s);
    auto lowerOutcome = open(_first, lower);
    QWidget *upper = pageWithLabel(u"upper"_s);
    auto upperOutcome = open(lower, upper);

    // Deleted directly, without a close. Its opener must resume within the delete, and the page
    // above must survive even though it was opened from this one.
    delete lower;
    QVERIFY(lowerOutcome->done);
    QVERIFY(!lowerOutcome->result.isValid());
    QVERIFY(!upperOutcome->done);
    QCOMPARE(_stack->pushedPages(), QList<QWidget *>{upper});
    QCOMPARE(_stack->currentPage(), upper);
}

void NavigationTest::destroyedStackResumesEveryOpener()
{
    auto lower = open(_first, pageWithLabel(u"lower"_s));
    auto upper = open(_stack->currentPage(), pageWithLabel(u"upper"_s));
    // Both openers resume while the stack is being destroyed, so their records must not depend on
    // it; the shared pointers keep them alive.
    _stack.reset();
    QVERIFY(lower->done);
    QVERIFY(upper->done);
    QVERIFY(!lower->result.isValid());
    QVERIFY(!upper->result.isValid());
}

void NavigationTest::newFirstPageClearsWhatIsAbove()
{
    auto outcome = open(_first, pageWithLabel(u"form"_s));
    // The four dialogs differ in what might keep them open: nothing, the refusing property, a
    // refusing dialog as parent, and a reject() that does nothing.
    QPointer<QDialog> plain = new QDialog(_stack->currentPage());
    auto plainWait = waitOn(plain);
    QPointer<QDialog> refusing = new QDialog(_stack.get());
    refusing->setProperty("refusesClose", true);
    auto refusingWait = waitOn(refusing);
    QPointer<QDialog> overDialog = new QDialog(refusing);
    auto overDialogWait = waitOn(overDialog);
    QPointer<QDialog> keepsItself = new RejectRefusingDialog(_stack.get());
    auto keepsItselfWait = waitOn(keepsItself);
    QPointer<QWidget> oldFirst = _first;

    QWidget *next = pageWithLabel(u"next"_s);
    // Replacing the first page is not a request, so unlike closeTopmost it overrides the refusals.
    _stack->setFirstPage(next);
    QVERIFY(outcome->done);
    QVERIFY(!outcome->result.isValid());
    QVERIFY(_stack->pushedPages().isEmpty());
    QCOMPARE(_stack->firstPage(), next);
    QCOMPARE(_stack->currentPage(), next);
    // Hidden at once but deleted later: the guarded pointer is still used here and only becomes
    // null in the last check.
    QVERIFY(!oldFirst->isVisible());
    // Every dialog is gone at once, and every wait on one ends with the dialog gone.
    for (const auto &[dialog, wait] : {std::pair{plain, plainWait},
                                       {refusing, refusingWait},
                                       {overDialog, overDialogWait},
                                       {keepsItself, keepsItselfWait}}) {
        QVERIFY(dialog.isNull());
        // The dialogs are gone immediately, but a wait may need the event loop to end, hence the
        // polling.
        QTRY_VERIFY(wait->done);
        // No code at all, not Rejected, so a waiting opener can tell a destroyed dialog from a
        // dismissed one.
        QCOMPARE(wait->code, std::nullopt);
    }
    QTRY_VERIFY(oldFirst.isNull());
}

void NavigationTest::pushWithoutStack()
{
    QWidget loose;
    QPointer<QWidget> page = pageWithLabel(u"orphan"_s);
    auto outcome = open(&loose, page);
    // Without a stack above the widget the opener is not left hanging: it resumes at once without
    // a result, and the page is still disposed of.
    QVERIFY(outcome->done);
    QVERIFY(!outcome->result.isValid());
    QTRY_VERIFY(page.isNull());
    QVERIFY(!PageStack::of(&loose));
    QCOMPARE(PageStack::of(_first), _stack.get());
}

QTEST_MAIN(NavigationTest)
#include "navigation_test.moc"
