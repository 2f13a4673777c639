/*
 * Runs the whole program against a scripted server and checks what remains of a session once it
 * ends. Each test puts tokens in the shared in-memory store, starts the app signed in and opens
 * pages or dialogs as detached coroutines. A 401 followed by a refused refresh then ends the
 * session; one row signs out instead. The tests watch the sign-in page appear, the old windows go
 * and the waiting coroutines finish. Two of them sign in again and reopen the forms to see whether
 * unsaved input returns. The server must exist before the app, which is built from its address.
 */
#include "app/home_shell.h"
#include "app/login_screen.h"
#include "app/palora_quenta_app.h"
#include "app_fixture.h"
#include "core/base/clock.h"
#include "core/base/key_value_store.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/frames/dialog_wait.h"
#include "core/frames/owned_dialog.h"
#include "core/kit/choice_chip.h"
#include "core/kit/form_kit.h"
#include "modules/crm/sales/invoice_form.h"
#include "modules/crm/sales/money_dialog.h"
#include "modules/pms/bookings/booking_form_page.h"
#include "modules/pms/frontdesk/immigration_export.h"
#include "modules/pms/frontdesk/no_show_scanner.h"
#include "modules/pms/hotel_selection.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/rates/rates_page.h"
#include "pms/rates_test_grid.h"
#include "shell/app_shell.h"
#include "shell/session_repositories.h"
#include "support/notice_probe.h"
#include "support/type_keys.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;
using namespace appfixture;

namespace {

// The overdue path fills the no-show scanner, and the batch path must receive no request at all.
// The plain bookings path is the one scripted to answer 401.
const QString overduePath = u"/api/v1/pms/bookings/overdue"_s;
const QString batchPath = u"/api/v1/pms/bookings/batch-no-show"_s;
const QString expiringPath = u"/api/v1/pms/bookings"_s;

// The flag is shared because the detached coroutine can outlive the test function, which returns
// early on a failed check. The task is taken by value so that it lives in this coroutine's frame.
// If the task throws, the flag stays false.
QCoro::Task<> runAndFlag(QCoro::Task<> task, std::shared_ptr<bool> ended)
{
    co_await std::move(task);
    *ended = true;
}

// Drops any result of the scanner, which leaves the plain Task<> that runAndFlag takes. The flag
// then says only that the wait ended, not how.
QCoro::Task<> scanner(QWidget *from, PmsRepository *repo)
{
    co_await showNoShowScanner(from, repo);
}

QCoro::Task<> pushAndWait(QWidget *from, QWidget *page)
{
    co_await pushPage(from, page);
}

QCoro::Task<> openDialog(QDialog *dialog)
{
    co_await openAndWait(dialog);
}

QCoro::Task<> newInvoice(QWidget *from, CrmRepository *repo)
{
    co_await showInvoiceForm(from, *repo, {}, {}, {});
}

// A payment's money dialog, opened the way the sales pages open theirs.
QCoro::Task<> moneyDialog(QWidget *from)
{
    // The name must equal the form value of the "money dialog" row, since the test finds the
    // dialog by it.
    auto *dialog = new SalesMoneyDialog(u"paymentDialog"_s, u"Thêm thanh toán"_s, from);
    auto *amount = new QLineEdit;
    amount->setObjectName(u"paymentAmount"_s);
    dialog->addField(amount);
    dialog->finish(u"Lưu"_s);
    dialog->setSave(nothingToSend);
    co_await openOwnedDialog(dialog);
}

// A request whose 401 and refused refresh end the session.
QCoro::Task<> expiringRequest(ApiClient *api)
{
    co_await api->get(expiringPath);
}

// A QDialog is a top-level widget even when it has a parent, so this finds dialogs opened over the
// main window too. One that is hidden but not yet deleted is not counted; the tests check deletion
// separately through QPointer.
QList<QDialog *> visibleDialogs()
{
    QList<QDialog *> open;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
            open.append(dialog);
    }
    return open;
}

} // namespace

