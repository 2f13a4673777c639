// The full-window form frame: leaving after typing asks first (Escape, the back arrow and "Hủy"),
// an untouched form leaves at once, nothing leaves while the save runs, a refusal keeps what was
// typed, and a save without a readable answer closes a create's form for its opener to reload
// or keeps an edit's with "Lưu" off. It opens in its first field, where Enter saves.

#include "core/base/api_client.h"
#include "core/base/api_failures.h"
#include "core/base/async.h"
#include "core/desktop/notices.h"
#include "core/frames/form_guards.h"
#include "core/frames/form_header.h"
#include "core/frames/form_page.h"
#include "core/kit/web_button.h"
#include "support/notice_probe.h"
#include "support/type_keys.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <qcoro/qcorotimer.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// How slowSave() ends: by returning, or by throwing one of three failures.
enum class SaveEnd { done, refused, unanswered, unreadable };

// Stays pending for 60 ms, long enough for a test to act while a save runs. `calls` must outlive
// the wait; here it points into the form.
QCoro::Task<> slowSave(int *calls, SaveEnd end)
{
    // Counted before the first suspension, so a test can compare the number right after the press
    // without waiting.
    ++*calls;
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(60ms);
    co_await timer;
    // Thrown after the wait, the failure reaches whoever awaits the task and not the code that
    // pressed the button.
    switch (end) {
    case SaveEnd::done:
        break;
    case SaveEnd::refused:
        throw ApiException(u"Mã đã có"_s);
    case SaveEnd::unanswered:
        throw UnansweredWrite();
    case SaveEnd::unreadable:
        throw UnreadableAnswer();
    }
}

// A form of one field with the bar, "Lưu" and "Hủy".
class TestForm : public FormPage {
public:
    TestForm(Kind kind, SaveEnd end)
    {
        auto *column = new QVBoxLayout(this);
        // The back arrow and "Hủy" both go through requestClose(), so one rule decides whether to
        // ask. The header stands above the field, which lets a test check that the focus skips its
        // arrow.
        column->addWidget(new FormHeader(u"Thêm"_s, [this] { requestClose(); }));
        name = new QLineEdit;
        name->setObjectName(u"name"_s);
        column->addWidget(name);
        saveButton = new WebButton(u"Lưu"_s, [this] { save(); });
        cancelButton = new WebButton(u"Hủy"_s, [this] { requestClose(); });
        column->addWidget(saveButton);
        column->addWidget(cancelButton);
        setAnswerButtons(saveButton, cancelButton);
        // `end` is copied because the constructor's argument is gone by the time a save runs. The
        // lambda is no coroutine itself: it passes its captures to slowSave() as arguments, so
        // they need not last through the wait.
        setSave([this, end] { return slowSave(&calls, end); }, kind);
    }

    QLineEdit *name;
    WebButton *saveButton;
    WebButton *cancelButton;
    int calls = 0;
};

// Waits for the form to close and stores how it ended. The shared pointer is held by value in the
// coroutine, so there is still a place to write to if the fixture goes first.
QCoro::Task<> keepEnd(QCoro::Task<DialogEnd> task, std::shared_ptr<std::optional<DialogEnd>> out)
{
    *out = co_await std::move(task);
}

// Shows a page stack with a form pushed onto it. `ended` stays empty while the form is open, which
// is how tests tell that nothing has left.
struct Fixture {
    Fixture(FormPage::Kind kind, SaveEnd end = SaveEnd::done)
    {
        stack.setFirstPage(new QWidget);
        stack.resize(900, 700);
        stack.show();
        form = new TestForm(kind, end);
        // Run detached so that the constructor returns with the form still open. `ended` is ready
        // here, since member initializers run before the constructor's body.
        runDetached(keepEnd(pushFormPage(stack.firstPage(), form), ended));
    }

    // Any text other than "escape" or "back" means a click on "Hủy".
    void leave(const QString &way) const
    {
        if (way == u"escape"_s)
            QTest::keyClick(form->name, Qt::Key_Escape);
        else if (way == u"back"_s)
            QTest::mouseClick(form->findChild<QToolButton *>(u"appBarBack"_s), Qt::LeftButton);
        else
            QTest::mouseClick(form->cancelButton, Qt::LeftButton);
    }
    // Null when no question was asked; one that is found may still be hidden, so callers check its
    // visibility too.
    QDialog *question() const { return stack.findChild<QDialog *>(u"confirmDialog"_s); }

