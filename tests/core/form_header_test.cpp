// The title bar of full-window forms: its back arrow and the keys that press it.

#include "core/base/i18n.h"
#include "core/frames/form_header.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A window with the header above a text field, already active and with the focus in the field, so
// that each test starts as if someone were typing.
struct Form {
    Form()
    {
        auto *column = new QVBoxLayout(window.get());
        header = new FormHeader(u"Sửa quy tắc giá"_s, [this] { ++backs; });
        column->addWidget(header);
        field = new QLineEdit;
        column->addWidget(field);
        window->resize(800, 400);
        window->show();
        window->activateWindow();
        // Shortcuts and focus work only in the active window, and activation arrives through the
        // event loop.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        field->setFocus();
    }
    // The initialisers of the members run before the constructor's body, so the window exists when
    // the layout is put on it. The layout makes it the parent of header and field, which are
    // deleted with it.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    FormHeader *header = nullptr;
    QLineEdit *field = nullptr;
    // Counts calls of the header's back action, so a key answered twice shows as well as one not
    // answered.
    int backs = 0;
};

} // namespace

class FormHeaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With an empty table the texts fall back to the Vietnamese ones.
    void init() { AppI18n::instance().setTable(u"vi"_s, {}); }

    void theBackArrowIsNamed()
    {
        Form f;
        QToolButton *back = f.header->findChild<QToolButton *>(u"appBarBack"_s);
        QCOMPARE(back, f.header->backButton());
        QCOMPARE(back->accessibleName(), u"Quay lại"_s);
        QCOMPARE(back->toolTip(), u"Quay lại"_s);
        // The arrow must be reachable with the Tab key, not by mouse alone.
        QVERIFY(back->focusPolicy() & Qt::TabFocus);
        QCOMPARE(f.header->findChild<QLabel *>(u"appBarTitle"_s)->text(), u"Sửa quy tắc giá"_s);
    }

    void keysLeaveTheForm_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("Alt+Left") << int(Qt::Key_Left) << int(Qt::AltModifier);
        QTest::newRow("Back key") << int(Qt::Key_Back) << int(Qt::NoModifier);
    }

    // From the field being typed in, once per press, whether the window is active or not.
    void keysLeaveTheForm()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Form f;
        QTest::keyClick(f.field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Exactly 1: if a shortcut and a key handler both answered the same press, this would be
        // 2.
        QCOMPARE(f.backs, 1);
        QTest::mouseClick(f.header->backButton(), Qt::LeftButton);
        QCOMPARE(f.backs, 2);
        // Straight to the field, as while the window is not yet the active one again.
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        // Sent directly, the event skips the shortcut handling that QTest::keyClick goes through,
        // so the header has to catch the key on its way to the field.
        QApplication::sendEvent(f.field, &press);
        QCOMPARE(f.backs, 3);
    }

    void plainKeysStayInTheField_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Left") << int(Qt::Key_Left) << int(Qt::NoModifier);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier);
        // Ctrl+Left moves by a word inside the field; only Alt turns the arrow key into a way
        // back.
        QTest::newRow("Ctrl+Left") << int(Qt::Key_Left) << int(Qt::ControlModifier);
    }

    void plainKeysStayInTheField()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Form f;
        // Some text is needed so that the cursor keys and Backspace have something to act on.
        QTest::keyClicks(f.field, u"An"_s);
        QTest::keyClick(f.field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f.backs, 0);
    }

    // A page shown above hides the header; a dialog is a window of its own.
    void keysReachOnlyTheShownForm()
    {
        Form f;
        // The header stays in the window but is not shown, and must then leave Escape alone.
        f.header->hide();
        QTest::keyClick(f.field, Qt::Key_Escape);
        QCOMPARE(f.backs, 0);
        f.header->show();
        // The dialog is a child of the form's window, so this shows that a key pressed in it does
        // not climb to the parent's header.
        QDialog dialog(f.window.get());
        auto *inDialog = new QLineEdit(&dialog);
        dialog.open();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(inDialog, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(f.backs, 0);
    }

    // Pages retitle the bar through its label once their record arrives: the tooltip and the
    // accessible name follow.
    void theTitleFollowsItsText()
    {
        Form f;
        QLabel *title = f.header->titleLabel();
        title->setText(u"Vận hành — Hạ Long 2 ngày 1 đêm"_s);
        // Stands for the mouse resting on the label: the same point is given in the label's own
        // and in screen coordinates.
        QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), title->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(title, &help);
        QTRY_COMPARE(QToolTip::text(), u"Vận hành — Hạ Long 2 ngày 1 đêm"_s);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(title);
        // The accessible name is read from the label itself, after the change, so a name fixed
        // when the header was built would fail.
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), u"Vận hành — Hạ Long 2 ngày 1 đêm"_s);
    }
};

QTEST_MAIN(FormHeaderTest)
#include "form_header_test.moc"
