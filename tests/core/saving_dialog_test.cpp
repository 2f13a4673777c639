// The dialog frame's rules, on a plain dialog and on a card over a window: the first field
// takes the focus, Enter presses the primary button (a multi-line field keeps it), closing
// without a write asks first only when something was typed, nothing closes the dialog while
// its save runs, a save that may have been done is not offered again (a create's dialog and a
// picker close, an edit's form stays), and the answer row stays in view however long the form.

#include "core/base/api_client.h"
#include "core/base/api_failures.h"
#include "core/base/async.h"
#include "core/desktop/notices.h"
#include "core/frames/form_guards.h"
#include "core/frames/save_dialog.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/web_button.h"
#include "support/notice_probe.h"
#include "support/type_keys.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <qcoro/qcorotimer.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QCoro::Task<> keepResult(QCoro::Task<DialogEnd> task,
                         std::shared_ptr<std::optional<DialogEnd::Kind>> out)
{
    *out = (co_await std::move(task)).kind();
}

// How a save ends after its wait.
enum class SaveEnd { done, refused, unanswered, unreadable };

// A save that answers after `wait`, as `end` says; refused with `refusal`.
QCoro::Task<> slowSave(int *calls, std::chrono::milliseconds wait, SaveEnd end, QString refusal)
{
    ++*calls;
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(wait);
    co_await timer;
    switch (end) {
    case SaveEnd::done:
        break;
    case SaveEnd::refused:
        throw ApiException(refusal);
    case SaveEnd::unanswered:
        throw UnansweredWrite();
    case SaveEnd::unreadable:
        throw UnreadableAnswer();
    }
}

// What the dialog's save does: edits a record, creates one, or picks (a picker's entry sends it).
enum class Writes { edit, create, pick };

// "Hủy" made first, as many dialogs do, then a line, a note and "Lưu".
struct Form {
    explicit Form(QWidget *window, bool card, Writes writes = Writes::edit)
    {
        if (card) {
            auto *scrim = new SaveDialog(u"Thêm"_s, 400, window);
            dialog = scrim;
            name = new QLineEdit;
            name->setObjectName(u"name"_s);
            note = new QPlainTextEdit;
            note->setObjectName(u"note"_s);
            scrim->body()->addWidget(name);
            scrim->body()->addWidget(note);
            save = scrim->saveButton();
            cancel = scrim->cancelButton();
        } else {
            dialog = new SavingDialog(window);
            auto *column = new QVBoxLayout(dialog);
            auto *cancelButton = new WebButton(u"Hủy"_s, [this] { dialog->reject(); });
            cancel = cancelButton;
            name = new QLineEdit;
            name->setObjectName(u"name"_s);
            note = new QPlainTextEdit;
            note->setObjectName(u"note"_s);
            auto *saveButton = new WebButton(u"Lưu"_s, [this] { dialog->save(); });
            save = saveButton;
            column->addWidget(cancel);
            column->addWidget(name);
            column->addWidget(note);
            column->addWidget(save);
            dialog->setAnswerButtons(save, cancel);
        }
        dialog->setSave([this] { return slowSave(&calls, wait, end, refusal); },
                        [this](const QString &m) { refused << m; });
        if (writes == Writes::create)
            dialog->setCreates();
        if (writes == Writes::pick)
            dialog->setAnswerButtons(save, cancel, SavingDialog::Dropping::silent);
        runDetached(keepResult(openSavingDialog(dialog), result));
    }

    SavingDialog *dialog;
    QLineEdit *name;
    QPlainTextEdit *note;
    QAbstractButton *save;
    QAbstractButton *cancel;
    int calls = 0;
    std::chrono::milliseconds wait = 60ms;
    SaveEnd end = SaveEnd::done;
    QString refusal;
    QStringList refused;
    std::shared_ptr<std::optional<DialogEnd::Kind>> result =
        std::make_shared<std::optional<DialogEnd::Kind>>();
};

struct Window {
    Window()
    {
        window.resize(1366, 768);
        window.show();
    }
    QWidget window;
};

QDialog *openQuestion()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == u"confirmDialog" && w->isVisible())
            return static_cast<QDialog *>(w);
    return nullptr;
}

void typeInto(QWidget *field, const QString &text)
{
    field->setFocus();
    typeKeys(field, text);
}

} // namespace

Q_DECLARE_METATYPE(SaveEnd)
Q_DECLARE_METATYPE(Writes)

class SavingDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installFormGuards(); }
    void keys_data();
    void keys();
    void closingAsksOnlyAfterTyping_data();
    void closingAsksOnlyAfterTyping();
    void refusalKeepsTheDialogAndWhatWasTyped_data();
    void refusalKeepsTheDialogAndWhatWasTyped();
    void saveThatMayHaveBeenDoneIsNotOfferedAgain_data();
    void saveThatMayHaveBeenDoneIsNotOfferedAgain();
    void answerRowStaysInViewOfALongForm();
};

