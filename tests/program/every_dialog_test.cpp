// Every form dialog of the program answers the keyboard alike: it opens with a field focused,
// Enter (pressed twice, the second time while the write runs) sends exactly one write and the
// dialog closes after it, and Escape after typing asks before it drops anything and sends
// nothing. A picker opens with an entry focused, Enter picks it with one write, and Escape
// closes it without a question. The session ending while it stands, typed into, closes it and
// ends its opener's wait without a write. A write whose answer is lost after the server acted
// on it (the connection dropped, or an answer that cannot be read) goes once and the dialog says
// the change may have been saved: a create's dialog (a picker's too) closes and its opener loads
// again what it changed; an edit's form stays with its primary button off, and closing it then
// asks nothing and has its opener load again. A new dialog joins with one row in its area's
// dialog_rows_<area>.h.

#include "dialog_table.h"

#include "core/saving_dialog.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <map>
#include <string>

using namespace Qt::StringLiterals;
using namespace programtest;

namespace {

// A control a person types or picks into, not a button.
bool isField(const QWidget *w)
{
    return w && !qobject_cast<const QPushButton *>(w) && !qobject_cast<const QToolButton *>(w);
}

QDialog *awaitDialog(Program &p, const QString &name)
{
    QDialog *d = nullptr;
    [&] { QTRY_VERIFY2((d = p.dialog(name)), qPrintable(name)); }();
    return d;
}

// Rows whose dialog does not yet do all a lost answer asks for, each with what it lacks; an
// entry goes when its dialog is mended.
const char *knownLostAnswerGap(const char *row)
{
    static const std::map<std::string, const char *> gaps{};
    const auto it = gaps.find(row);
    return it == gaps.end() ? nullptr : it->second;
}

// Rows whose fixture cannot take a lost answer yet, each with why.
const char *unscriptedAfterLoss(const char *row)
{
    static const std::map<std::string, const char *> rows{};
    const auto it = rows.find(row);
    return it == rows.end() ? nullptr : it->second;
}

bool editsInPlace(const DialogRow &r)
{
    return r.editsInPlace || r.method == "PUT" || r.method == "PATCH";
}

} // namespace

class EveryDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void enterSendsOneWrite_data() { rows(); }
    void enterSendsOneWrite();
    void escapeSendsNothing_data() { rows(); }
    void escapeSendsNothing();
    void sessionEndClosesIt_data();
    void sessionEndClosesIt();
    void lostAnswerIsNotOfferedAgain_data();
    void lostAnswerIsNotOfferedAgain();

private:
    static void rows()
    {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < dialogRows().size(); ++i)
            QTest::newRow(dialogRows()[i].name) << int(i);
    }
};

void EveryDialogTest::enterSendsOneWrite()
{
    QFETCH(int, row);
    const DialogRow &r = dialogRows()[std::size_t(row)];
    Program p;
    p.server.on(r.method, r.path, Reply::ok(r.answer).withDelay(250));
    r.open(p);
    QDialog *d = awaitDialog(p, r.dialog);
    QVERIFY(d);
    // Typing right after it opened lands in a field (in a picker, an entry), never on "Hủy".
    QTRY_VERIFY(d->isAncestorOf(QApplication::focusWidget()));
    QWidget *first = QApplication::focusWidget();
    QVERIFY2(r.picker || isField(first), qPrintable(first->objectName()));
    // Its answer row (a picker's entry) stands inside the window, not below the fold.
    auto *frame = qobject_cast<SavingDialog *>(d);
    QVERIFY2(frame, "the dialog is on the frame");
    QVERIFY2(r.picker || frame->primaryButton(), "a form has a primary action");
    QWidget *answer = r.picker ? first : frame->primaryButton();
    const QRect onScreen(answer->mapToGlobal(QPoint(0, 0)), answer->size());
    QVERIFY(QRect(p.window.mapToGlobal(QPoint(0, 0)), p.window.size()).contains(onScreen));
    r.fill(d);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(d->isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_Return);
    QTest::keyClick(focus, Qt::Key_Return); // while the write runs
    QTRY_COMPARE(sentBy(p, r.method, r.path), 1);
    if (r.staysOpen) {
        // It loads again what the write changed and shows it.
        QTRY_VERIFY(p.server.requests().last().method == "GET");
        QVERIFY(p.dialog(r.dialog));
    } else {
        QTRY_VERIFY(!p.dialog(r.dialog)); // the write succeeded: the dialog closed
    }
    QCOMPARE(sentBy(p, r.method, r.path), 1);
    if (r.method == "GET") {
        QVERIFY(p.writes().isEmpty());
        return;
    }
    QCOMPARE(p.writes().at(0).method, r.method);
    QCOMPARE(p.writes().at(0).path, r.path);
}

