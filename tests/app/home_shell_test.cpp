/*
 * Runs a HomeShell against a scripted local server and checks what it shows while the user record
 * and the menu load, when one of them fails, when the language changes and when the shell goes
 * away midway. The session is already signed in by a stored token before each test. A test first
 * scripts the answers it cares about, then calls scriptSession for the rest, and only then
 * makeShell, because answers for one path are used in the order they were scripted. Answers marked
 * held stay on the server until release(), which lets a test look at the state in between.
 */
#include "app/home_shell.h"
#include "app_fixture.h"
#include "auth/auth_repository.h"
#include "core/base/key_value_store.h"
#include "core/desktop/update_dialog.h"
#include "core/kit/web_button.h"
#include "notifications/notifications_feed.h"
#include "shell/app_shell.h"
#include "support/task_wait.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace appfixture;

namespace {

// An empty menu gives an empty string instead of a call to first() on an empty list, so the
// polling checks can run before a menu has come.
QString firstLabel(const QList<MenuNode> &menu)
{
    return menu.isEmpty() ? QString() : menu.first().label;
}

// Searches all top-level widgets, since the tests have no other handle on the dialog. Hidden
// dialogs are passed over, and null means none is open, so the result can be polled.
UpdateDialog *openUpdateDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<UpdateDialog *>(w); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

class HomeShellTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void loadsBothAtOnceThenShowsMainWindow();
    void failedLoadShowsTextAndRetries_data();
    void failedLoadShowsTextAndRetries();
    void firstFailureEndsTheWait();
    void languageChangeReloadsMenu_data();
    void languageChangeReloadsMenu();
    void olderMenuAnswerIsDropped();
    void newerVersionOpensUpdateDialog();
    void closedWhileLoadingDoesNothingMore();

private:
    void makeShell();
    void changeLanguage();
    QLabel *error() const { return _shell->findChild<QLabel *>(u"homeError"_s); }

    // Declared before _auth, which gets a pointer to it, so it is destroyed after it. One store
    // serves all tests; init() empties it.
    MemoryKeyValueStore _store;
    std::unique_ptr<TestServer> _server;
    std::unique_ptr<AuthRepository> _auth;
    std::unique_ptr<HomeShell> _shell;
};

void HomeShellTest::initTestCase()
{
    KeyValueStore::setShared(&_store);
}

void HomeShellTest::cleanupTestCase()
{
    AppI18n::instance().reset();
    // The shared pointer leads to a member of this object, so it is taken back before the object
    // goes.
    KeyValueStore::setShared(nullptr);
}

void HomeShellTest::init()
{
    AppI18n::instance().reset();
    _store.values.clear();
    // The token must be in the store before restoreSession() runs, or the session would start
    // signed out.
    _store.values.insert(u"access_token"_s, u"t0"_s);
    _server = std::make_unique<TestServer>();
    _auth = std::make_unique<AuthRepository>(_server->baseUrl(), &_store);
    // Restoring sends no request of its own: loadsBothAtOnceThenShowsMainWindow() finds the user
    // record as request 0.
    awaitTask(_auth->restoreSession());
}

void HomeShellTest::cleanup()
{
    // The shell was built on a reference to *_auth and _auth on the server's address, so they go
    // in that order, the server last.
    _shell.reset();
    _auth.reset();
    AppI18n::instance().reset();
    _server.reset();
}

void HomeShellTest::makeShell()
{
    _shell = std::make_unique<HomeShell>(*_auth);
    _shell->resize(1000, 700);
    // Child widgets of a hidden window report isVisible() as false, so the visibility checks need
    // the shell on screen.
    _shell->show();
    QVERIFY(QTest::qWaitForWindowExposed(_shell.get()));
}

void HomeShellTest::changeLanguage()
{
    // An empty table is enough, as only the change itself matters: it makes the shell ask for the
    // menu again. That also holds when the language is "en" already, which
    // olderMenuAnswerIsDropped() relies on with its second call.
    AppI18n::instance().setTable(u"en"_s, {});
}

