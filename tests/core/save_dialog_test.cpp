/*
 * Checks a dialog that stays open while an asynchronous save runs and closes only on success or
 * cancel. slowSave plays the server, keepResult stores what openSaveDialog returns, and the tests
 * click and type while both coroutines are suspended. One test goes through a refused save and
 * then a good one; the other cancels in three ways and expects no save call.
 */
#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/frames/save_dialog.h"
#include "core/kit/web_button.h"
#include "support/type_keys.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <qcoro/qcorotimer.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A save that answers after a while: refused with `refusal`, else done.
QCoro::Task<> slowSave(std::optional<QString> refusal, int *calls)
{
    // Counted before the first wait, so every started save shows up, even one that has not
    // answered.
    ++*calls;
    // The timer lives in the coroutine frame and so survives the suspension below. The 100 ms give
    // the test time to act while the save is pending.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(100ms);
    co_await timer;
    if (refusal)
        throw ApiException(*refusal);
}

// The task runs detached, so it shares ownership of the result slot and can still write to it if
// the test function has already returned.
QCoro::Task<> keepResult(QCoro::Task<DialogEnd> task, std::shared_ptr<std::optional<bool>> out)
{
    *out = co_await std::move(task);
}

} // namespace

class SaveDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void staysOpenAndBusyUntilTheSaveAnswers();
    void cancelSendsNothing_data();
    void cancelSendsNothing();
};

void SaveDialogTest::staysOpenAndBusyUntilTheSaveAnswers()
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    auto *dialog = new SaveDialog(u"Thêm"_s, 400, &window);
    auto *name = new QLineEdit;
    dialog->body()->addWidget(name);
    int calls = 0;
    std::optional<QString> refusal = u"Tên trùng"_s;
    QStringList refused;
    // The lambda reads refusal by reference at each save. Clearing it later makes the second save
    // succeed without another setSave.
    dialog->setSave([&] { return slowSave(refusal, &calls); },
                    [&](const QString &m) { refused << m; });
    // Empty while the dialog is open, then true for saved or false for cancelled.
    auto result = std::make_shared<std::optional<bool>>();
    runDetached(keepResult(openSaveDialog(dialog), result));
    QTRY_VERIFY(dialog->isVisible());
    name->setFocus();
    typeKeys(name, u"Lễ tân"_s);

    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QVERIFY(dialog->saving());
    QVERIFY(!dialog->saveButton()->isEnabled());
    QVERIFY(!dialog->cancelButton()->isEnabled());
    // Escape, a click outside the card and a second click on save all arrive during the pending
    // save. None may close the dialog or start another save, which calls == 1 confirms below.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2)); // beside the card
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QTRY_COMPARE(refused, QStringList{u"Tên trùng"_s});
    QCOMPARE(calls, 1);
    QVERIFY(dialog->isVisible());
    QCOMPARE(name->text(), u"Lễ tân"_s);
    QVERIFY(dialog->saveButton()->isEnabled());
    // A refusal is not an end: the dialog keeps the typed name, enables its button again and
    // leaves openSaveDialog waiting.
    QVERIFY(!result->has_value());

    refusal.reset();
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QTRY_VERIFY(result->has_value());
    // The first star follows the shared pointer, the second opens the optional.
    QCOMPARE(**result, true);
    QCOMPARE(calls, 2);
}

void SaveDialogTest::cancelSendsNothing_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("Hủy") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("beside the card") << 2;
}

void SaveDialogTest::cancelSendsNothing()
{
    QFETCH(int, how);
    QWidget window;
    window.resize(800, 600);
    window.show();
    auto *dialog = new SaveDialog(u"Thêm"_s, 400, &window);
    int calls = 0;
    // This save would succeed if it were called, so the false result and the zero count below come
    // from cancelling alone.
    dialog->setSave([&] { return slowSave(std::nullopt, &calls); }, {});
    auto result = std::make_shared<std::optional<bool>>();
    runDetached(keepResult(openSaveDialog(dialog), result));
    QTRY_VERIFY(dialog->isVisible());
    if (how == 0)
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    else if (how == 1)
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
    QTRY_VERIFY(result->has_value());
    QCOMPARE(**result, false);
    QCOMPARE(calls, 0);
}

QTEST_MAIN(SaveDialogTest)
#include "save_dialog_test.moc"