    PageStack stack;
    // Turns null once the form is deleted, so check it before use after a close.
    QPointer<TestForm> form;
    std::shared_ptr<std::optional<DialogEnd>> ended = std::make_shared<std::optional<DialogEnd>>();
};

} // namespace

// Lets these types travel through the test tables. The macro has to stand at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(SaveEnd)
Q_DECLARE_METATYPE(FormPage::Kind)
Q_DECLARE_METATYPE(std::optional<DialogEnd::Kind>)

class FormPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installFormGuards(); }
    // Runs after each row, so one row's notice is not read as the next one's.
    void cleanup() { hideSnack(); }
    void leavingAsksAfterTyping_data();
    void leavingAsksAfterTyping();
    void nothingLeavesWhileSaving();
    void opensInItsFirstFieldAndEnterSaves();
    void saveEnds_data();
    void saveEnds();
};

void FormPageTest::leavingAsksAfterTyping_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("drop");
    for (const QString &way : {u"escape"_s, u"back"_s, u"cancel"_s}) {
        QTest::addRow("%s, untouched", qPrintable(way)) << way << false << false;
        QTest::addRow("%s, typed, kept", qPrintable(way)) << way << true << false;
        QTest::addRow("%s, typed, dropped", qPrintable(way)) << way << true << true;
    }
}

void FormPageTest::leavingAsksAfterTyping()
{
    QFETCH(QString, way);
    QFETCH(bool, typed);
    QFETCH(bool, drop);
    Fixture f(FormPage::Kind::create);
    QTRY_VERIFY(f.form->isVisible());
    f.form->name->setFocus();
    if (typed)
        typeKeys(f.form->name, u"Nhà Sông"_s);
    f.leave(way);
    if (!typed) {
        // The close reaches `ended` through a coroutine, so its result is waited for and not read
        // at once.
        QTRY_VERIFY(f.ended->has_value());
        QCOMPARE((*f.ended)->kind(), DialogEnd::closed);
        QVERIFY(!f.question());
        return;
    }
    QDialog *question = nullptr;
    // Looks the dialog up again on each try, as it may not exist yet on the first.
    QTRY_VERIFY((question = f.question()) && question->isVisible());
    QCOMPARE(question->findChild<QLabel *>(u"confirmTitle"_s)->text(), u"Bỏ các thay đổi?"_s);
    QTest::mouseClick(question->findChild<QPushButton *>(drop ? u"confirmYes"_s : u"confirmNo"_s),
                      Qt::LeftButton);
    if (drop) {
        QTRY_VERIFY(f.ended->has_value());
        QCOMPARE((*f.ended)->kind(), DialogEnd::closed);
    } else {
        QTRY_VERIFY(!f.question() || !f.question()->isVisible());
        QVERIFY(!f.ended->has_value());
        QCOMPARE(f.form->name->text(), u"Nhà Sông"_s);
    }
    // After a close the form may already be deleted, in which case there is nothing to count.
    QCOMPARE(f.form ? f.form->calls : 0, 0);
}

// Escape, the back arrow and "Hủy" wait for the answer; a second "Lưu" sends nothing.
void FormPageTest::nothingLeavesWhileSaving()
{
    // A refusal keeps the form open, so it can still be examined after the save has ended.
    Fixture f(FormPage::Kind::create, SaveEnd::refused);
    QTRY_VERIFY(f.form->isVisible());
    typeKeys(f.form->name, u"A"_s);
    QTest::mouseClick(f.form->saveButton, Qt::LeftButton);
    QVERIFY(f.form->saveButton->isBusy());
    QCOMPARE(f.form->saveButton->text(), u"Đang lưu…"_s);
    QVERIFY(!f.form->cancelButton->isEnabled());
    // Pressed again while busy; the count of 1 further down shows that no second save began.
    f.form->saveButton->click();
    f.leave(u"escape"_s);
    f.leave(u"back"_s);
    QVERIFY(!f.question());
    QTRY_VERIFY(!f.form->saveButton->isBusy());
    QCOMPARE(f.form->calls, 1);
    QVERIFY(!f.ended->has_value());
}

