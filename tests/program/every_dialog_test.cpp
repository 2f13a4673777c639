// Every form dialog of the program answers the keyboard alike: it opens with a field focused,
// Enter (pressed twice, the second time while the write runs) sends exactly one write and the
// dialog closes after it, and Escape after typing asks before it drops anything and sends
// nothing. A picker opens with an entry focused, Enter picks it with one write, and Escape
// closes it without a question. The session ending while it stands, typed into, closes it and
// ends its opener's wait without a write. A write whose answer is lost after the server acted
// on it (the connection dropped, an answer that cannot be read, a gateway's page) goes once and
// the dialog says the change may have been saved: a create's dialog (a picker's too) closes and
// its opener loads again what it showed; an edit's form stays with its primary button off, and
// closing it then asks nothing and has its opener load again. The answers are held by the test
// server while the table looks at the dialog between them. A new dialog joins with one row in
// its area's dialog_rows_<area>.h.

#include "dialog_table.h"

#include "core/frames/form_guards.h"
#include "core/frames/saving_dialog.h"
#include "support/client_wait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace programtest;

namespace {

// A control a person types or picks into, or a choice they switch (a chip), not a button.
bool isField(const QWidget *w)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(w);
        button && button->isCheckable())
        return true;
    return w && !qobject_cast<const QPushButton *>(w) && !qobject_cast<const QToolButton *>(w);
}

QDialog *awaitDialog(Program &p, const QString &name)
{
    QDialog *d = nullptr;
    [&] { QTRY_VERIFY2((d = p.dialog(name)), qPrintable(name)); }();
    return d;
}

// A choice of the dialog a person changes without typing: a check box, a chip or another
// checkable button, else a drop-down with more than one entry; none when it holds none.
QWidget *choiceIn(QDialog *d)
{
    const auto *frame = qobject_cast<SavingDialog *>(d);
    const QAbstractButton *primary = frame ? frame->primaryButton() : nullptr;
    for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
        if (b->isCheckable() && b->isVisible() && b->isEnabled() && b != primary)
            return b;
    for (QComboBox *box : d->findChildren<QComboBox *>())
        if (box->isVisible() && box->isEnabled() && !box->isEditable() && box->count() > 1)
            return box;
    return nullptr;
}

// Changes `choice` as a person does: a click, or the next entry picked.
void changeChoice(QWidget *choice)
{
    const QString name = choice->objectName();
    if (auto *box = qobject_cast<QComboBox *>(choice)) {
        chooseText(box, name, box->itemText((box->currentIndex() + 1) % box->count()));
        return;
    }
    auto *button = static_cast<QAbstractButton *>(choice);
    // A check box takes a click on its box or its text, not beside them.
    const bool boxed = qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button);
    QTRY_VERIFY2(button->isEnabled() && !button->rect().isEmpty(), qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton, {},
                      boxed ? QPoint(8, button->height() / 2) : button->rect().center());
}

void pressEscape(QDialog *d)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && d->isAncestorOf(focus) ? focus : d, Qt::Key_Escape);
}

bool editsInPlace(const DialogRow &r)
{
    return r.editsInPlace || r.method == "PUT" || r.method == "PATCH";
}

} // namespace

class EveryDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The keyboard rules of the console's windows: Return presses the focused button.
    void initTestCase() { installFormGuards(); }
    void enterSendsOneWrite_data() { rows(); }
    void enterSendsOneWrite();
    void escapeSendsNothing_data() { rows(); }
    void escapeSendsNothing();
    void escapeAsksAfterAChoice_data() { rows(); }
    void escapeAsksAfterAChoice();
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
    p.server.on(r.method, r.path, Reply::ok(r.answer).held());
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
    QVERIFY(d->isAncestorOf(QApplication::focusWidget()));
    // Each Enter goes where the focus is then: a picker that closed on the first has given it
    // back to its opener.
    const auto enter = [&p] {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &p.window, Qt::Key_Return);
    };
    enter();
    enter(); // while the write runs
    QTRY_COMPARE(sentBy(p, r.method, r.path), 1);
    QTRY_VERIFY(p.server.heldAnswers() > 0);
    enter(); // still running: its answer is held
    p.server.release();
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

