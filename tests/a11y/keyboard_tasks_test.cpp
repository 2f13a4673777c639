// Three tasks of a front-desk day done by keys alone, from the main window as it opens after
// sign-in over the demo: a booking from the room calendar, a payment on a restaurant bill, and a
// CRM invoice with two lines (the second removed and added again). Every key goes to what has
// the focus and is counted; after each, the focus comes to rest on something a screen reader
// names. Reaching each task's place takes fewer than half the presses it took when the shell threw
// the focus away (38 to the calendar grid, 55 to the restaurant's tables, 74 to "Tạo hóa đơn").
//
// PALORA_KEYS_VERBOSE=1 prints every press and where the focus went.

#include "app/home_shell.h"
#include "auth/auth_repository.h"
#include "core/a11y/scroll_area_accessible.h"
#include "core/a11y/widget_accessible.h"
#include "core/base/json_utils.h"
#include "core/base/key_value_store.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/frames/first_focus.h"
#include "core/frames/form_guards.h"
#include "shell/app_shell.h"
#include "support/demo_answers.h"
#include "support/fixture_store.h"
#include "support/settled_around.h"
#include "support/task_wait.h"
#include "support/test_server.h"
#include "support/type_keys.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kDemoUser = u"lan.nguyen@songhan.vn"_s;

// What a reader hears of a widget: its interface's name, else its description.
QString heardName(QWidget *w)
{
    QAccessibleInterface *iface = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

QString describe(QWidget *w)
{
    if (!w)
        return u"nothing"_s;
    QString what = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        what += u'#' + w->objectName();
    return what + u" \""_s + heardName(w) + u'"';
}

// The program's sign-in, home shell and main window over the demo's fixtures.
struct KeyboardDemo {
    KeyboardDemo() : store(FixtureStore::demoFixturesDir()), auth(server.baseUrl(), &keys)
    {
        KeyValueStore::setShared(&keys);
        server.expectUnscripted();
        server.setFallback([this](const RecordedRequest &r) { return demoAnswer(store, r); });
    }
    ~KeyboardDemo()
    {
        hideSnack();
        delete stack;
        KeyValueStore::setShared(nullptr);
    }

    bool signIn()
    {
        awaitTask(auth.login(kDemoUser, u"demo"_s));
        stack = new PageStack;
        stack->resize(1366, 768);
        stack->show();
        home = new HomeShell(auth);
        stack->setFirstPage(home);
        stack->activateWindow();
        return QTest::qWaitForWindowActive(stack) &&
               QTest::qWaitFor([this] { return home->appShell() != nullptr; }, 20000);
    }

    TestServer server;
    FixtureStore store;
    MemoryKeyValueStore keys;
    AuthRepository auth;
    PageStack *stack = nullptr;
    HomeShell *home = nullptr;
};

} // namespace

class KeyboardTasksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void bookingFromTheCalendar();
    void paymentOnABill();
    void billOfATable();
    void invoiceWithTwoLines();

private:
    // One key to the focus, counted; then the focus comes to rest on something named.
    void press(Qt::Key key, Qt::KeyboardModifiers mods = {});
    void type(const QString &text);
    // Tab (Shift+Tab with `back`) until the focus is on what a reader hears as `name`.
    void tabTo(const QString &name, bool back = false);
    void tabToWidget(const std::function<bool(QWidget *)> &where, const QString &what);
    void focusOn(const std::function<bool(QWidget *)> &where, const QString &what);
    void reached(const char *place, int before);
    // A widget of that name shows somewhere on screen.
    static bool shown(const QString &name);
    // Return on a sidebar page's row: the page opens with the focus on its first control.
    void openPage();
    // Return on a sidebar group's row: it opens with the focus kept on the row.
    void openGroup();
    // From the sidebar to the restaurant's tables, on the second one (a table with guests).
    void toTheSecondTable();
    // The POST requests whose path ends so.
    QList<RecordedRequest> writes(const QString &pathEnd) const;

    std::unique_ptr<KeyboardDemo> _demo;
    int _presses = 0;
};

void KeyboardTasksTest::initTestCase()
{
    if (!FixtureStore(FixtureStore::demoFixturesDir()).exists())
        QFAIL("PALORA_FIXTURES_DIR names no fixtures folder: the demo's fixtures are this test's "
              "console");
    installScrollAreaAccessibility();
    installWidgetAccessibility();
    installFormGuards();
}