// Holds one store for the whole run, while the server and the app are made anew for each data row
// and dropped in cleanup().
class SessionEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The store is registered process-wide by raw pointer, so cleanupTestCase() takes it out again
    // before this object and its store are destroyed.
    void initTestCase() { KeyValueStore::setShared(&_store); }
    void cleanupTestCase()
    {
        AppI18n::instance().reset();
        KeyValueStore::setShared(nullptr);
    }
    // Runs after every data row, also after a failed one. The app goes before the server it talks
    // to, so no window of one row is left to be counted in the next.
    void cleanup()
    {
        _app.reset();
        AppI18n::instance().reset();
        _server.reset();
    }

    void sessionEndClosesWhatWasOpenFirst_data();
    void sessionEndClosesWhatWasOpenFirst();
    void signInNamesTheFormsLeftUnsaved_data();
    void signInNamesTheFormsLeftUnsaved();
    void sessionEndEndsTheWaitOfAnOpenForm_data();
    void sessionEndEndsTheWaitOfAnOpenForm();
    void typedInputComesBackToTheSameUser_data();
    void typedInputComesBackToTheSameUser();
    void changesThatAreNotTextComeBack();

private:
    // Starts the program over the scripted server, signed in; null when it did not get there.
    HomeShell *_startSignedIn()
    {
        // Needs _server and the stored tokens in place: the address is read here, and start()
        // finds its session in the store.
        _app = std::make_unique<PaloraQuentaApp>(_server->baseUrl(), &_store);
        _app->resize(1000, 700);
        _app->show();
        if (!QTest::qWaitForWindowExposed(_app.get()))
            return nullptr;
        awaitTask(_app->start());
        // If the start led to another page, such as the sign-in screen, the cast gives null and
        // the caller's QVERIFY stops the test.
        auto *home = qobject_cast<HomeShell *>(_app->pages().firstPage());
        if (!home)
            return nullptr;
        // The HomeShell is on screen before its inner AppShell exists, and the tests use that
        // shell at once, so up to five seconds are allowed for it to be built.
        return QTest::qWaitFor([home] { return home->appShell() != nullptr; }, 5000) ? home
                                                                                     : nullptr;
    }

    // The session's tokens stored and every request of a start scripted; a request with an
    // expired token whose refresh is refused ends the session.
    void _scriptExpiringSession()
    {
        // Language and store are emptied first, because both outlive a single row and would carry
        // its values into the next start.
        AppI18n::instance().reset();
        _store.values.clear();
        _store.values.insert(u"access_token"_s, u"a0"_s);
        _store.values.insert(u"refresh_token"_s, u"r0"_s);
        _server = std::make_unique<TestServer>();
        _server->on("GET", expiringPath, Reply::fail(u"Phiên đã hết hạn"_s, 401));
        _server->on("POST", refreshPath, Reply::fail(u"Không làm mới được"_s, 401));
        scriptSession(*_server);
    }

    // Members are destroyed in reverse order: first the app, then the server, then the store both
    // the app and the shared registration point to.
    MemoryKeyValueStore _store;
    std::unique_ptr<TestServer> _server;
    std::unique_ptr<PaloraQuentaApp> _app;
};

void SessionEndTest::sessionEndClosesWhatWasOpenFirst_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<bool>("noShow");
    // Three openers times two dialogs give six rows. The opener text is compared literally in the
    // test, so a new word here needs a branch there.
    for (const char *opener : {"page", "pushed page", "dialog"}) {
        QTest::addRow("no-show question over a %s", opener) << QString::fromLatin1(opener) << true;
        QTest::addRow("immigration export over a %s", opener)
            << QString::fromLatin1(opener) << false;
    }
}