void SavingDialogTest::keys_data()
{
    QTest::addColumn<bool>("card");
    QTest::newRow("plain dialog") << false;
    QTest::newRow("card over the window") << true;
}

// The first field has the focus (never "Hủy"); Enter there saves, once, however often pressed;
// Enter in the note makes a new line.
void SavingDialogTest::keys()
{
    QFETCH(bool, card);
    Window w;
    Form f(&w.window, card);
    QTRY_VERIFY(f.dialog->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), f.name);

    f.note->setFocus();
    typeKeys(f.note, u"Dòng một"_s);
    QTest::keyClick(f.note, Qt::Key_Return);
    typeKeys(f.note, u"Dòng hai"_s);
    QCOMPARE(f.note->toPlainText(), u"Dòng một\nDòng hai"_s);
    QCOMPARE(f.calls, 0);

    typeInto(f.name, u"Lễ tân"_s);
    QTest::keyClick(f.name, Qt::Key_Return);
    QTest::keyClick(f.name, Qt::Key_Enter, Qt::KeypadModifier);
    f.cancel->setFocus();
    QTest::keyClick(f.cancel, Qt::Key_Return);
    QTRY_VERIFY(f.result->has_value());
    QCOMPARE(**f.result, DialogEnd::saved);
    QCOMPARE(f.calls, 1);
}

void SavingDialogTest::closingAsksOnlyAfterTyping_data()
{
    QTest::addColumn<bool>("card");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("drop");
    for (const bool card : {false, true}) {
        const char *kind = card ? "card" : "plain";
        for (const char *how : {"escape", "cancel"}) {
            QTest::addRow("%s, %s, nothing typed", kind, how) << card << how << false << false;
            QTest::addRow("%s, %s, typed, kept", kind, how) << card << how << true << false;
            QTest::addRow("%s, %s, typed, dropped", kind, how) << card << how << true << true;
        }
    }
}

void SavingDialogTest::closingAsksOnlyAfterTyping()
{
    QFETCH(bool, card);
    QFETCH(QString, how);
    QFETCH(bool, typed);
    QFETCH(bool, drop);
    Window w;
    Form f(&w.window, card);
    QTRY_VERIFY(f.dialog->isAncestorOf(QApplication::focusWidget()));
    if (typed)
        typeInto(f.name, u"Lan"_s);
    if (how == u"escape")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        QTest::mouseClick(f.cancel, Qt::LeftButton);
    if (typed) {
        QTRY_VERIFY(openQuestion());
        QDialog *question = openQuestion();
        QTest::mouseClick(
            question->findChild<QAbstractButton *>(drop ? u"confirmYes"_s : u"confirmNo"_s),
            Qt::LeftButton);
    }
    if (!typed || drop) {
        QTRY_VERIFY(f.result->has_value());
        QCOMPARE(**f.result, DialogEnd::closed);
    } else {
        QTRY_VERIFY(!openQuestion());
        QVERIFY(f.dialog->isVisible());
        QCOMPARE(f.name->text(), u"Lan"_s);
    }
    QCOMPARE(f.calls, 0);
}

void SavingDialogTest::refusalKeepsTheDialogAndWhatWasTyped_data()
{
    QTest::addColumn<bool>("card");
    QTest::newRow("plain dialog") << false;
    QTest::newRow("card over the window") << true;
}

// While the save runs nothing closes the dialog; a refusal keeps it with what was typed; only
// the save that succeeded closes it.
void SavingDialogTest::refusalKeepsTheDialogAndWhatWasTyped()
{
    QFETCH(bool, card);
    Window w;
    Form f(&w.window, card);
    f.end = SaveEnd::refused;
    f.refusal = u"Tên trùng"_s;
    f.wait = 150ms;
    QTRY_VERIFY(f.dialog->isVisible());
    typeInto(f.name, u"Lễ tân"_s);
    QTest::mouseClick(f.save, Qt::LeftButton);
    QVERIFY(f.dialog->saving());
    QVERIFY(!f.save->isEnabled());
    QVERIFY(!f.cancel->isEnabled());
    QTest::keyClick(f.name, Qt::Key_Escape);
    f.dialog->reject();
    f.dialog->close();
    QVERIFY(!openQuestion());
    QTRY_COMPARE(f.refused, QStringList{u"Tên trùng"_s});
    QVERIFY(f.dialog->isVisible());
    QCOMPARE(f.name->text(), u"Lễ tân"_s);
    QVERIFY(f.save->isEnabled());
    QVERIFY(!f.result->has_value());

    f.end = SaveEnd::done;
    QTest::keyClick(f.name, Qt::Key_Return);
    QTRY_VERIFY(f.result->has_value());
    QCOMPARE(**f.result, DialogEnd::saved);
    QCOMPARE(f.calls, 2);
}

