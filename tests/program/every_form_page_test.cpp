// Every full-window form of the program keeps the dialog table's rules, as a page: its save
// (pressed twice, the second time while the write runs) sends exactly one write and the page
// closes after it with its opener loading again; Escape after typing asks before it drops
// anything and sends nothing; the session ending while it stands, typed into, takes it away
// without a write. A write whose answer is lost after the server acted on it (the connection
// dropped, or an answer that cannot be read) goes once and the page says the change may have
// been saved: a create's page closes and its opener loads again; an edit's stays with "Lưu" off,
// and leaving it then asks nothing and has its opener load again. A new form joins with one row
// in form_page_rows.h.

#include "form_page_rows.h"

#include "support/client_wait.h"

#include <QPointer>

using namespace Qt::StringLiterals;
using namespace programtest;

namespace {

const FormPageRow &rowAt(int row)
{
    static const std::vector<FormPageRow> rows = formPageRows();
    return rows[std::size_t(row)];
}

// The form page pushed over the row's page, once it shows.
FormPage *awaitForm(Program &p, const FormPageRow &r)
{
    FormPage *form = nullptr;
    [&] {
        QTRY_VERIFY2(!p.stack->pushedPages().isEmpty() &&
                         (form = qobject_cast<FormPage *>(p.stack->pushedPages().constLast())) &&
                         form->isVisible(),
                     r.name);
    }();
    return form;
}

QAbstractButton *saveOf(FormPage *form, const FormPageRow &r)
{
    QAbstractButton *save = nullptr;
    [&] {
        QTRY_VERIFY2((save = form->findChild<QAbstractButton *>(r.save)) && save->isVisible() &&
                         save->isEnabled(),
                     qPrintable(r.save));
    }();
    return save;
}

} // namespace

class EveryFormPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void saveSendsOneWrite_data() { rows(); }
    void saveSendsOneWrite();
    void escapeAsksBeforeDropping_data() { rows(); }
    void escapeAsksBeforeDropping();
    void sessionEndTakesItAway_data() { rows(); }
    void sessionEndTakesItAway();
    void lostAnswerIsNotOfferedAgain_data();
    void lostAnswerIsNotOfferedAgain();

private:
    static void rows()
    {
        QTest::addColumn<int>("row");
        const std::vector<FormPageRow> all = formPageRows();
        for (std::size_t i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].name) << int(i);
    }
};

void EveryFormPageTest::saveSendsOneWrite()
{
    QFETCH(int, row);
    const FormPageRow &r = rowAt(row);
    Program p;
    p.server.on(r.method, r.path, Reply::ok(r.answer).held());
    r.open(p);
    QPointer<FormPage> form = awaitForm(p, r);
    QVERIFY(form);
    // It shows the form under its own check: the window's page is its own, not a dialog's.
    QVERIFY(!p.stack->topDialog());
    r.fill(form);
    // What the opener and the form read, once each of their loads reached the server: a reload
    // after the save loads it again.
    QTRY_VERIFY(noAnswerOut(p.api));
    const QStringList reloads = pathsRead(p);
    QAbstractButton *save = saveOf(form, r);
    QVERIFY(save);
    QTest::mouseClick(save, Qt::LeftButton);
    QTRY_COMPARE(p.server.heldAnswers(), qsizetype(1));
    QTest::mouseClick(save, Qt::LeftButton); // while the write runs
    QCOMPARE(p.writes().size(), 1);
    p.server.release();
    QTRY_VERIFY(form.isNull() || !p.stack->pushedPages().contains(form.data()));
    QTRY_VERIFY(readsAfterTheWrite(p, reloads) > 0); // its opener shows what the save changed
    QCOMPARE(p.writes().size(), 1);
    QCOMPARE(p.writes().at(0).method, r.method);
    QCOMPARE(p.writes().at(0).path, r.path);
}