void KeyboardTasksTest::init()
{
    _demo = std::make_unique<KeyboardDemo>();
    QVERIFY(_demo->signIn());
    _presses = 0;
    // The first page has the focus on something named once it stands: the walks start there.
    AppShell *shell = _demo->home->appShell();
    focusOn(
        [shell](QWidget *w) {
            QWidget *page = shell->contentPage();
            return page && page->isAncestorOf(w);
        },
        u"the first page"_s);
}

void KeyboardTasksTest::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
            dialog->reject();
    _demo.reset();
}

void KeyboardTasksTest::focusOn(const std::function<bool(QWidget *)> &where, const QString &what)
{
    const auto resting = [&] {
        // The desktop gives a window the keys again once the dialog over it closed; the offscreen
        // display leaves none active.
        if (!QApplication::activeWindow()) {
            QWidget *top = QApplication::activeModalWidget();
            (top ? top : _demo->stack)->activateWindow();
        }
        QWidget *focus = QApplication::focusWidget();
        return focus && !heardName(focus).isEmpty() && where(focus);
    };
    QTRY_VERIFY2(resting(),
                 qPrintable(u"after %1 presses the focus is on %2, not on "_s.arg(_presses).arg(
                                describe(QApplication::focusWidget())) +
                            what));
}

void KeyboardTasksTest::press(Qt::Key key, Qt::KeyboardModifiers mods)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(focus, qPrintable(u"no focus after %1 presses"_s.arg(_presses)));
    // A person goes on once the window has drawn what it was loading.
    QTRY_VERIFY2(settledAround(focus->window()),
                 qPrintable(u"after %1 presses the window is still loading"_s.arg(_presses)));
    ++_presses;
    QTest::keyClick(focus, key, mods);
    focusOn([](QWidget *) { return true; }, u"something named"_s);
    if (qEnvironmentVariableIsSet("PALORA_KEYS_VERBOSE"))
        qInfo("%3d %s → %s", _presses, qPrintable(QKeySequence(key | mods).toString()),
              qPrintable(describe(QApplication::focusWidget())));
}

void KeyboardTasksTest::type(const QString &text)
{
    for (const QChar c : text) {
        ++_presses;
        typeKeys(QApplication::focusWidget(), QString(c));
    }
    if (qEnvironmentVariableIsSet("PALORA_KEYS_VERBOSE"))
        qInfo("%3d \"%s\" typed into %s", _presses, qPrintable(text),
              qPrintable(describe(QApplication::focusWidget())));
}

void KeyboardTasksTest::tabTo(const QString &name, bool back)
{
    for (int guard = 0; guard < 60 && heardName(QApplication::focusWidget()) != name; ++guard) {
        QWidget *from = QApplication::focusWidget();
        press(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY2(QApplication::focusWidget() != from,
                 qPrintable(u"Tab stays on "_s + describe(from) + u", short of "_s + name));
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(heardName(QApplication::focusWidget()), name);
}

void KeyboardTasksTest::tabToWidget(const std::function<bool(QWidget *)> &where,
                                    const QString &what)
{
    for (int guard = 0; guard < 60 && !where(QApplication::focusWidget()); ++guard) {
        press(Qt::Key_Tab);
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY2(where(QApplication::focusWidget()), qPrintable(what));
}

void KeyboardTasksTest::reached(const char *place, int before)
{
    qInfo("%s: %d presses (it took %d)", place, _presses, before);
    QVERIFY2(2 * _presses < before,
             qPrintable(u"%1 presses to %2, not fewer than half of %3"_s.arg(_presses)
                            .arg(QString::fromUtf8(place))
                            .arg(before)));
}

bool KeyboardTasksTest::shown(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets())
        for (QWidget *w : top->findChildren<QWidget *>(name))
            if (w->isVisible())
                return true;
    return false;
}

QList<RecordedRequest> KeyboardTasksTest::writes(const QString &pathEnd) const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &r : _demo->server.requests())
        if (r.method == "POST" && r.path.endsWith(pathEnd))
            found << r;
    return found;
}

