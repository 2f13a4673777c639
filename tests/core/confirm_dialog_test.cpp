/*
 * Opens the confirmation dialog over a real window, answers it as a user would and checks the bool
 * its task yields. Each test calls confirmDialog(), polls openDialog() until the dialog is on
 * screen, sends clicks or keys, and then takes the result through awaitTask(). The dialog has to
 * be answered before that last step, or the task has nothing to yield. The tests also cover the
 * dialog's texts, focus, translation and plain-text display.
 */
#include "core/base/i18n.h"
#include "core/frames/confirm_dialog.h"
#include "support/task_wait.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the application: a shown top-level window with a page filling it. The page is a
// child of the window and is destroyed with it, so only the window is owned here.
struct Window {
    Window()
    {
        window->resize(800, 600);
        page = new QWidget(window.get());
        page->setGeometry(0, 0, 800, 600);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget *page = nullptr;
};

// Returns null while no modal widget is active, when the active one is of another type, or while
// it is not visible, which lets callers poll it with QTRY_VERIFY.
ConfirmDialog *openDialog()
{
    auto *dialog = qobject_cast<ConfirmDialog *>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

// A missing label yields an empty string instead of a crash, so the comparison with the expected
// text is what fails.
QString labelText(QWidget *dialog, const QString &name)
{
    auto *label = dialog->findChild<QLabel *>(name);
    return label ? label->text() : QString();
}

} // namespace

class ConfirmDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void showsTheQuestionOverTheWindow();
    void translatedButtons();
    void answers_data();
    void answers();
    void clickOnTheCardKeepsItOpen();
    void messageIsPlainText();
};

void ConfirmDialogTest::cleanup()
{
    // Qt Test calls this after every test function and every data row, even a failed one, so a
    // translation table set by one test cannot change the button texts of the next.
    AppI18n::instance().reset();
}

void ConfirmDialogTest::showsTheQuestionOverTheWindow()
{
    Window w;
    auto task = confirmDialog(w.page, u"Xóa booking"_s, u"Xóa hẳn booking #41?"_s);
    QTRY_VERIFY(openDialog());
    ConfirmDialog *dialog = openDialog();
    QCOMPARE(dialog->objectName(), u"confirmDialog"_s);
    // The caller passes the page, but the dialog belongs to the top-level window around it.
    QCOMPARE(dialog->parentWidget(), w.window.get());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->windowTitle(), u"Xóa booking"_s);
    QCOMPARE(dialog->accessibleName(), u"Xóa booking"_s);
    QCOMPARE(labelText(dialog, u"confirmTitle"_s), u"Xóa booking"_s);
    QCOMPARE(labelText(dialog, u"confirmMessage"_s), u"Xóa hẳn booking #41?"_s);
    // The dialog is as large as the window, not just its card, so a click beside the card lands on
    // the dialog itself.
    QCOMPARE(dialog->geometry().size(), w.window->size());

    auto *no = dialog->findChild<QPushButton *>(u"confirmNo"_s);
    auto *yes = dialog->findChild<QPushButton *>(u"confirmYes"_s);
    QVERIFY(no && yes);
    QCOMPARE(no->text(), u"Không"_s);
    QCOMPARE(no->accessibleName(), u"Không"_s);
    QCOMPARE(yes->accessibleName(), u"Đồng ý"_s);
    // No stands first, and the first focus (and Enter) is on it.
    QVERIFY(no->mapTo(dialog, QPoint(0, 0)).x() < yes->mapTo(dialog, QPoint(0, 0)).x());
    QCOMPARE(dialog->focusWidget(), no);

    QTest::mouseClick(no, Qt::LeftButton);
    QCOMPARE(awaitTask(std::move(task)), false);
}

void ConfirmDialogTest::translatedButtons()
{
    // The table is set before the dialog opens, so its buttons are built with these texts.
    AppI18n::instance().setTable(
        u"en"_s, {{u"admin.app.common.no"_s, u"No"_s}, {u"admin.app.common.yes"_s, u"Agree"_s}});
    Window w;
    auto task = confirmDialog(w.page, u"T"_s, u"M"_s);
    QTRY_VERIFY(openDialog());
    QCOMPARE(openDialog()->findChild<QPushButton *>(u"confirmNo"_s)->text(), u"No"_s);
    QCOMPARE(openDialog()->findChild<QPushButton *>(u"confirmYes"_s)->accessibleName(), u"Agree"_s);
    QTest::keyClick(openDialog(), Qt::Key_Escape);
    QCOMPARE(awaitTask(std::move(task)), false);
}