void SavingDialogTest::saveThatMayHaveBeenDoneIsNotOfferedAgain_data()
{
    QTest::addColumn<bool>("card");
    QTest::addColumn<SaveEnd>("end");
    QTest::addColumn<Writes>("writes");
    QTest::newRow("edit, no answer, plain dialog") << false << SaveEnd::unanswered << Writes::edit;
    QTest::newRow("edit, no answer, card") << true << SaveEnd::unanswered << Writes::edit;
    QTest::newRow("edit, unreadable answer") << true << SaveEnd::unreadable << Writes::edit;
    QTest::newRow("create, no answer, card") << true << SaveEnd::unanswered << Writes::create;
    QTest::newRow("create, unreadable answer, plain dialog")
        << false << SaveEnd::unreadable << Writes::create;
    QTest::newRow("picker, no answer") << false << SaveEnd::unanswered << Writes::pick;
    QTest::newRow("picker, unreadable answer, card") << true << SaveEnd::unreadable << Writes::pick;
}

// A save that went out and got no readable answer may have been done, and its opener learns so
// and reloads what it would have changed. An edit's form keeps what was typed with its save off
// and closes without asking about it. A create's dialog and a picker close at once (what they
// hold could only send the same write again), saying so in the opener's window.
void SavingDialogTest::saveThatMayHaveBeenDoneIsNotOfferedAgain()
{
    QFETCH(bool, card);
    QFETCH(SaveEnd, end);
    QFETCH(Writes, writes);
    Window w;
    Form f(&w.window, card, writes);
    f.end = end;
    QTRY_VERIFY(f.dialog->isVisible());
    typeInto(f.name, u"Lễ tân"_s);
    QTest::mouseClick(f.save, Qt::LeftButton);
    if (writes == Writes::edit) {
        QTRY_COMPARE(f.refused.size(), 1);
        QVERIFY(f.refused.first().endsWith(u"Thay đổi có thể đã được lưu."_s));
        QVERIFY(f.dialog->maybeSaved());
        QVERIFY(!f.save->isEnabled());
        QCOMPARE(f.name->text(), u"Lễ tân"_s);
        QTest::keyClick(f.name, Qt::Key_Return);
        QTest::mouseClick(f.cancel, Qt::LeftButton);
    } else {
        // Gone with the dialog, the dialog's own message line could tell nobody.
        QTRY_VERIFY(f.result->has_value());
        QVERIFY(f.refused.isEmpty());
        QVERIFY(noticeText().endsWith(u"Thay đổi có thể đã được lưu."_s));
        QVERIFY(noticeIsError());
        QCOMPARE(currentSnack()->window(), &w.window);
    }
    QTRY_VERIFY(f.result->has_value());
    QVERIFY(!openQuestion());
    QCOMPARE(**f.result, DialogEnd::maybeSaved);
    QCOMPARE(f.calls, 1);
}

// Forty fields at 1366 × 768: they scroll, "Lưu" stays inside the window, and the scroll area
// is no Tab stop of its own.
void SavingDialogTest::answerRowStaysInViewOfALongForm()
{
    Window w;
    auto *dialog = new SaveDialog(u"Thêm món"_s, 420, &w.window);
    QList<QLineEdit *> fields;
    for (int i = 0; i < 40; ++i) {
        auto *field = new QLineEdit;
        field->setObjectName(u"field%1"_s.arg(i));
        dialog->body()->addWidget(new QLabel(u"Trường %1"_s.arg(i)));
        dialog->body()->addWidget(field);
        fields << field;
    }
    auto result = std::make_shared<std::optional<DialogEnd::Kind>>();
    runDetached(keepResult(openSaveDialog(dialog), result));
    QTRY_VERIFY(dialog->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), fields.first());
    const QRect inWindow(dialog->saveButton()->mapTo(dialog, QPoint(0, 0)),
                         dialog->saveButton()->size());
    QVERIFY2(dialog->rect().contains(inWindow), "the answer row is below the window's edge");
    auto *scroll = dialog->findChild<QScrollArea *>();
    QVERIFY(scroll);
    QCOMPARE(scroll->focusPolicy(), Qt::NoFocus);
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    // Tab from the last field goes to the answer row, not to an unnamed filler.
    fields.last()->setFocus();
    QTest::keyClick(fields.last(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog->cancelButton());
    dialog->reject();
    QTRY_VERIFY(result->has_value());
}

QTEST_MAIN(SavingDialogTest)
#include "saving_dialog_test.moc"