void SessionEndTest::sessionEndClosesWhatWasOpenFirst()
{
    QFETCH(QString, opener);
    QFETCH(bool, noShow);
    // The same preparation as _scriptExpiringSession(), with a hotel, an overdue booking and the
    // batch answer added.
    AppI18n::instance().reset();
    _store.values.clear();
    _store.values.insert(u"access_token"_s, u"a0"_s);
    _store.values.insert(u"refresh_token"_s, u"r0"_s);
    _server = std::make_unique<TestServer>();
    _server->on("GET", u"/api/v1/pms/hotels"_s,
                Reply::ok(json::object{
                    {"hotels", json::array{json::object{{"id", 3}, {"name", "Sông Hàn"}}}}}));
    // The id reappears in the scanner as the check box name noShowTick_41, by which the test finds
    // this guest's line.
    json::object guest{{"id", 41},
                       {"guest_name", "Nguyễn An"},
                       {"checkin_date", "2026-12-10"},
                       {"checkout_date", "2026-12-12"}};
    _server->on("GET", overduePath, Reply::ok(json::object{{"bookings", json::array{guest}}}));
    _server->on("GET", expiringPath, Reply::fail(u"Phiên đã hết hạn"_s, 401));
    _server->on("POST", refreshPath, Reply::fail(u"Không làm mới được"_s, 401));
    // A success is scripted although no request is expected; the last check of the test reads the
    // server's record to prove that none came.
    _server->on("POST", batchPath, Reply::ok(json::object{{"message", "ok"}}));
    scriptSession(*_server);

    // A QPointer turns null when its object is deleted. That is how the test tells a destroyed
    // window from one that is merely hidden.
    QPointer<HomeShell> home = _startSignedIn();
    QVERIFY(home);
    AppShell *shell = home->appShell();
    // The hotel list arrives after the shell is built. Both dialogs work on the selected hotel, so
    // the test waits for id 3, the only one in the answer.
    QTRY_COMPARE(shell->hotelSelection().current(), 3);
    PmsRepository *repo = &shell->repositories().pms;

    // The opener: the page on screen, a page pushed over it, or a dialog over the window.
    QWidget *from = shell;
    QPointer<QWidget> pushed;
    QPointer<QDialog> lower;
    // Stays false in the "page" rows, where nothing extra is opened; the check at the end skips it
    // there.
    auto openerEnded = std::make_shared<bool>(false);
    if (opener == u"pushed page") {
        pushed = new QWidget;
        runDetached(runAndFlag(pushAndWait(shell, pushed), openerEnded));
        from = pushed;
    } else if (opener == u"dialog") {
        lower = new QDialog(_app.get());
        lower->resize(300, 200);
        runDetached(runAndFlag(openDialog(lower), openerEnded));
        from = lower;
    }
    auto dialogEnded = std::make_shared<bool>(false);
    QPointer<QDialog> open;
    QPointer<QDialog> question;
    if (noShow) {
        runDetached(runAndFlag(scanner(from, repo), dialogEnded));
        // Looked up without waiting, so the dialog has to exist as soon as runDetached returns,
        // that is, before the coroutine first suspends.
        open = _app->findChild<NoShowScanner *>();
        QVERIFY(open);
        QCheckBox *tick = nullptr;
        // The tick appears only once the overdue answer has arrived, hence the retry. The
        // assignment inside the condition repeats the search each time.
        QTRY_VERIFY((tick = open->findChild<QCheckBox *>(u"noShowTick_41"_s)));
        // A check box reacts only to clicks on its indicator and label. A point 8 pixels from the
        // left edge hits the indicator even when a layout has stretched the widget wide.
        QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(8, tick->height() / 2));
        // Marking raises a confirmation over the scanner. It is left unanswered, so the session
        // ends with two dialogs stacked, or three when the opener is itself a dialog.
        QTest::mouseClick(open->findChild<QWidget *>(u"noShowMark"_s), Qt::LeftButton);
        QTRY_VERIFY((question = open->findChild<QDialog *>(u"confirmDialog"_s)));
        QVERIFY(question->isVisible());
    } else {
        runDetached(runAndFlag(showImmigrationExport(from, repo), dialogEnded));
        open = _app->findChild<ImmigrationExport *>();
        QVERIFY(open);
        QVERIFY(open->isVisible());
    }

    // A notice of the old session is on screen too, so the check below has something to see
    // removed.
    showSnack(shell, u"Đặt phòng mới: Nguyễn An"_s);
    runDetached(expiringRequest(&_app->auth().api()));
    QTRY_VERIFY(qobject_cast<LoginScreen *>(_app->pages().firstPage()));
    // Everything of the old session left the screen with it, and every wait on it ended.
    QVERIFY(visibleDialogs().isEmpty());
    QVERIFY(!currentSnack());
    // Read without a retry: the dialogs must already be deleted when the sign-in page is seen, not
    // just hidden. A pointer that its row did not set is null from the start and passes.
    QVERIFY(open.isNull());
    QVERIFY(question.isNull());
    QVERIFY(lower.isNull());
    // The waits end from the event loop, right after.
    QTRY_VERIFY(*dialogEnded);
    if (opener != u"page")
        QTRY_VERIFY(*openerEnded);
    // The old shell may survive the switch for a moment but must not be visible; its deletion is
    // then awaited, as is that of the pushed page.
    QVERIFY(home.isNull() || !home->isVisible());
    QTRY_VERIFY(home.isNull());
    QTRY_VERIFY(pushed.isNull());
    // Waits for traffic to settle before looking at the record. Otherwise a batch request sent
    // late, by a question that closing had counted as a yes, would be missed.
    waitForQuiet(*_server, _app->auth().api());
    QVERIFY(_server->requestsTo("POST", batchPath).isEmpty());
}