void KeyboardTasksTest::openPage()
{
    press(Qt::Key_Return);
    AppShell *shell = _demo->home->appShell();
    focusOn(
        [shell](QWidget *w) {
            QWidget *page = shell->contentPage();
            return page && (w == page || page->isAncestorOf(w)) && w != page;
        },
        u"the page's first control"_s);
}

void KeyboardTasksTest::openGroup()
{
    QWidget *row = QApplication::focusWidget();
    press(Qt::Key_Return);
    QCOMPARE(heardName(QApplication::focusWidget()), heardName(row));
}

// The calendar's grid from the sidebar, a free night of a room, and the booking form it opens
// with that room and night: the guest's names, then Enter saves.
void KeyboardTasksTest::bookingFromTheCalendar()
{
    press(Qt::Key_F6);
    tabTo(u"Sơ đồ phòng"_s);
    openPage();
    tabTo(u"Lịch phòng"_s);
    reached("the calendar grid", 38);
    QWidget *grid = QApplication::focusWidget();
    // The cursor on a room's night that no stay holds: what the grid says of it names no guest.
    press(Qt::Key_Down);
    press(Qt::Key_Right);
    for (int guard = 0; guard < 30 && grid->accessibleDescription().contains(u':'); ++guard)
        press(Qt::Key_Right);
    QVERIFY2(!grid->accessibleDescription().contains(u':'),
             qPrintable(grid->accessibleDescription()));
    press(Qt::Key_Return);
    PageStack *stack = _demo->stack;
    focusOn([stack](QWidget *w) { return stack->isAncestorOf(w) && isInputField(w); },
            u"a field of the booking form"_s);
    tabTo(u"Tên"_s);
    type(u"An"_s);
    press(Qt::Key_Tab);
    QCOMPARE(heardName(QApplication::focusWidget()), u"Họ"_s);
    type(u"Lê"_s);
    press(Qt::Key_Return);
    QTRY_COMPARE(writes(u"/pms/bookings"_s).size(), 1);
    qInfo("a booking from the calendar: %d presses", _presses);
}

void KeyboardTasksTest::toTheSecondTable()
{
    press(Qt::Key_F6);
    tabTo(u"Nhà hàng"_s);
    openGroup();
    tabTo(u"Bán hàng"_s);
    openGroup();
    tabTo(u"Gọi món"_s);
    openPage();
    tabTo(u"Bàn 2, Có khách, #101 Ông Trần Hải"_s);
}

// The restaurant's tables from the sidebar; then the bills list, an open bill, and the payment
// of what is left on it: "Thu tiền" asks for the method and the amount, Return pays.
void KeyboardTasksTest::paymentOnABill()
{
    toTheSecondTable();
    reached("the restaurant's tables", 55);

    press(Qt::Key_F6, Qt::ShiftModifier); // back to the sidebar, on the page's row
    tabTo(u"Lịch sử hóa đơn"_s);
    openPage();
    tabToWidget([](QWidget *w) { return w->objectName() == u"webTableBody"_s; }, u"the bills"_s);
    // The second bill is open.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    focusOn(
        [this](QWidget *w) {
            return _demo->stack->pushedPages().value(0) &&
                   _demo->stack->pushedPages().value(0)->isAncestorOf(w);
        },
        u"the bill"_s);
    // A person waits until the bill shows before going on.
    QTRY_VERIFY(shown(u"settleButton"_s));
    tabToWidget([](QWidget *w) { return w->objectName() == u"settleButton"_s; }, u"Thu tiền"_s);
    press(Qt::Key_Return);
    focusOn([](QWidget *w) { return w->window()->objectName() == u"settleDialog"_s; },
            u"the payment's first field"_s);
    press(Qt::Key_Return);
    QTRY_COMPARE(writes(u"/settle"_s).size(), 1);
    QVERIFY2(writes(u"/settle"_s).first().path.endsWith(u"/bills/126/settle"_s),
             qPrintable(writes(u"/settle"_s).first().path));
    qInfo("a payment on a bill: %d presses", _presses);
}