// The form opens with the focus in its first field, not on the back arrow above it; Enter there
// saves, and a refusal says why with the form and its text kept.
void FormPageTest::opensInItsFirstFieldAndEnterSaves()
{
    Fixture f(FormPage::Kind::create, SaveEnd::refused);
    // Qt reports a focus widget only for the active window, so the next check would time out
    // without this.
    QVERIFY(QTest::qWaitForWindowActive(&f.stack));
    QTRY_COMPARE(QApplication::focusWidget(), f.form->name);
    typeKeys(f.form->name, u"A"_s);
    QTest::keyClick(f.form->name, Qt::Key_Return);
    QCOMPARE(f.form->calls, 1);
    QTRY_COMPARE(noticeText(), u"Mã đã có"_s);
    QVERIFY(noticeIsError());
    QTRY_VERIFY(!f.form->saveButton->isBusy());
    QVERIFY(f.form);
    QCOMPARE(f.form->name->text(), u"A"_s);
    QVERIFY(!f.ended->has_value());
}

void FormPageTest::saveEnds_data()
{
    QTest::addColumn<FormPage::Kind>("kind");
    QTest::addColumn<SaveEnd>("end");
    QTest::addColumn<QString>("text");
    // The expected way of closing; empty means the form has to stay open. `text` is the expected
    // end of the notice, and an empty one skips that check.
    QTest::addColumn<std::optional<DialogEnd::Kind>>("closed");
    const QString maybe = u"Thay đổi có thể đã được lưu."_s;
    using Kind = FormPage::Kind;
    QTest::newRow("create, saved")
        << Kind::create << SaveEnd::done << QString() << std::optional(DialogEnd::saved);
    QTest::newRow("edit, refused")
        << Kind::edit << SaveEnd::refused << u"Mã đã có"_s << std::optional<DialogEnd::Kind>();
    QTest::newRow("create, refused")
        << Kind::create << SaveEnd::refused << u"Mã đã có"_s << std::optional<DialogEnd::Kind>();
    QTest::newRow("create, no answer")
        << Kind::create << SaveEnd::unanswered << maybe << std::optional(DialogEnd::maybeSaved);
    QTest::newRow("create, unreadable answer")
        << Kind::create << SaveEnd::unreadable << maybe << std::optional(DialogEnd::maybeSaved);
    QTest::newRow("edit, no answer")
        << Kind::edit << SaveEnd::unanswered << maybe << std::optional<DialogEnd::Kind>();
    QTest::newRow("edit, unreadable answer")
        << Kind::edit << SaveEnd::unreadable << maybe << std::optional<DialogEnd::Kind>();
}

void FormPageTest::saveEnds()
{
    QFETCH(FormPage::Kind, kind);
    QFETCH(SaveEnd, end);
    QFETCH(QString, text);
    QFETCH(std::optional<DialogEnd::Kind>, closed);
    Fixture f(kind, end);
    QTRY_VERIFY(f.form->isVisible());
    typeKeys(f.form->name, u"Nhà Sông"_s);
    QTest::mouseClick(f.form->saveButton, Qt::LeftButton);
    // Rows that close stop here, since the checks further down need the form still open.
    if (closed) {
        QTRY_VERIFY(f.ended->has_value());
        QCOMPARE((*f.ended)->kind(), *closed);
        if (!text.isEmpty())
            QVERIFY2(noticeText().endsWith(text), qPrintable(noticeText()));
        return;
    }
    QTRY_VERIFY(!f.form->saveButton->isBusy());
    QVERIFY2(noticeText().endsWith(text), qPrintable(noticeText()));
    QVERIFY(noticeIsError());
    QCOMPARE(f.form->name->text(), u"Nhà Sông"_s);
    QVERIFY(!f.ended->has_value());
    QVERIFY(f.form->cancelButton->isEnabled());
    const bool maybe = end != SaveEnd::refused;
    // A refused save may go again; one that may have been done may not.
    QCOMPARE(f.form->saveButton->isEnabled(), !maybe);
    if (!maybe)
        return;
    // Calls save() directly, past the disabled button: the form itself must refuse, so the count
    // stays at 1.
    f.form->save();
    QCOMPARE(f.form->calls, 1);
    // Nothing left to keep: the form leaves without asking, and its opener reloads.
    f.leave(u"escape"_s);
    QTRY_VERIFY(f.ended->has_value());
    QVERIFY(!f.question());
    // The opener learns that the data may have changed even though the form was left by Escape,
    // which otherwise ends as closed.
    QCOMPARE((*f.ended)->kind(), DialogEnd::maybeSaved);
}

QTEST_MAIN(FormPageTest)
#include "form_page_test.moc"
