/*
 * Types and clicks in a LoginScreen like a user and checks both what it shows and what reaches the
 * server. Each test starts signed out, with an empty store and a fresh server that knows only the
 * sign-in answers the test scripts. A held answer keeps a sign-in running so that the busy state
 * can be checked; release() then lets it finish. Translations are not scripted at all: the
 * Vietnamese texts are those the screen shows without a table, and one test sets an English table
 * by hand.
 */
#include "app/login_screen.h"
#include "app_fixture.h"
#include "auth/auth_repository.h"
#include "core/base/key_value_store.h"
#include "core/kit/web_button.h"
#include "support/task_wait.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace appfixture;

class LoginScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void signsInWithTrimmedEmail();
    void failureShowsItsText_data();
    void failureShowsItsText();
    void enterSubmitsFromEitherFieldOnce_data();
    void enterSubmitsFromEitherFieldOnce();
    void opensWithTheFocusInEmail();
    void languageChangeRedraws();
    void everyControlIsNamed();

private:
    void makeScreen();
    // These look the widgets up by object name on each call, so they work only after makeScreen().
    QLineEdit *email() const { return _screen->findChild<QLineEdit *>(u"loginEmail"_s); }
    QLineEdit *password() const { return _screen->findChild<QLineEdit *>(u"loginPassword"_s); }
    WebButton *submit() const { return _screen->findChild<WebButton *>(u"loginSubmit"_s); }
    QLabel *error() const { return _screen->findChild<QLabel *>(u"loginError"_s); }

    // Comes before _auth and _screen because members are destroyed in reverse order, and _auth
    // keeps working with a pointer to this store.
    MemoryKeyValueStore _store;
    std::unique_ptr<TestServer> _server;
    std::unique_ptr<AuthRepository> _auth;
    std::unique_ptr<LoginScreen> _screen;
};

void LoginScreenTest::initTestCase()
{
    KeyValueStore::setShared(&_store);
}

void LoginScreenTest::cleanupTestCase()
{
    AppI18n::instance().reset();
    // Taken back because _store ends with this object.
    KeyValueStore::setShared(nullptr);
}

void LoginScreenTest::init()
{
    // Drops the English table that languageChangeRedraws() sets, since the other tests compare
    // Vietnamese texts.
    AppI18n::instance().reset();
    _store.values.clear();
    _server = std::make_unique<TestServer>();
    _auth = std::make_unique<AuthRepository>(_server->baseUrl(), &_store);
}

void LoginScreenTest::cleanup()
{
    // The screen holds on to *_auth, so it is destroyed before it; the server goes last.
    _screen.reset();
    _auth.reset();
    AppI18n::instance().reset();
    _server.reset();
}

void LoginScreenTest::makeScreen()
{
    _screen = std::make_unique<LoginScreen>(*_auth);
    _screen->resize(700, 640);
    _screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(_screen.get()));
}

void LoginScreenTest::signsInWithTrimmedEmail()
{
    // Held, so that the busy state lasts until release() and can be checked without a race.
    _server->on("POST", loginPath, Reply::ok(loginData()).held());
    makeScreen();
    // Set up before the click, so that it counts any signal the sign-in sends, early ones too. The
    // expected course is none while the answer is held and exactly one after it.
    QSignalSpy changes(_auth.get(), &AuthRepository::changed);
    QVERIFY(!error()->isVisible());
    QCOMPARE(submit()->text(), u"Đăng nhập"_s);

    typeKeys(email(), u"  lan@palora.vn   "_s);
    typeKeys(password(), u" mật khẩu "_s);
    QCOMPARE(password()->echoMode(), QLineEdit::Password);
    QTest::mouseClick(submit(), Qt::LeftButton);

    QTRY_COMPARE(_server->heldAnswers(), 1);
    QVERIFY(_screen->isBusy());
    QVERIFY(!submit()->isEnabled());
    QCOMPARE(submit()->text(), u"Đang đăng nhập…"_s);
    QCOMPARE(changes.count(), 0);
    _server->release();
    QTRY_COMPARE(changes.count(), 1);
    QTRY_VERIFY(!_screen->isBusy());
    QVERIFY(_auth->isSignedIn());
    QVERIFY(!error()->isVisible());

    const RecordedRequest sent = _server->requestsTo("POST", loginPath).first();
    // The two spaces before and three after the email are gone, while the password keeps its one
    // space at each end: spaces may be part of a password.
    QCOMPARE(asStr(member(*sent.json, "email")), u"lan@palora.vn"_s);
    QCOMPARE(asStr(member(*sent.json, "password")), u" mật khẩu "_s);
}

void LoginScreenTest::failureShowsItsText_data()
{
    // An index into the refused[] array of the test below, so the two must keep the same order.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    QTest::newRow("server message") << 0 << u"Email hoặc mật khẩu không đúng."_s;
    QTest::newRow("answer without tokens") << 1 << unreadableAnswer;
    QTest::newRow("connection dropped") << 2 << noConnection;
}