// A table's order from the restaurant's tables, and "Chốt bill" on it: the order is drawn again
// with its answer, and the focus goes on to a named control of the order, not to the page.
void KeyboardTasksTest::billOfATable()
{
    toTheSecondTable();
    press(Qt::Key_Return);
    const auto inOrder = [this](QWidget *w) {
        QWidget *order = _demo->stack->pushedPages().value(0);
        return order && order->objectName() == u"posOrderPage"_s && order->isAncestorOf(w);
    };
    focusOn(inOrder, u"the order"_s);
    QTRY_VERIFY(shown(u"closeBillButton"_s));
    tabToWidget([](QWidget *w) { return w->objectName() == u"closeBillButton"_s; }, u"Chốt bill"_s);
    press(Qt::Key_Return);
    QTRY_COMPARE(writes(u"/bill"_s).size(), 1);
    focusOn(inOrder, u"a named control of the order"_s);
    qInfo("a table's bill: %d presses", _presses);
}

// "Tạo hóa đơn" from the sidebar: the client picked by typing, Down and Return, a first line
// with its price, a second one added with "Thêm dòng", then Enter saves both lines.
void KeyboardTasksTest::invoiceWithTwoLines()
{
    press(Qt::Key_F6);
    tabTo(u"Khách hàng (CRM)"_s);
    openGroup();
    tabTo(u"Chứng từ bán hàng"_s);
    openGroup();
    tabTo(u"Hóa đơn"_s);
    openPage();
    tabTo(u"Tạo hóa đơn"_s);
    reached("\"Tạo hóa đơn\"", 74);
    press(Qt::Key_Return);
    const auto inForm = [](QWidget *w) { return w->window()->objectName() == u"invoiceForm"_s; };
    focusOn(inForm, u"the invoice form"_s);
    type(u"C"_s);
    focusOn([](QWidget *w) { return w->window()->objectName() == u"recordPicker"_s; },
            u"the client picker"_s);
    QTRY_VERIFY(shown(u"pickerRow"_s));
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    focusOn(inForm, u"the invoice form"_s);
    const auto named = [](const QString &name) {
        return [name](QWidget *w) { return w->objectName() == name; };
    };
    tabToWidget(named(u"lineDescription"_s), u"the first line"_s);
    type(u"Phong"_s);
    tabToWidget(named(u"lineRate"_s), u"the first line's price"_s);
    type(u"500000"_s);
    // A second line, then its fields one Tab after another in reading order, up to its remove
    // button, which names it; Return there removes it and the focus stays on the lines.
    const auto addLine = [&] {
        tabToWidget(named(u"addLineButton"_s), u"\"Thêm dòng\""_s);
        press(Qt::Key_Return); // the new line's first field takes the focus
        QCOMPARE(QApplication::focusWidget()->objectName(), u"lineDescription"_s);
        type(u"Bua sang"_s);
    };
    const auto lineOf = [](QWidget *w) {
        while (w && w->objectName() != u"lineRow"_s)
            w = w->parentWidget();
        return w;
    };
    addLine();
    QWidget *second = lineOf(QApplication::focusWidget());
    QVERIFY(second);
    for (const QString &field :
         {u"lineQty"_s, u"lineRate"_s, u"lineUnit"_s, u"lineTax"_s, u"lineRemove"_s}) {
        press(Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus->objectName() == field && lineOf(focus) == second,
                 qPrintable(u"Tab from the new line's fields goes to "_s + describe(focus) +
                            u", not to its "_s + field));
    }
    QVERIFY2(heardName(QApplication::focusWidget()).contains(u"dòng 2"_s),
             qPrintable(describe(QApplication::focusWidget())));
    press(Qt::Key_Return);
    QTRY_VERIFY(second->isHidden());
    QCOMPARE(QApplication::focusWidget()->objectName(), u"lineDescription"_s);
    // Added again by keys, it is typed into and saved with the first.
    addLine();
    tabToWidget(named(u"lineRate"_s), u"the second line's price"_s);
    type(u"150000"_s);
    press(Qt::Key_Return);
    QTRY_COMPARE(writes(u"/invoices"_s).size(), 1);
    const RecordedRequest sent = writes(u"/invoices"_s).first();
    QVERIFY(sent.json);
    const QList<json::object> items = asList(member(*sent.json, "items"));
    QCOMPARE(items.size(), 2);
    QCOMPARE(asStr(member(items.at(1), "description")), u"Bua sang"_s);
    qInfo("a CRM invoice with two lines: %d presses", _presses);
}

QTEST_MAIN(KeyboardTasksTest)
#include "keyboard_tasks_test.moc"