void SessionEndTest::signInNamesTheFormsLeftUnsaved_data()
{
    QTest::addColumn<bool>("refused"); // the server refused the session; else the user left
    QTest::newRow("the server ended the session") << true;
    QTest::newRow("the user signed out") << false;
}

void SessionEndTest::signInNamesTheFormsLeftUnsaved()
{
    QFETCH(bool, refused);
    _scriptExpiringSession();
    QPointer<HomeShell> home = _startSignedIn();
    QVERIFY(home);

    // Two forms over the window: one with typed text, one only filled in.
    const auto form = [this](const QString &title) {
        // Each call opens one more dialog over the window and returns its field. The title
        // matters, since the sign-in note names forms by it.
        auto *dialog = new QDialog(_app.get());
        dialog->setWindowTitle(title);
        auto *column = new QVBoxLayout(dialog);
        auto *field = new QLineEdit(dialog);
        column->addWidget(field);
        runDetached(openDialog(dialog));
        return field;
    };
    QLineEdit *typed = form(u"Tạo hóa đơn"_s);
    QLineEdit *filled = form(u"Sửa khách hàng"_s);
    QTRY_VERIFY(typed->isVisible() && filled->isVisible());
    // Key events mark a QLineEdit as modified, while setText() clears that mark. So the two fields
    // both hold text, but only the first holds input of the user.
    QTest::keyClicks(typed, u"Phong Deluxe"_s);
    filled->setText(u"Nguyễn An"_s);

    if (refused)
        runDetached(expiringRequest(&_app->auth().api()));
    else
        runDetached(_app->auth().logout());
    QTRY_VERIFY(qobject_cast<LoginScreen *>(_app->pages().firstPage()));
    auto *note = _app->pages().firstPage()->findChild<QLabel *>(u"loginSessionNote"_s);
    // The label exists in both rows. After a sign-out by the user it is merely hidden, so its
    // visibility is compared and not its presence.
    QVERIFY(note);
    QCOMPARE(note->isVisible(), refused);
    if (refused) {
        // Only the typed form is named; the title of the one filled by setText() must be absent.
        QCOMPARE(note->text(), u"Phiên đăng nhập đã hết hạn. Vui lòng đăng nhập lại. "_s
                               u"Nội dung chưa lưu đã bị đóng: Tạo hóa đơn."_s);
        // A window title may hold any characters. As plain text they are shown as they are and not
        // read as markup.
        QCOMPARE(note->textFormat(), Qt::PlainText);
    }
    QVERIFY(visibleDialogs().isEmpty());
}

void SessionEndTest::sessionEndEndsTheWaitOfAnOpenForm_data()
{
    // Each value is the object name of the dialog, and it also selects which opener the test runs.
    QTest::addColumn<QString>("form");
    QTest::newRow("new invoice") << u"invoiceForm"_s;
    QTest::newRow("money dialog") << u"paymentDialog"_s;
}