void LoginScreenTest::failureShowsItsText()
{
    QFETCH(int, kind);
    QFETCH(QString, shown);
    // Row 0 is a refusal whose own message is shown, row 1 a success that lacks the tokens, and
    // row 2 an answer cut off before its body. Only the first text comes from the server; the
    // other two are the client's own.
    const Reply refused[] = {Reply::fail(u"Email hoặc mật khẩu không đúng."_s, 422),
                             Reply::ok(json::object{{"user", json::object{}}}),
                             Reply::ok(loginData()).dropMidBody(0)};
    _server->on("POST", loginPath, refused[kind]);
    // Waits behind the refusal for the second click, held so that the cleared error can be seen
    // while that try runs.
    _server->on("POST", loginPath, Reply::ok(loginData()).held());
    makeScreen();

    QTest::keyClicks(email(), u"lan@palora.vn"_s);
    // The password is left empty on purpose of the flow here: the screen sends the request all the
    // same and leaves the verdict to the server.
    QTest::mouseClick(submit(), Qt::LeftButton);
    QTRY_VERIFY(!_screen->isBusy());
    QVERIFY(error()->isVisible());
    QCOMPARE(error()->text(), shown);
    // The text can come from the server, so it is shown letter by letter and any markup in it is
    // not interpreted.
    QCOMPARE(error()->textFormat(), Qt::PlainText);
    QCOMPARE(submit()->text(), u"Đăng nhập"_s);
    QVERIFY(submit()->isEnabled());
    QVERIFY(!_auth->isSignedIn());

    // The next try clears the text while it runs.
    QTest::mouseClick(submit(), Qt::LeftButton);
    QTRY_COMPARE(_server->heldAnswers(), 1);
    QVERIFY(!error()->isVisible());
    _server->release();
    QTRY_VERIFY(_auth->isSignedIn());
    QTRY_VERIFY(!_screen->isBusy());
    QVERIFY(!error()->isVisible());
}

void LoginScreenTest::enterSubmitsFromEitherFieldOnce_data()
{
    // Holds the object name of the field, which the test passes to findChild().
    QTest::addColumn<QString>("field");
    QTest::newRow("email") << u"loginEmail"_s;
    QTest::newRow("password") << u"loginPassword"_s;
}

// Return in either field signs in, once however often pressed while it runs.
void LoginScreenTest::enterSubmitsFromEitherFieldOnce()
{
    QFETCH(QString, field);
    _server->on("POST", loginPath, Reply::ok(loginData()).held());
    makeScreen();
    QTest::keyClicks(email(), u"lan@palora.vn"_s);
    QTest::keyClicks(password(), u"p"_s);
    auto *from = _screen->findChild<QLineEdit *>(field);
    QTest::keyClick(from, Qt::Key_Return);
    // Checked without waiting: the screen is busy as soon as the key has been handled, which is
    // what keeps the next press from sending a second request.
    QVERIFY(_screen->isBusy());
    // The keypad's Enter is another key code than Return, so this press covers both keys as well
    // as the repeat.
    QTest::keyClick(from, Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_COMPARE(_server->heldAnswers(), 1);
    _server->release();
    QTRY_VERIFY(_auth->isSignedIn());
    QTRY_VERIFY(!_screen->isBusy());
    // Counted only after the sign-in has ended, so that a second request sent meanwhile would show
    // up.
    QCOMPARE(_server->requestsTo("POST", loginPath).size(), 1);
}

// The screen opens to be typed into: the first keys go into "Email", and Tab goes on to the
// password, the button and only then the language, then round to "Email" again.
void LoginScreenTest::opensWithTheFocusInEmail()
{
    makeScreen();
    // Without an active window QApplication::focusWidget() is null and the key clicks would have
    // no target.
    QVERIFY(QTest::qWaitForWindowActive(_screen.get()));
    QTRY_COMPARE(QApplication::focusWidget(), email());
    // Sent to whatever has the focus, not to email(), so that the test proves where a user's first
    // keys land.
    QTest::keyClicks(QApplication::focusWidget(), u"lan"_s);
    QCOMPARE(email()->text(), u"lan"_s);
    QList<QWidget *> order;
    // Four Tabs make one full round: password, button, language, and email again as the fourth.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget();
    }
    QCOMPARE(order,
             (QList<QWidget *>{password(), submit(),
                               _screen->findChild<QComboBox *>(u"languageCombo"_s), email()}));
}

void LoginScreenTest::languageChangeRedraws()
{
    makeScreen();
    auto *title = _screen->findChild<QLabel *>(u"loginTitle"_s);
    QCOMPARE(title->text(), u"Đăng nhập quản trị"_s);

    AppI18n::instance().setTable(u"en"_s, {{u"admin.app.login.title"_s, u"Admin sign-in"_s},
                                           {u"admin.app.login.submit"_s, u"Sign in"_s},
                                           {u"admin.app.login.password"_s, u"Password"_s}});
    // No waiting here either: the texts must be new by the time setTable() returns, on the widgets
    // that already exist.
    QCOMPARE(title->text(), u"Admin sign-in"_s);
    QCOMPARE(submit()->text(), u"Sign in"_s);
    QCOMPARE(password()->placeholderText(), u"Password"_s);
    QCOMPARE(password()->accessibleName(), u"Password"_s);
    // The table has no entry for this field, and its text stays as it was.
    QCOMPARE(email()->placeholderText(), u"Email"_s);
}

void LoginScreenTest::everyControlIsNamed()
{
    makeScreen();
    // A screen reader announces the accessible name, which has to be there even when the field
    // shows only a placeholder.
    QCOMPARE(email()->accessibleName(), u"Email"_s);
    QCOMPARE(password()->accessibleName(), u"Mật khẩu"_s);
    QCOMPARE(submit()->accessibleName(), u"Đăng nhập"_s);
    auto *product = _screen->findChild<QLabel *>(u"loginProduct"_s);
    QCOMPARE(product->text(), u"PALORA QUENTA"_s);
    // The card column never grows past 400 pixels, however wide the window.
    _screen->resize(1400, 800);
    QTRY_VERIFY(_screen->findChild<QWidget *>(u"loginColumn"_s));
    // Polled because the layout follows the resize later. Of the 1400 pixels the column takes 400.
    QTRY_COMPARE(_screen->findChild<QWidget *>(u"loginColumn"_s)->width(), 400);
    QVERIFY(_screen->findChild<QComboBox *>(u"languageCombo"_s));
}

QTEST_MAIN(LoginScreenTest)
#include "login_screen_test.moc"