void ConfirmDialogTest::answers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("yes");
    // This is the only row that yields true; every other way out counts as a no.
    QTest::newRow("yes button") << u"yes"_s << true;
    QTest::newRow("no button") << u"no"_s << false;
    QTest::newRow("Escape") << u"escape"_s << false;
    QTest::newRow("mouse back button") << u"back"_s << false;
    QTest::newRow("click beside the card") << u"beside"_s << false;
    // Enter is sent to whichever widget has the focus, so the false here depends on the No button
    // getting it first.
    QTest::newRow("Enter on the first focus") << u"enter"_s << false;
    QTest::newRow("closed by code") << u"reject"_s << false;
}

void ConfirmDialogTest::answers()
{
    QFETCH(QString, how);
    QFETCH(bool, yes);
    Window w;
    auto task = confirmDialog(w.page, u"Hủy booking"_s, u"Hủy booking #41?"_s);
    QTRY_VERIFY(openDialog());
    // The dialog is deleted once answered, so a guarded pointer is needed to watch it go without
    // touching freed memory.
    QPointer<ConfirmDialog> dialog = openDialog();
    // The point (5, 5) is in the corner of the window-sized dialog, outside the card, while the
    // back button is pressed over the middle of the card. A word not listed here ends in reject().
    if (how == u"yes")
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"confirmYes"_s), Qt::LeftButton);
    else if (how == u"no")
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"confirmNo"_s), Qt::LeftButton);
    else if (how == u"escape")
        QTest::keyClick(dialog.data(), Qt::Key_Escape);
    else if (how == u"enter")
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    else if (how == u"back")
        QTest::mouseClick(dialog.data(), Qt::BackButton, {}, dialog->panel()->geometry().center());
    else if (how == u"beside")
        QTest::mouseClick(dialog.data(), Qt::LeftButton, {}, QPoint(5, 5));
    else
        dialog->reject();
    QCOMPARE(awaitTask(std::move(task)), yes);
    QTRY_VERIFY(!dialog); // deleted once answered
}

void ConfirmDialogTest::clickOnTheCardKeepsItOpen()
{
    Window w;
    auto task = confirmDialog(w.page, u"T"_s, u"M"_s);
    QTRY_VERIFY(openDialog());
    ConfirmDialog *dialog = openDialog();
    // Four pixels in from the card's top left corner is on the card but clear of its buttons.
    QTest::mouseClick(dialog, Qt::LeftButton, {},
                      dialog->panel()->geometry().topLeft() + QPoint(4, 4));
    // Lets queued events run first, so a close that was merely posted would be noticed by the next
    // check.
    QCoreApplication::processEvents();
    QCOMPARE(openDialog(), dialog);
    // The earlier click must not have settled the task: the yes given now still decides the
    // answer.
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"confirmYes"_s), Qt::LeftButton);
    QCOMPARE(awaitTask(std::move(task)), true);
}

void ConfirmDialogTest::messageIsPlainText()
{
    Window w;
    auto task = confirmDialog(w.page, u"<b>T</b>"_s, u"<i>Cannot check in early</i>\n\nVẫn?"_s);
    QTRY_VERIFY(openDialog());
    // Every label is checked, the title too, because Qt's default AutoText format would render
    // text that looks like markup.
    for (auto *label : openDialog()->findChildren<QLabel *>())
        QCOMPARE(label->textFormat(), Qt::PlainText);
    // The tags and the blank line must come through unchanged, neither stripped nor escaped.
    QCOMPARE(labelText(openDialog(), u"confirmMessage"_s),
             u"<i>Cannot check in early</i>\n\nVẫn?"_s);
    QTest::keyClick(openDialog(), Qt::Key_Escape);
    QCOMPARE(awaitTask(std::move(task)), false);
}

QTEST_MAIN(ConfirmDialogTest)
#include "confirm_dialog_test.moc"