void EveryDialogTest::escapeSendsNothing()
{
    QFETCH(int, row);
    const DialogRow &r = dialogRows()[std::size_t(row)];
    Program p;
    r.open(p);
    QDialog *d = awaitDialog(p, r.dialog);
    QVERIFY(d);
    QTRY_VERIFY(d->isAncestorOf(QApplication::focusWidget()));
    r.fill(d);
    QTRY_VERIFY(d->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    if (r.picker) {
        // Nothing typed to lose: it closes at once.
        QTRY_VERIFY(!p.dialog(r.dialog));
        QVERIFY(!p.dialog(u"confirmDialog"_s));
        QVERIFY(p.writes().isEmpty());
        return;
    }
    // Something was typed: the dialog asks before it drops it.
    QDialog *question = awaitDialog(p, u"confirmDialog"_s);
    QVERIFY(question);
    QTest::mouseClick(question->findChild<QAbstractButton *>(u"confirmYes"_s), Qt::LeftButton);
    QTRY_VERIFY(!p.dialog(r.dialog));
    QVERIFY(p.writes().isEmpty());
}

void EveryDialogTest::sessionEndClosesIt_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("openerOnly");
    for (std::size_t i = 0; i < dialogRows().size(); ++i) {
        QTest::addRow("%s, session ends", dialogRows()[i].name) << int(i) << false;
        QTest::addRow("%s, its page went first", dialogRows()[i].name) << int(i) << true;
    }
}

// The session ends as the main window ends it, with a new first page, or only the page that
// opened the dialog goes (a screen reader pressed its back arrow behind the dialog): the dialog
// goes at once, its opener's wait ends (the frame then deletes the dialog) and nothing is sent,
// so its save can never call into the page that went.
void EveryDialogTest::sessionEndClosesIt()
{
    QFETCH(int, row);
    QFETCH(bool, openerOnly);
    const DialogRow &r = dialogRows()[std::size_t(row)];
    Program p;
    r.open(p);
    QPointer<QDialog> open = awaitDialog(p, r.dialog);
    QVERIFY(open);
    QTRY_VERIFY(open->isAncestorOf(QApplication::focusWidget()));
    r.fill(open);
    if (openerOnly)
        delete p.stack->currentPage();
    else
        p.stack->setFirstPage(new QWidget);
    QTRY_VERIFY(open.isNull());
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!qobject_cast<QDialog *>(w) || !w->isVisible(), qPrintable(w->objectName()));
    QVERIFY(p.writes().isEmpty());
}

void EveryDialogTest::lostAnswerIsNotOfferedAgain_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("loss");
    for (std::size_t i = 0; i < dialogRows().size(); ++i) {
        QTest::addRow("%s, acted then dropped", dialogRows()[i].name)
            << int(i) << int(Loss::dropped);
        QTest::addRow("%s, unreadable answer", dialogRows()[i].name)
            << int(i) << int(Loss::unreadable);
    }
}

