// The keyboard's rules on every screen: Return presses the focused button as Space does (a check
// box stays a field), scroll areas without a name are no Tab stops, and a tab bar's scroll
// buttons are named in the interface's language.

#include "core/a11y/keyboard_rules.h"
#include "core/kit/choice_chip.h"
#include "core/kit/web_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

using MakeButton = std::function<QAbstractButton *(int *presses)>;
// Lets a factory stand as a column of the test data: QTest keeps every column value by its meta
// type.
Q_DECLARE_METATYPE(MakeButton)

class KeyboardRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Installed once for the whole run, so every test below works under the same rules; nothing
    // here takes them off again.
    void initTestCase() { installKeyboardRules(); }

    // A row carries a factory and not a button, because the button has to report to a counter that
    // exists only while the test runs.
    void returnPressesAsSpace_data()
    {
        QTest::addColumn<MakeButton>("make");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("presses");
        const MakeButton web = [](int *n) {
            return new WebButton(u"Tạo hóa đơn"_s, [n] { ++*n; });
        };
        const MakeButton push = [](int *n) {
            auto *b = new QPushButton(u"Gửi bếp"_s);
            QObject::connect(b, &QPushButton::clicked, b, [n] { ++*n; });
            return b;
        };
        const MakeButton tool = [](int *n) {
            auto *b = new QToolButton;
            b->setText(u"Sửa"_s);
            QObject::connect(b, &QToolButton::clicked, b, [n] { ++*n; });
            return b;
        };
        const MakeButton chip = [](int *n) {
            return new ChoiceChip(u"Của tôi"_s, false, [n] { ++*n; });
        };
        const MakeButton box = [](int *n) {
            auto *b = new QCheckBox(u"Đang bật"_s);
            QObject::connect(b, &QCheckBox::clicked, b, [n] { ++*n; });
            return b;
        };
        // The last column is the exact number of presses expected. A check box is a field and
        // keeps its state on Return, hence 0.
        QTest::newRow("web button, Return") << web << int(Qt::Key_Return) << 1;
        QTest::newRow("web button, Enter") << web << int(Qt::Key_Enter) << 1;
        QTest::newRow("push button") << push << int(Qt::Key_Return) << 1;
        QTest::newRow("tool button") << tool << int(Qt::Key_Return) << 1;
        QTest::newRow("chip") << chip << int(Qt::Key_Return) << 1;
        QTest::newRow("check box: a field") << box << int(Qt::Key_Return) << 0;
    }

    void returnPressesAsSpace()
    {
        QFETCH(MakeButton, make);
        QFETCH(int, key);
        QFETCH(int, presses);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        int n = 0;
        QAbstractButton *button = make(&n);
        // The window takes the button over through its layout and deletes it at the end of the
        // row.
        column->addWidget(button);
        window.show();
        // Keyboard focus belongs to the active window, so setting it before the window is active
        // could leave the button without it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        button->setFocus(Qt::TabFocusReason);
        // Enter on the number pad arrives with the keypad modifier. The rule has to accept that
        // one and still refuse Ctrl, which is tried below.
        const Qt::KeyboardModifiers mods =
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(button, Qt::Key(key), mods);
        // An exact count also catches a button that reacts twice to one key, which would give 2.
        QCOMPARE(n, presses);
        if (auto *box = qobject_cast<QCheckBox *>(button))
            QVERIFY(!box->isChecked());
        // With a modifier it is not the press.
        QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
        // The count stays what the plain key left: 1 for a button, 0 for the check box.
        QCOMPARE(n, presses);
    }

    // A button's menu opens on Return as it does on Space.
    void returnOpensAButtonsMenu()
    {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *button = new QToolButton;
        button->setText(u"Thao tác"_s);
        auto *menu = new QMenu(button);
        menu->addAction(u"Check-in"_s);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        column->addWidget(button);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        button->setFocus(Qt::TabFocusReason);
        // Queued before the key press, because an open menu with a loop of its own holds that call
        // back until it closes; a close written after the press would come too late.
        QTimer::singleShot(0, menu, [menu] { menu->close(); }); // the menu's own loop ends
        // Counts openings instead of looking at visibility: by the time the key press has
        // returned, the menu may already be closed again.
        QSignalSpy shown(menu, &QMenu::aboutToShow);
        QTest::keyClick(button, Qt::Key_Return);
        QTRY_COMPARE(shown.size(), 1);
    }

    // Only a named scroll area is a stop of the Tab order; the controls in any are.
    void unnamedScrollAreasAreNoTabStops_data()
    {
        // The name is all that differs between the rows. Unnamed, Tab goes from the first button
        // straight to the one inside; named, it stops at the area itself.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("stop");
        QTest::newRow("unnamed") << QString() << false;
        QTest::newRow("named") << u"Báo cáo"_s << true;
    }

    void unnamedScrollAreasAreNoTabStops()
    {
        QFETCH(QString, name);
        QFETCH(bool, stop);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *first = new QPushButton(u"Trước"_s);
        auto *scroll = new QScrollArea;
        scroll->setAccessibleName(name);
        auto *inside = new QPushButton(u"Trong"_s);
        scroll->setWidget(inside);
        column->addWidget(first);
        column->addWidget(scroll);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus(Qt::TabFocusReason);
        QTest::keyClick(first, Qt::Key_Tab);
        // The cast gives both branches one type, since a scroll area and a push button have no
        // common pointer type of their own.
        QCOMPARE(QApplication::focusWidget(), stop ? static_cast<QWidget *>(scroll) : inside);
    }

    void tabBarScrollButtonsAreNamed()
    {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *bar = new QTabBar;
        bar->setUsesScrollButtons(true);
        for (int i = 0; i < 12; ++i)
            bar->addTab(u"Cài đặt số %1"_s.arg(i));
        column->addWidget(bar);
        // Twelve tabs do not fit into 200 pixels, so the bar has to offer its scroll buttons.
        window.resize(200, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList names;
        for (QToolButton *b : bar->findChildren<QToolButton *>())
            names << b->accessibleName();
        // Sorted so that the order in which the bar made its buttons does not matter. Comparing
        // the whole list also shows that there are exactly two.
        names.sort();
        QCOMPARE(names, (QStringList{u"Cuộn sang phải"_s, u"Cuộn sang trái"_s}));
    }
};

QTEST_MAIN(KeyboardRulesTest)
#include "keyboard_rules_test.moc"
