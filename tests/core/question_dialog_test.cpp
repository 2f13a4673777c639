/*
 * Asks a yes/no question through a coroutine and answers it by button or by Escape. The test
 * starts the task, waits for the modal dialog, checks its texts, answers, and then waits for the
 * coroutine to store the result.
 */
#include "core/frames/confirm_dialog.h"
#include "core/frames/question_dialog.h"
#include "core/kit/web_button.h"
#include "support/task_wait.h"
#include "support/widget_driver.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Returns null when there is no modal widget, when it is not a QDialog or when it is not visible
// yet, so callers can poll it.
QDialog *openQuestion()
{
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

} // namespace

class QuestionDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answers_data();
    void answers();
};

void QuestionDialogTest::answers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes button") << u"confirmYes"_s << true;
    QTest::newRow("no button") << u"confirmNo"_s << false;
    // An empty name selects the Escape key in answers(), and Escape must count as no.
    QTest::newRow("escape") << QString() << false;
}

void QuestionDialogTest::answers()
{
    QFETCH(QString, how);
    QFETCH(bool, answer);
    auto window = std::make_unique<QWidget>();
    window->resize(800, 600);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    // Empty means not answered yet, which a plain bool could not tell from a "no".
    std::optional<bool> result;
    // Window and result go in as parameters because a coroutine copies its parameters into its
    // frame, while captures would stay in the lambda object.
    auto ask = [](QWidget *w, std::optional<bool> *out) -> QCoro::Task<> {
        *out =
            co_await askYesNo(w, u"Đóng ca"_s, u"Đóng ca làm việc?"_s, u"Đóng ca"_s, u"Để sau"_s);
    };
    auto task = ask(window.get(), &result);
    QTRY_VERIFY(openQuestion());
    QDialog *dialog = openQuestion();
    auto *yes = dialog->findChild<WebButton *>(u"confirmYes"_s);
    auto *no = dialog->findChild<QPushButton *>(u"confirmNo"_s);
    QCOMPARE(yes->label(), u"Đóng ca"_s);
    QCOMPARE(yes->accessibleName(), u"Đóng ca"_s);
    QCOMPARE(no->text(), u"Để sau"_s);
    QCOMPARE(no->accessibleName(), u"Để sau"_s);
    if (how.isEmpty())
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        pressButton(dialog->findChild<QPushButton *>(how), how);
    QTRY_VERIFY(result.has_value());
    QCOMPARE(*result, answer);
}

QTEST_MAIN(QuestionDialogTest)
#include "question_dialog_test.moc"