void EveryFormPageTest::escapeAsksBeforeDropping()
{
    QFETCH(int, row);
    const FormPageRow &r = rowAt(row);
    Program p;
    r.open(p);
    QPointer<FormPage> form = awaitForm(p, r);
    QVERIFY(form);
    r.fill(form);
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && form->isAncestorOf(focus) ? focus : form.data(), Qt::Key_Escape);
    QDialog *question = nullptr;
    QTRY_VERIFY((question = p.dialog(u"confirmDialog"_s)));
    QVERIFY(p.stack->pushedPages().contains(form.data())); // nothing dropped before the answer
    QTest::mouseClick(question->findChild<QAbstractButton *>(u"confirmYes"_s), Qt::LeftButton);
    QTRY_VERIFY(form.isNull() || !p.stack->pushedPages().contains(form.data()));
    QVERIFY(p.writes().isEmpty());
}

// The session ends as the main window ends it, with a new first page: the form goes at once and
// nothing is sent.
void EveryFormPageTest::sessionEndTakesItAway()
{
    QFETCH(int, row);
    const FormPageRow &r = rowAt(row);
    Program p;
    r.open(p);
    QPointer<FormPage> form = awaitForm(p, r);
    QVERIFY(form);
    r.fill(form);
    p.stack->setFirstPage(new QWidget);
    QVERIFY(p.stack->pushedPages().isEmpty());
    QTRY_VERIFY(form.isNull());
    QVERIFY(!p.dialog(u"confirmDialog"_s));
    QVERIFY(p.writes().isEmpty());
}

void EveryFormPageTest::lostAnswerIsNotOfferedAgain_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("loss");
    const std::vector<FormPageRow> all = formPageRows();
    for (std::size_t i = 0; i < all.size(); ++i) {
        QTest::addRow("%s, acted then dropped", all[i].name) << int(i) << int(Loss::dropped);
        QTest::addRow("%s, unreadable answer", all[i].name) << int(i) << int(Loss::unreadable);
    }
}

void EveryFormPageTest::lostAnswerIsNotOfferedAgain()
{
    QFETCH(int, row);
    QFETCH(int, loss);
    const FormPageRow &r = rowAt(row);
    Program p;
    p.server.on(r.method, r.path, lostAnswer(Loss(loss)));
    r.open(p);
    QPointer<FormPage> form = awaitForm(p, r);
    QVERIFY(form);
    r.fill(form);
    QTRY_VERIFY(noAnswerOut(p.api)); // the opener's loads reached the server
    const QStringList reloads = pathsRead(p);
    QAbstractButton *save = saveOf(form, r);
    QVERIFY(save);
    QTest::mouseClick(save, Qt::LeftButton);
    QTRY_COMPARE(p.writes().size(), 1);
    QTRY_VERIFY2(saysMaybeSaved(), "it says the change may have been saved");
    const auto gone = [&] {
        return form.isNull() || !p.stack->pushedPages().contains(form.data());
    };
    if (!r.edits) {
        // Sending the same create again could make it twice: the page closes, the opener shows
        // what the server holds.
        QTRY_VERIFY2(gone(), "the page of a create stays open");
        QTRY_VERIFY2(readsAfterTheWrite(p, reloads) > 0, "its opener loads nothing again");
    } else {
        QTRY_VERIFY2(!form->saving(), "the save ends");
        QVERIFY2(!gone(), "the edit's page closed, dropping what was typed");
        QVERIFY2(!save->isEnabled(), "\"Lưu\" offers the same write again");
        QTest::mouseClick(save, Qt::LeftButton);
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && form->isAncestorOf(focus) ? focus : form.data(), Qt::Key_Escape);
        QTRY_VERIFY2(gone() || p.dialog(u"confirmDialog"_s), "Escape does not close it");
        QVERIFY2(!p.dialog(u"confirmDialog"_s),
                 "closing it asks to drop input that cannot be sent again");
        QTRY_VERIFY2(readsAfterTheWrite(p, reloads) > 0,
                     "its opener loads nothing again once it closed");
    }
    QCOMPARE(p.writes().size(), 1);
}

QTEST_MAIN(EveryFormPageTest)
#include "every_form_page_test.moc"
