// Every one-click write of the program, pressed as an impatient person does: twice while its
// request runs, and once more while the reload after it runs. Each sends one request. Then the
// same write whose answer is lost after the server acted on it (the connection dropped, an
// answer that cannot be read, a gateway's page): still one request, the page says the change
// may have been saved, loads again what the write changed, keeps the control held until that
// reload answered and then shows it again. The answers are held by the test server for as long
// as the table looks at the page between them. A new page's write joins with one row in its
// area's write_rows_<area>.h.

#include "write_table.h"

#include "core/base/api_failures.h"
#include "core/base/check_failures.h"
#include "core/frames/form_page.h"
#include "support/client_wait.h"
#include "support/notice_probe.h"

#include <QComboBox>
#include <QLabel>

using namespace Qt::StringLiterals;
using namespace programtest;

namespace {

// Presses the row's control as a person does: a click on a button, the row's entry picked in a
// drop-down.
void pressControl(QWidget *control, const WriteRow &r)
{
    if (auto *box = qobject_cast<QComboBox *>(control)) {
        const int entry = box->findText(r.choose);
        QVERIFY2(entry >= 0, qPrintable(r.choose));
        box->setCurrentIndex(entry);
        Q_EMIT box->activated(entry);
        return;
    }
    QTest::mouseClick(control, Qt::LeftButton);
}

// Presses the row's control again when it is there, as a person would: a disabled control takes
// no press; a drop-down that opens takes an entry other than the one it shows.
void pressIfShown(Program &p, const WriteRow &r)
{
    QWidget *control = p.shown<QWidget>(r.control);
    if (!control)
        return;
    if (auto *box = qobject_cast<QComboBox *>(control)) {
        if (!box->isEnabled() || box->count() < 2)
            return;
        const int other = box->currentIndex() == 0 ? 1 : 0;
        box->setCurrentIndex(other);
        Q_EMIT box->activated(other);
        return;
    }
    QTest::mouseClick(control, Qt::LeftButton);
}

void answerYes(Program &p)
{
    QDialog *question = nullptr;
    QTRY_VERIFY((question = p.dialog(u"confirmDialog"_s)));
    QTest::mouseClick(question->findChild<QAbstractButton *>(u"confirmYes"_s), Qt::LeftButton);
}

// The row's control once the page it opened has read what it shows: a control that stands
// before the page's load answered (a header's button) is pressed on the page read, and that
// read is what the reload after the write loads again.
QWidget *readyControl(Program &p, const QString &name)
{
    QWidget *control = nullptr;
    [&] {
        QTRY_VERIFY(noAnswerOut(p.api));
        QTRY_VERIFY2((control = p.shown<QWidget>(name)) && control->isEnabled(), qPrintable(name));
    }();
    return control;
}

bool offered(const Program &p, const QString &name)
{
    auto *control = p.shown<QWidget>(name);
    return control && control->isEnabled();
}

// What the reload after the row's write is to load: the paths it names, or what the page read
// before the press.
QStringList reloadPathsOf(const Program &p, const WriteRow &r)
{
    return r.reloadPaths.isEmpty() ? pathsRead(p) : r.reloadPaths;
}

// The full-window form whose save `control` is; null for a page's control.
FormPage *formOf(QWidget *control)
{
    for (QWidget *w = control; w; w = w->parentWidget())
        if (auto *form = qobject_cast<FormPage *>(w))
            return form;
    return nullptr;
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
    p.server.on(r.method, r.path, Reply::ok(r.answer));
    r.open(p);
    QWidget *control = readyControl(p, r.control);
    if (!control)
        return;
    const QStringList reloads = reloadPathsOf(p, r);

    p.server.holdEveryAnswer();
    pressControl(control, r);
    if (r.asks)
        answerYes(p);
    pressIfShown(p, r);
    QTRY_VERIFY(releasingUntil(p, [&] { return sentBy(p, r.method, r.path) == 1; }));
    pressIfShown(p, r); // while its answer is held
    if (r.reloads) {
        // The write answered; the reload it awaits is held: still no second request.
        QTRY_VERIFY2(releasingUntil(p, [&] { return readsAfterTheWrite(p, reloads) > 0; }),
                     qPrintable(u"nothing of %1 is loaded again"_s.arg(reloads.join(u", "_s))));
        pressIfShown(p, r);
        if (r.asks && p.dialog(u"confirmDialog"_s))
            answerYes(p);
    }
    p.server.holdEveryAnswer(false);
    p.server.release();
    // Once everything answered the control is back for the next write.
    if (r.reachAgain)
        r.reachAgain(p);
    QTRY_VERIFY((control = p.shown<QWidget>(r.control)) && control->isEnabled());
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
        for (const auto &[loss, words] : losses())
            QTest::addRow("%s, %s", writeRows()[i].name, words) << int(i) << int(loss);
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
    QWidget *control = readyControl(p, r.control);
    if (!control)
        return;
    const QStringList reloads = reloadPathsOf(p, r);
    FormPage *form = formOf(control);

    p.server.holdEveryAnswer();
    pressControl(control, r);
    if (r.asks)
        answerYes(p);
    pressIfShown(p, r);
    QTRY_VERIFY(releasingUntil(p, [&] { return p.writes().size() == 1; }));
    pressIfShown(p, r); // while its answer is held
    QTRY_VERIFY(p.server.heldAnswers() > 0);
    p.server.release(); // and lost

    if (r.checksOnly) {
        // Nothing can have been saved: the check failed, and it may be tried again.
        const QString failed = Loss(loss) == Loss::dropped
                                   ? checkFailureText(std::make_exception_ptr(UnansweredWrite()))
                                   : unreadableAnswerText();
        QTRY_VERIFY2(releasingUntil(p, [&] { return says(failed) && offered(p, r.control); }),
                     qPrintable(u"it does not say \"%1\" and give the control back"_s.arg(failed)));
        QVERIFY2(!saysMaybeSaved(), "it says a change may have been saved");
        QCOMPARE(p.writes().size(), 1);
        QCOMPARE(anyReadAfterTheWrite(p), 0);
        return;
    }

    bool said = false;
    if (form) {
        // A full-window form that edits: it says so, keeps what was typed and offers no second
        // save; the page that opened it loads again once it leaves.
        QTRY_VERIFY2(releasingUntil(p,
                                    [&] {
                                        said = said || saysMaybeSaved();
                                        return said && form->maybeSaved() && !form->saving();
                                    }),
                     "the form does not say the change may have been saved");
        QVERIFY2(!offered(p, r.control), "the form offers the same save again");
        pressIfShown(p, r);
        p.server.holdEveryAnswer(false);
        p.server.release();
        QCOMPARE(p.writes().size(), 1);
        return;
    }

    // It says so and loads again what the write changed, the control held meanwhile.
    QTRY_VERIFY2(releasingUntil(p,
                                [&] {
                                    said = said || saysMaybeSaved();
                                    return readsAfterTheWrite(p, reloads) > 0;
                                }),
                 qPrintable(u"nothing of %1 is loaded again"_s.arg(reloads.join(u", "_s))));
    said = said || saysMaybeSaved();
    QVERIFY2(!offered(p, r.control), "the control is offered again before the reload answered");
    pressIfShown(p, r);
    if (r.asks && p.dialog(u"confirmDialog"_s))
        answerYes(p);
    p.server.holdEveryAnswer(false);
    p.server.release();
    // The page shows what the server holds: the control (or its record) again, not only a
    // message.
    if (r.reachAgain)
        r.reachAgain(p);
    QTRY_VERIFY2((said = said || saysMaybeSaved()) && p.shown<QWidget>(r.control),
                 qPrintable(said ? u"%1 is not on screen after the reload"_s.arg(r.control)
                                 : u"it does not say the change may have been saved"_s));
    QCOMPARE(p.writes().size(), 1);
    QCOMPARE(p.writes().at(0).path, r.path);
}

QTEST_MAIN(OneWriteTest)
#include "one_write_test.moc"