void HomeShellTest::loadsBothAtOnceThenShowsMainWindow()
{
    // Scripted ahead of scriptSession(), whose own answer for this path would come at once and
    // leave no loading state to look at.
    _server->on("GET", mePath, Reply::ok(json::object{{"id", 7}, {"name", "Trần Thị Lan"}}).held());
    scriptSession(*_server);
    makeShell();
    QVERIFY(_shell->findChild<QWidget *>(u"progressIndicator"_s)->isVisible());
    QVERIFY(!_shell->appShell());
    // The menu is asked for while the user record is still on its way.
    QTRY_COMPARE(_server->heldAnswers(), 1);
    QTRY_COMPARE(_server->requestsTo("GET", menuPath).size(), 1);
    QVERIFY(_shell->findChild<QWidget *>(u"progressIndicator"_s)->isVisible());
    QVERIFY(!_shell->appShell());
    _server->release();

    QTRY_VERIFY(_shell->appShell());
    QVERIFY(_shell->appShell()->isVisible());
    QVERIFY(!_shell->findChild<QWidget *>(u"homeWaitingView"_s)->isVisible());
    // The menu was asked for while the user record was still on its way.
    QCOMPARE(_server->requests().at(0).path, mePath);
    QCOMPARE(_server->requests().at(1).path, menuPath);
    QCOMPARE(firstLabel(_shell->appShell()->menu()), u"Trang thử"_s);
    QCOMPARE(_shell->appShell()->context().permissions(), QStringList{u"pms.bookings.view"_s});
    QVERIFY(_shell->notifications().isRunning());
    QTRY_COMPARE(_server->requestsTo("GET", u"/api/v1/app/version"_s).size(), 1);
    QTRY_VERIFY(!_server->requestsTo("GET", u"/api/v1/notifications"_s).isEmpty());
    // The scripted latest version here is 1.0.17, which opens no dialog;
    // newerVersionOpensUpdateDialog() uses 1.0.18, which does.
    QVERIFY(!openUpdateDialog());
}

void HomeShellTest::failedLoadShowsTextAndRetries_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("malformed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("user refused") << mePath << false << u"Không có quyền"_s;
    QTest::newRow("menu refused") << menuPath << false << u"Không có quyền"_s;
    QTest::newRow("menu malformed") << menuPath << true << unreadableAnswer;
}

void HomeShellTest::failedLoadShowsTextAndRetries()
{
    QFETCH(QString, path);
    QFETCH(bool, malformed);
    QFETCH(QString, shown);
    // Scripted once only: the first load meets the failure, and the retry gets the good answer
    // that scriptSession() puts behind it. The malformed row sends a string where the menu array
    // belongs.
    _server->on("GET", path,
                malformed ? Reply::ok(json::object{{"menu", "none"}})
                          : Reply::fail(u"Không có quyền"_s, 403));
    scriptSession(*_server);
    makeShell();

    QTRY_VERIFY(error()->isVisible());
    QCOMPARE(error()->text(), shown);
    QVERIFY(!_shell->appShell());
    // Asks only that the two are not both there, so it holds whichever load failed.
    QVERIFY(!_shell->moduleContext() || !_shell->menu());
    QVERIFY(!_shell->notifications().isRunning());
    QCOMPARE(_shell->findChild<QWidget *>(u"homeLogout"_s)->toolTip(), u"Đăng xuất"_s);

    auto *retry = _shell->findChild<WebButton *>(u"homeRetry"_s);
    QCOMPARE(retry->text(), u"Thử lại"_s);
    QTest::mouseClick(retry, Qt::LeftButton);
    // Checked right after the click, without waiting: the retry clears the text and shows the
    // progress sign before any answer can come.
    QVERIFY(_shell->errorText().isEmpty());
    QVERIFY(_shell->findChild<QWidget *>(u"progressIndicator"_s)->isVisible());
    QTRY_VERIFY(_shell->appShell());
    QVERIFY(_shell->appShell()->isVisible());
    QVERIFY(_shell->notifications().isRunning());
}

void HomeShellTest::firstFailureEndsTheWait()
{
    // The user record would come long after the test gives up; the refused menu must not wait
    // for it.
    _server->on("GET", mePath, Reply::ok(json::object{{"id", 7}, {"name", "Lan"}}).held());
    _server->on("GET", menuPath, Reply::fail(u"Không có quyền"_s, 403));
    scriptSession(*_server);
    makeShell();
    QTRY_VERIFY(error()->isVisible());
    QCOMPARE(error()->text(), u"Không có quyền"_s);
    // The user record is still held when the test ends, so cleanup() also destroys a shell with a
    // request open.
    QVERIFY(!_shell->appShell());
}