// A choice changed without typing (a check box, a chip, any checkable button, a drop-down) is
// input too: Escape asks before it drops it. A dialog that holds no such choice, untouched,
// closes on Escape at once.
void EveryDialogTest::escapeAsksAfterAChoice()
{
    QFETCH(int, row);
    const DialogRow &r = dialogRows()[std::size_t(row)];
    Program p;
    r.open(p);
    QDialog *d = awaitDialog(p, r.dialog);
    QVERIFY(d);
    QTRY_VERIFY(d->isAncestorOf(QApplication::focusWidget()));
    QWidget *choice = r.picker ? nullptr : choiceIn(d);
    if (!choice) {
        pressEscape(d);
        QTRY_VERIFY(!p.dialog(r.dialog));
        QVERIFY(!p.dialog(u"confirmDialog"_s));
        QVERIFY(p.writes().isEmpty());
        return;
    }
    const QString name = choice->objectName();
    changeChoice(choice);
    pressEscape(d);
    QDialog *question = nullptr;
    QTRY_VERIFY2((question = p.dialog(u"confirmDialog"_s)), qPrintable(name));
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
        // A download reads: nothing can have been saved.
        if (dialogRows()[i].method == "GET")
            continue;
        for (const auto &[loss, words] : losses())
            QTest::addRow("%s, %s", dialogRows()[i].name, words) << int(i) << int(loss);
    }
}

void EveryDialogTest::lostAnswerIsNotOfferedAgain()
{
    QFETCH(int, row);
    QFETCH(int, loss);
    const DialogRow &r = dialogRows()[std::size_t(row)];
    Program p;
    p.server.on(r.method, r.path, lostAnswer(Loss(loss)));
    r.open(p);
    QPointer<QDialog> d = awaitDialog(p, r.dialog);
    QVERIFY(d);
    QTRY_VERIFY(d->isAncestorOf(QApplication::focusWidget()));
    r.fill(d);
    auto *frame = qobject_cast<SavingDialog *>(d.data());
    QVERIFY2(frame, "the dialog is on the frame");
    // What the page and the dialog show, once their loads reached the server: what is loaded
    // again after the write.
    QTRY_VERIFY(noAnswerOut(p.api));
    const QStringList reloads = pathsRead(p);

    p.server.holdEveryAnswer();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(releasingUntil(p, [&] { return sentBy(p, r.method, r.path) == 1; }));
    QTRY_VERIFY(p.server.heldAnswers() > 0);
    p.server.release(); // and lost

    // Rows opened without a page have no opener that could load anything again.
    const bool opener = p.first->layout() != nullptr && !r.openerShowsNoChange;
    // A tool that stays open loads again itself what it changed.
    const bool closes = !editsInPlace(r) && !r.staysOpen;
    const auto gone = [&d] { return d.isNull() || !d->isVisible(); };
    const auto reloaded = [&] {
        return releasingUntil(p, [&] { return readsAfterTheWrite(p, reloads) > 0; });
    };
    bool said = false;
    // Its save ends, and it says so.
    QTRY_VERIFY2(releasingUntil(p,
                                [&] {
                                    said = said || saysMaybeSaved();
                                    return said && (gone() || !frame->saving());
                                }),
                 "it does not say the change may have been saved");
    if (r.staysOpen) {
        QVERIFY2(!gone(), "the tool closed instead of showing what it changed");
        QTRY_VERIFY2(reloaded(), "it loads nothing again");
        QVERIFY2(!gone(), "the tool closed instead of showing what it changed");
    } else if (closes) {
        QTRY_VERIFY2(gone(), "the dialog of a create stays open");
        if (opener)
            QTRY_VERIFY2(reloaded(), "its opener loads nothing again");
    } else {
        QVERIFY2(!gone(), "the edit's form closed, dropping what was typed");
        QAbstractButton *primary = frame->primaryButton();
        QVERIFY2(!primary || !primary->isEnabled(),
                 "the primary button offers the same write again");
        QWidget *focus = QApplication::focusWidget();
        QWidget *keys = d->isAncestorOf(focus) ? focus : d.data();
        QTest::keyClick(keys, Qt::Key_Return);
        QTest::keyClick(keys, Qt::Key_Escape);
        QTRY_VERIFY2(gone() || p.dialog(u"confirmDialog"_s), "Escape does not close it");
        QVERIFY2(!p.dialog(u"confirmDialog"_s),
                 "closing it asks to drop input that cannot be sent again");
        if (opener)
            QTRY_VERIFY2(reloaded(), "its opener loads nothing again once it closed");
    }
    p.server.holdEveryAnswer(false);
    p.server.release();
    QCOMPARE(sentBy(p, r.method, r.path), 1);
}

QTEST_MAIN(EveryDialogTest)
#include "every_dialog_test.moc"
