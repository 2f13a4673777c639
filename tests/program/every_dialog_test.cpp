// Every form dialog of the program answers the keyboard alike: it opens with a field focused,
// Enter (pressed twice, the second time while the write runs) sends exactly one write and the
// dialog closes after it, and Escape after typing asks before it drops anything and sends
// nothing. A picker opens with an entry focused, Enter picks it with one write, and Escape
// closes it without a question. The session ending while it stands, typed into, closes it and
// ends its opener's wait without a write. A new dialog joins with one row in its area's
// dialog_rows_<area>.h.

#include "dialog_table.h"

#include "core/saving_dialog.h"

#include <QPointer>
#include <QPushButton>
#include <QToolButton>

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

} // namespace

class EveryDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void enterSendsOneWrite_data() { rows(); }
    void enterSendsOneWrite();
    void escapeSendsNothing_data() { rows(); }
    void escapeSendsNothing();
    void sessionEndClosesIt_data() { rows(); }
    void sessionEndClosesIt();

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
    QTRY_COMPARE(sentBy(p, r), 1);
    if (r.staysOpen) {
        // It loads again what the write changed and shows it.
        QTRY_VERIFY(p.server.requests().last().method == "GET");
        QVERIFY(p.dialog(r.dialog));
    } else {
        QTRY_VERIFY(!p.dialog(r.dialog)); // the write succeeded: the dialog closed
    }
    QCOMPARE(sentBy(p, r), 1);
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

// The session ends as the main window ends it, with a new first page: the dialog goes at once,
// its opener's wait ends (the frame then deletes the dialog) and nothing is sent.
void EveryDialogTest::sessionEndClosesIt()
{
    QFETCH(int, row);
    const DialogRow &r = dialogRows()[std::size_t(row)];
    Program p;
    r.open(p);
    QPointer<QDialog> open = awaitDialog(p, r.dialog);
    QVERIFY(open);
    QTRY_VERIFY(open->isAncestorOf(QApplication::focusWidget()));
    r.fill(open);
    p.stack->setFirstPage(new QWidget);
    QTRY_VERIFY(open.isNull());
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!qobject_cast<QDialog *>(w) || !w->isVisible(), qPrintable(w->objectName()));
    QVERIFY(p.writes().isEmpty());
}

QTEST_MAIN(EveryDialogTest)
#include "every_dialog_test.moc"