void EveryDialogTest::lostAnswerIsNotOfferedAgain()
{
    QFETCH(int, row);
    QFETCH(int, loss);
    const DialogRow &r = dialogRows()[std::size_t(row)];
    if (const char *why = unscriptedAfterLoss(r.name))
        QSKIP(why);
    if (r.method == "GET")
        QSKIP("a download reads: nothing can have been saved");
    Program p;
    p.server.on(r.method, r.path, lostAnswer(Loss(loss)));
    r.open(p);
    QPointer<QDialog> d = awaitDialog(p, r.dialog);
    QVERIFY(d);
    QTRY_VERIFY(d->isAncestorOf(QApplication::focusWidget()));
    r.fill(d);
    auto *frame = qobject_cast<SavingDialog *>(d.data());
    QVERIFY2(frame, "the dialog is on the frame");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(sentBy(p, r.method, r.path), 1);

    // Rows opened without a page have no opener that could load anything again.
    const bool opener = p.first->layout() != nullptr && !r.openerShowsNoChange;
    // A tool that stays open loads again itself what it changed.
    const bool closes = !editsInPlace(r) && !r.staysOpen;
    const auto gone = [&d] { return d.isNull() || !d->isVisible(); };
    bool said = false;
    QElapsedTimer sinceSaved; // it said so, its save ended, and it still stands
    (void)QTest::qWaitFor(
        [&] {
            said = said || saysMaybeSaved();
            if (said && !gone() && !frame->saving() && !sinceSaved.isValid())
                sinceSaved.start();
            // A dialog that is to close does so as its save ends, or soon after.
            const bool staysOpen = sinceSaved.isValid() && sinceSaved.elapsed() > 500;
            const bool ended = r.staysOpen ? gone() || readsAfterTheWrite(p) > 0
                               : closes
                                   ? staysOpen || (gone() && (!opener || readsAfterTheWrite(p) > 0))
                                   : gone() || !frame->saving();
            return said && ended;
        },
        3000);
    QStringList faults;
    if (!said)
        faults << u"it does not say the change may have been saved"_s;
    if (r.staysOpen) {
        if (gone())
            faults << u"the tool closed instead of showing what it changed"_s;
        else if (readsAfterTheWrite(p) == 0)
            faults << u"it loads nothing again"_s;
    } else if (closes) {
        if (!gone())
            faults << u"the dialog of a create stays open"_s;
        else if (opener && readsAfterTheWrite(p) == 0)
            faults << u"its opener loads nothing again"_s;
    } else if (gone()) {
        faults << u"the edit's form closed, dropping what was typed"_s;
    } else {
        QAbstractButton *primary = frame->primaryButton();
        if (primary && primary->isEnabled())
            faults << u"the primary button offers the same write again"_s;
        QWidget *focus = QApplication::focusWidget();
        QWidget *keys = d->isAncestorOf(focus) ? focus : d.data();
        QTest::keyClick(keys, Qt::Key_Return);
        QTest::keyClick(keys, Qt::Key_Escape);
        (void)QTest::qWaitFor([&] { return gone() || p.dialog(u"confirmDialog"_s); }, 2000);
        if (p.dialog(u"confirmDialog"_s))
            faults << u"closing it asks to drop input that cannot be sent again"_s;
        else if (!gone())
            faults << u"Escape does not close it"_s;
        else if (opener && !QTest::qWaitFor([&] { return readsAfterTheWrite(p) > 0; }, 2000))
            faults << u"its opener loads nothing again once it closed"_s;
    }
    if (const qsizetype sent = sentBy(p, r.method, r.path); sent != 1)
        faults << u"%1 requests went out"_s.arg(sent);

    const char *gap = r.lostAnswerGap ? r.lostAnswerGap : knownLostAnswerGap(r.name);
    if (r.lostAnswerGap && faults.isEmpty())
        QFAIL("the dialog handles a lost answer now: drop the row's lostAnswerGap");
    if (gap && !faults.isEmpty()) {
        qInfo("%s", qPrintable(faults.join(u"; "_s)));
        QEXPECT_FAIL("", gap, Abort);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
}

QTEST_MAIN(EveryDialogTest)
#include "every_dialog_test.moc"