// The form goes with the session while its opener still waits on it: the wait ends, and the
// opener reads nothing of the half-destroyed form after it.
void SessionEndTest::sessionEndEndsTheWaitOfAnOpenForm()
{
    QFETCH(QString, form);
    _scriptExpiringSession();
    QPointer<HomeShell> home = _startSignedIn();
    QVERIFY(home);
    AppShell *shell = home->appShell();
    auto ended = std::make_shared<bool>(false);
    if (form == u"invoiceForm"_s)
        runDetached(runAndFlag(newInvoice(shell, &shell->repositories().crm), ended));
    else
        runDetached(runAndFlag(moneyDialog(shell), ended));
    QPointer<QDialog> open;
    QTRY_VERIFY((open = _app->findChild<QDialog *>(form)) && open->isVisible());
    // A field that takes the typing itself (the customer field opens its picker).
    QLineEdit *field = nullptr;
    for (QLineEdit *line : open->findChildren<QLineEdit *>())
        if (!line->isReadOnly() && line->isVisible()) {
            // The first writable, visible line edit will do. If there is none the pointer stays
            // null and the check below stops the test before any typing.
            field = line;
            break;
        }
    QVERIFY(field);
    QTest::keyClicks(field, u"12"_s);

    runDetached(expiringRequest(&_app->auth().api()));
    QTRY_VERIFY(qobject_cast<LoginScreen *>(_app->pages().firstPage()));
    // Waits for the coroutine before the dialog's deletion is checked. A wait that hung on the
    // closed form would leave the flag false and time out here.
    QTRY_VERIFY(*ended);
    QTRY_VERIFY(open.isNull());
    QVERIFY(visibleDialogs().isEmpty());
}

void SessionEndTest::typedInputComesBackToTheSameUser_data()
{
    // The first session belongs to user 7, so 7 must get the text back and 8 must find an empty
    // field.
    QTest::addColumn<qint64>("nextUser");
    QTest::addColumn<bool>("back");
    QTest::newRow("the same user") << qint64(7) << true;
    QTest::newRow("another user") << qint64(8) << false;
}

void SessionEndTest::typedInputComesBackToTheSameUser()
{
    QFETCH(qint64, nextUser);
    QFETCH(bool, back);
    _scriptExpiringSession();
    // The next session's user: the first session's was 7.
    _server->on("GET", mePath, Reply::ok(json::object{{"id", nextUser}, {"name", "Lê Văn Bình"}}));
    // Empty lists are enough: the test needs the page to load and show its name field, not to save
    // a booking.
    _server->on("GET", u"/api/v1/pms/booking-form"_s,
                Reply::ok(json::object{{"room_types", json::array{}},
                                       {"rate_plans", json::array{}},
                                       {"countries", json::array{"Vietnam"}},
                                       {"currency", "VND"}}));
    _server->on("GET", u"/api/v1/pms/rooms/available"_s,
                Reply::ok(json::object{{"rooms", json::array{}}}));
    // Pushes a new booking page and returns its first name field once visible, or null after five
    // seconds. Used in both sessions, so the same form is opened before and after the sign-in.
    const auto openBookingForm = [this](AppShell *shell) -> QLineEdit * {
        auto *form = new BookingFormPage(shell->repositories().pms, {});
        runDetached(pushAndWait(shell, form));
        QLineEdit *name = nullptr;
        return QTest::qWaitFor(
                   [&] {
                       return (name = form->findChild<QLineEdit *>(u"firstName"_s)) &&
                              name->isVisible();
                   },
                   5000)
                   ? name
                   : nullptr;
    };

    QPointer<HomeShell> home = _startSignedIn();
    QVERIFY(home);
    QLineEdit *typed = openBookingForm(home->appShell());
    QVERIFY(typed);
    typeKeys(typed, u"Nguyễn An"_s);
    runDetached(expiringRequest(&_app->auth().api()));
    QTRY_VERIFY(qobject_cast<LoginScreen *>(_app->pages().firstPage()));

    auto *login = _app->pages().firstPage();
    QTest::keyClicks(login->findChild<QLineEdit *>(u"loginEmail"_s), u"lan@palora.vn"_s);
    QTest::keyClicks(login->findChild<QLineEdit *>(u"loginPassword"_s), u"bi mat"_s);
    QTest::mouseClick(login->findChild<QWidget *>(u"loginSubmit"_s), Qt::LeftButton);
    // The variable now follows the new session's shell. The inner shell is awaited as well,
    // because the form is opened from it next.
    QTRY_VERIFY((home = qobject_cast<HomeShell *>(_app->pages().firstPage())) && home->appShell());
    QTRY_COMPARE(noticeText().contains(u"Tạo đặt phòng"_s), back);

    QLineEdit *again = openBookingForm(home->appShell());
    QVERIFY(again);
    // The text must be there as soon as the field is visible. It must also count as modified, as
    // typed text does, so that restored input is still unsaved input.
    QCOMPARE(again->text(), back ? u"Nguyễn An"_s : QString());
    QCOMPARE(again->isModified(), back);
}