void HomeShellTest::languageChangeReloadsMenu_data()
{
    QTest::addColumn<bool>("reloadFails");
    QTest::newRow("new labels") << false;
    QTest::newRow("failed reload keeps the menu") << true;
}

void HomeShellTest::languageChangeReloadsMenu()
{
    QFETCH(bool, reloadFails);
    _server->on("GET", menuPath, menuReply("Trang thử"));
    _server->on("GET", menuPath, reloadFails ? Reply::fail(u"Lỗi"_s, 500) : menuReply("Test page"));
    scriptSession(*_server);
    makeShell();
    QTRY_VERIFY(_shell->appShell());
    // Becomes null if the main window is destroyed. Comparing it with appShell() at the end shows
    // that the menu was changed in the same window, not by building a new one.
    QPointer<AppShell> main = _shell->appShell();

    changeLanguage();
    QTRY_COMPARE(_server->requestsTo("GET", menuPath).size(), 2);
    // Counting two requests only proves that the second was sent. Without this wait the failing
    // row could pass before the failure had been read.
    waitForQuiet(*_server, _auth->api());
    const QString expected = reloadFails ? u"Trang thử"_s : u"Test page"_s;
    QCOMPARE(firstLabel(*_shell->menu()), expected);
    QCOMPARE(firstLabel(main->menu()), expected);
    QCOMPARE(_shell->appShell(), main.data());
    QVERIFY(!error()->isVisible());
}

void HomeShellTest::olderMenuAnswerIsDropped()
{
    // Used in order: the start takes the first answer, the first language change the held one, the
    // second change the last.
    _server->on("GET", menuPath, menuReply("Trang thử"));
    _server->on("GET", menuPath, menuReply("Chậm").held());
    _server->on("GET", menuPath, menuReply("Mới nhất"));
    scriptSession(*_server);
    makeShell();
    QTRY_VERIFY(_shell->appShell());

    changeLanguage();
    // The first change must have reached the server and taken the held answer before the second is
    // made, or the two requests could swap answers.
    QTRY_COMPARE(_server->heldAnswers(), 1);
    changeLanguage();
    QTRY_COMPARE(firstLabel(*_shell->menu()), u"Mới nhất"_s);
    // The slow answer to the first change arrives last and changes nothing.
    waitForQuiet(*_server, _auth->api());
    QCOMPARE(firstLabel(*_shell->menu()), u"Mới nhất"_s);
    QCOMPARE(firstLabel(_shell->appShell()->menu()), u"Mới nhất"_s);
}

void HomeShellTest::newerVersionOpensUpdateDialog()
{
    _server->on("GET", u"/api/v1/app/version"_s,
                Reply::ok(json::object{{"latest", "1.0.18"}, {"download_url", ""}}));
    scriptSession(*_server);
    makeShell();
    QTRY_VERIFY(openUpdateDialog());
    // Removed here so that no open dialog is left behind for a later search of the top-level
    // widgets.
    delete openUpdateDialog();
}

void HomeShellTest::closedWhileLoadingDoesNothingMore()
{
    _server->on("GET", mePath, Reply::ok(json::object{{"id", 7}}).held());
    _server->on("GET", menuPath, menuReply("Trang thử").held());
    scriptSession(*_server);
    makeShell();
    // Closed while both answers wait: they arrive after the shell went, nothing starts, nothing
    // breaks.
    QTRY_COMPARE(_server->heldAnswers(), 2);
    _shell.reset();
    waitForQuiet(*_server, _auth->api());
    // These two requests follow once the main window shows, as the first test checks, so their
    // absence proves that the late answers opened nothing.
    QVERIFY(_server->requestsTo("GET", u"/api/v1/notifications"_s).isEmpty());
    QVERIFY(_server->requestsTo("GET", u"/api/v1/app/version"_s).isEmpty());
}

QTEST_MAIN(HomeShellTest)
#include "home_shell_test.moc"