namespace {

// A form of a chip, a plain checkable button, a check box and a drop-down, as a dialog builds
// them.
struct TagForm {
    // Raw pointers to widgets that belong to the dialog. They dangle once the session's end has
    // deleted it, so the test assigns a new TagForm before reading any of them again.
    QDialog *dialog = nullptr;
    ChoiceChip *chip = nullptr;
    QPushButton *weekday = nullptr;
    QCheckBox *remind = nullptr;
    QComboBox *kind = nullptr;
};

// Builds the form with the same title and object names each time, first for the old session and
// then for the new one.
TagForm openTagForm(QWidget *over)
{
    TagForm f;
    f.dialog = new QDialog(over);
    f.dialog->setObjectName(u"tagForm"_s);
    f.dialog->setWindowTitle(u"Gắn nhãn"_s);
    auto *column = new QVBoxLayout(f.dialog);
    // The chip's state follows the form's own, as on every page.
    auto chosen = std::make_shared<bool>(false);
    // The click handler needs the chip, whose address is known only after its constructor has been
    // given the handler. The shared slot is filled in right afterwards, before any click can
    // arrive.
    auto self = std::make_shared<ChoiceChip *>(nullptr);
    f.chip = new ChoiceChip(u"Khách VIP"_s, false, [chosen, self] {
        *chosen = !*chosen;
        (*self)->setChosen(*chosen);
    });
    *self = f.chip;
    f.chip->setObjectName(u"vipChip"_s);
    f.weekday = new QPushButton(u"T7"_s);
    f.weekday->setObjectName(u"saturdayChip"_s);
    f.weekday->setCheckable(true);
    f.remind = new QCheckBox(u"Nhắc trước một ngày"_s);
    f.remind->setObjectName(u"remindBox"_s);
    f.kind = new QComboBox;
    f.kind->setObjectName(u"kindBox"_s);
    // Adding items to an empty drop-down selects the first, so choosing the second one later is a
    // real change.
    f.kind->addItems({u"Cá nhân"_s, u"Đoàn"_s});
    column->addWidget(f.chip);
    column->addWidget(f.weekday);
    column->addWidget(f.remind);
    column->addWidget(f.kind);
    runDetached(openDialog(f.dialog));
    return f;
}

// Three lines of thirty days of this month: ninety cells.
json::object ratesGrid()
{
    // The grid starts on the first of the month, whatever the day. Thirty days may run past its
    // end: in a 28-day February the last two columns fall in March.
    const QDate today = localToday();
    const QDate first(today.year(), today.month(), 1);
    const json::array five{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
                           5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    return ratestest::answer("availability", ratestest::days(first, 30),
                             {{.rt = 1, .rp = 10, .values = five},
                              {.rt = 1, .rp = 11, .values = five},
                              {.rt = 2, .rp = 20, .values = five}});
}

RatesPage *openRates(AppShell *shell)
{
    auto *page = new RatesPage(ModuleContext(json::object{{"id", 7}}, {u"pms.rates.manage"_s}),
                               u"admin/pms/rates-alotments"_s, shell->repositories().pms, {});
    runDetached(pushAndWait(shell, page));
    // Thirty columns show that the grid answer has been laid out; before that the page has no
    // cells to edit.
    return QTest::qWaitFor([page] { return page->grid()->columnCount() == 30; }, 5000) ? page
                                                                                       : nullptr;
}

} // namespace

// Pending grid cells, a chip, a checkable button, a check box and a drop-down changed by hand are
// unsaved input as typed text is: the sign-in screen names their forms and the same user gets
// them back.
void SessionEndTest::changesThatAreNotTextComeBack()
{
    _scriptExpiringSession();
    _server->on("GET", ratestest::gridPath, Reply::ok(ratesGrid()));
    QPointer<HomeShell> home = _startSignedIn();
    QVERIFY(home);
    RatesPage *rates = openRates(home->appShell());
    QVERIFY(rates);
    // The bulk value 9 differs from the 5 in every cell, so applying it leaves 3 lines times 30
    // days, 90 pending edits.
    auto *value = rates->findChild<QLineEdit *>(u"ratesBulkValue"_s);
    QTRY_VERIFY(value && value->isVisible());
    typeKeys(value, u"9"_s);
    pressButton(rates->findChild<QAbstractButton *>(u"ratesApply"_s), u"ratesApply"_s);
    QTRY_COMPARE(rates->edits().size(), 90);

    TagForm form = openTagForm(_app.get());
    QTRY_VERIFY(form.dialog->isVisible());
    pressButton(form.chip, u"vipChip"_s);
    // Confirms that the press went through the handler: chosen turns from false to true and is
    // then set on the chip.
    QVERIFY(form.chip->chosen());
    pressButton(form.weekday, u"saturdayChip"_s);
    pressButton(form.remind, u"remindBox"_s);
    chooseText(form.kind, u"kindBox"_s, u"Đoàn"_s);

    runDetached(expiringRequest(&_app->auth().api()));
    QTRY_VERIFY(qobject_cast<LoginScreen *>(_app->pages().firstPage()));
    auto *note = _app->pages().firstPage()->findChild<QLabel *>(u"loginSessionNote"_s);
    QVERIFY(note);
    // Only the two titles are looked for, so the order in which the note lists the forms does not
    // matter. On failure the full text is printed.
    QVERIFY2(note->text().contains(u"Quản lý giá"_s), qPrintable(note->text()));
    QVERIFY2(note->text().contains(u"Gắn nhãn"_s), qPrintable(note->text()));

    auto *login = _app->pages().firstPage();
    QTest::keyClicks(login->findChild<QLineEdit *>(u"loginEmail"_s), u"lan@palora.vn"_s);
    QTest::keyClicks(login->findChild<QLineEdit *>(u"loginPassword"_s), u"bi mat"_s);
    QTest::mouseClick(login->findChild<QWidget *>(u"loginSubmit"_s), Qt::LeftButton);
    QTRY_VERIFY((home = qobject_cast<HomeShell *>(_app->pages().firstPage())) && home->appShell());
    QTRY_VERIFY(noticeText().contains(u"Quản lý giá"_s) && noticeText().contains(u"Gắn nhãn"_s));

    // The server still answers 5 for each cell, so 90 edits on the new page can only be the ones
    // made before the session ended.
    rates = openRates(home->appShell());
    QVERIFY(rates);
    QTRY_COMPARE(rates->edits().size(), 90);
    form = openTagForm(_app.get());
    QTRY_VERIFY(form.dialog->isVisible());
    // The chip is awaited, and the other three controls are read right after it without a retry.
    QTRY_VERIFY(form.chip->chosen());
    QVERIFY(form.weekday->isChecked());
    QVERIFY(form.remind->isChecked());
    QCOMPARE(form.kind->currentText(), u"Đoàn"_s);
}

// The tests show widgets, so they need the QApplication that this macro creates.
QTEST_MAIN(SessionEndTest)
#include "session_end_test.moc"
