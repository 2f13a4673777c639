/*
 * Runs the whole application window against a scripted server, from start-up through sign-in to
 * the home shell, and checks how Escape and the mouse's back button close what lies on top. The
 * first page of the page stack tells the state: WaitingPage while loading, then LoginScreen or
 * HomeShell, depending on whether a token is stored. Most tests script the server, put tokens into
 * the store if they need them, and then call startAndWait(), which builds the window and runs
 * start() to its end. The key tests push plain pages over the sign-in screen and use two event
 * filters, one that counts Escape presses and one that delays keys.
 */
#include "app/home_shell.h"
#include "app/login_screen.h"
#include "app/palora_quenta_app.h"
#include "app/waiting_page.h"
#include "app_fixture.h"
#include "auth/secure_store.h"
#include "core/base/key_value_store.h"
#include "core/desktop/navigation.h"
#include "core/frames/form_header.h"
#include "shell/app_shell.h"
#include "support/task_wait.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace appfixture;

namespace {

// Counts the Escape presses that reach a widget.
class EscapeCounter : public QObject {
public:
    // Qt runs filters on the application before those on the target, so a key used up there is not
    // counted here. A count of 0 therefore means that the target did not get the key.
    explicit EscapeCounter(QWidget *target) { target->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Presses only; the release that QTest::keyClick() sends as well must not be counted.
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            ++count;
        // Lets the event go on, so that counting does not change what the target does.
        return false;
    }
};

// Stands in for the desktop's accessibility bridge while a screen reader listens to keys: it
// holds every key press and release the window system delivers and hands on a copy a moment
// later, posted, without the key's time stamp, as the bridge does once the reader let it pass.
class ReaderKeyHold : public QObject {
public:
    // On the application it sees the events of all objects. Qt asks the filter installed last
    // first, so when it is created after the window it takes the keys ahead of filters that the
    // window's code has installed there.
    ReaderKeyHold() { QCoreApplication::instance()->installEventFilter(this); }
    ~ReaderKeyHold() override { QCoreApplication::instance()->removeEventFilter(this); }
    // Counts copies whose time has come, also when the target was gone by then, so that a test can
    // wait for it either way.
    int handedOn = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only events from the window system are spontaneous. The posted copies are not, so they
        // pass through here; otherwise each copy would be held again without end.
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) ||
            !event->spontaneous())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // The original lives only as long as its delivery, so a later hand-on needs its own event.
        // This constructor takes no time stamp, so the copy has none.
        auto *copy = new QKeyEvent(key->type(), key->key(), key->modifiers(), key->text(),
                                   key->isAutoRepeat(), ushort(key->count()));
        // The receiver may be destroyed before the timer fires, as can happen to a list that
        // closes.
        QPointer<QObject> target(watched);
        // A delay of 0 still means a later turn of the event loop: the rest of the current key
        // handling is over before the copy is posted. postEvent() takes ownership of the copy;
        // without a target it has to be deleted here.
        QTimer::singleShot(0, this, [this, target, copy] {
            ++handedOn;
            if (target)
                QCoreApplication::postEvent(target, copy);
            else
                delete copy;
        });
        // Stops the original, so that the target gets just the copy.
        return true;
    }
};

// The label is named after the page, "upper" giving "upperLabel", so that a test can click on the
// label itself. The page has no parent yet; openPage() puts it into the window.
QWidget *labelledPage(const QString &name)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *label = new QLabel(name, page);
    label->setObjectName(name + u"Label"_s);
    (new QVBoxLayout(page))->addWidget(label);
    return page;
}

// sendEvent() delivers before it returns, so callers can check the result at once. The event is
// built by hand to be able to set the auto-repeat flag.
void pressEscape(QWidget *target, bool autoRepeat = false)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(target, &press);
}

// Gives runDetached() a task without a result. The tests do not wait for it, because they go on
// working while the page is open.
QCoro::Task<> openPage(QWidget *from, QWidget *page)
{
    co_await pushPage(from, page);
}

// Position of the first request to the path, or -1 if there was none. A check for "> 0" thus asks
// for two things: the request was made, and it was not the first.
int indexOf(const TestServer &server, const QString &path)
{
    const QList<RecordedRequest> &all = server.requests();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i].path == path)
            return int(i);
    }
    return -1;
}

} // namespace

class PaloraQuentaAppTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void withoutTokenShowsSignIn();
    void startUpWaitsForTranslations_data();
    void startUpWaitsForTranslations();
    void storedTokenOpensHomeShellDirectly();
    void signInOpensHomeShell();
    void damagedStoreStartsAfresh_data();
    void damagedStoreStartsAfresh();
    void failedRefreshBringsSignInBack();
    void logoutFromWaitingViewReturnsToSignIn();
    void escapeClosesDialogThenPageThenPassesThrough();
    void autoRepeatedEscapeIsIgnored();
    void escapeOnAnOpenListClosesOnlyTheList_data();
    void escapeOnAnOpenListClosesOnlyTheList();
    void refusingDialogStaysOpen();
    void backButtonClosesTopmostOnce();

private:
    void makeApp();
    void startAndWait();
    template<typename Page>
    Page *first() const
    {
        // Null when the first page is of another type, so the call doubles as a check of which
        // state the application is in. Pages pushed on top do not change the answer.
        return qobject_cast<Page *>(_app->pages().firstPage());
    }

    // Outlives _app, which is declared later and gets a pointer to it.
    MemoryKeyValueStore _store;
    std::unique_ptr<TestServer> _server;
    std::unique_ptr<PaloraQuentaApp> _app;
};

void PaloraQuentaAppTest::initTestCase()
{
    KeyValueStore::setShared(&_store);
}

void PaloraQuentaAppTest::cleanupTestCase()
{
    AppI18n::instance().reset();
    KeyValueStore::setShared(nullptr);
}

void PaloraQuentaAppTest::init()
{
    AppI18n::instance().reset();
    _store.values.clear();
    _server = std::make_unique<TestServer>();
}

void PaloraQuentaAppTest::cleanup()
{
    // The window goes while the translations and the server it was built with still exist.
    _app.reset();
    AppI18n::instance().reset();
    _server.reset();
}

void PaloraQuentaAppTest::makeApp()
{
    // Does not call start(), so that startUpWaitsForTranslations() can look at the window while it
    // loads.
    _app = std::make_unique<PaloraQuentaApp>(_server->baseUrl(), &_store);
    _app->resize(1000, 700);
    _app->show();
    QVERIFY(QTest::qWaitForWindowExposed(_app.get()));
}

void PaloraQuentaAppTest::startAndWait()
{
    makeApp();
    awaitTask(_app->start());
    QVERIFY(!_app->isLoading());
}

void PaloraQuentaAppTest::withoutTokenShowsSignIn()
{
    scriptSession(*_server);
    startAndWait();
    QVERIFY(first<LoginScreen>());
    QCOMPARE(_app->windowTitle(), u"PALORA QUENTA"_s);
    QVERIFY(AppI18n::instance().isAutoRefreshing());
    // With no token there is no session to restore, so the translations are the only thing asked
    // for.
    QCOMPARE(_server->requests().size(), 1);
    QCOMPARE(_server->last().path, u"/api/v1/i18n"_s);
}

void PaloraQuentaAppTest::startUpWaitsForTranslations_data()
{
    QTest::addColumn<bool>("answers");
    QTest::newRow("slow answer") << true;
    QTest::newRow("no answer within the limit") << false;
}

void PaloraQuentaAppTest::startUpWaitsForTranslations()
{
    QFETCH(bool, answers);
    // The slow row gets 5 seconds, ample for an answer held only briefly. The other row gets no
    // answer at all, and 300 ms keep its wait short.
    AppI18n::instance().setLoadLimit(answers ? 5s : 300ms);
    // Asks the fixture's function directly with a made-up request, to get the same answer in a
    // form that can be held. The path matches, so the optional is filled and may be dereferenced.
    Reply translationsReply = *translations(
        RecordedRequest{.path = u"/api/v1/i18n"_s, .query = {{u"locale"_s, u"vi"_s}}});
    _server->on("GET", u"/api/v1/i18n"_s, answers ? translationsReply.held() : Reply().never());
    scriptSession(*_server);
    _store.values.insert(u"access_token"_s, u"t0"_s);

    makeApp();
    // Not awaited: start() cannot finish while the translations are out, and the checks below need
    // to run in just that time.
    runDetached(_app->start());
    QVERIFY(_app->isLoading());
    QVERIFY(first<WaitingPage>());
    QVERIFY(first<WaitingPage>()->findChild<QWidget *>(u"progressIndicator"_s)->isVisible());
    if (answers) {
        QTRY_COMPARE(_server->heldAnswers(), 1);
        QVERIFY(_app->isLoading());
        QVERIFY(_server->requestsTo("GET", mePath).isEmpty());
        _server->release();
    }

    // Both rows must get here: translations that do not arrive in time delay the start but do not
    // stop it.
    QTRY_VERIFY(first<HomeShell>());
    QVERIFY(!_app->isLoading());
    // The session is restored only after the translations: nothing was asked before them.
    QCOMPARE(indexOf(*_server, u"/api/v1/i18n"_s), 0);
    QTRY_VERIFY(indexOf(*_server, mePath) > 0);
    // Two languages come with the scripted answer; without it one remains.
    QCOMPARE(AppI18n::instance().languages().size(), answers ? 2 : 1);
}

void PaloraQuentaAppTest::storedTokenOpensHomeShellDirectly()
{
    scriptSession(*_server);
    _store.values.insert(u"access_token"_s, u"t0"_s);
    startAndWait();

    HomeShell *home = first<HomeShell>();
    QVERIFY(home);
    QTRY_VERIFY(home->appShell());
    QVERIFY(home->appShell()->isVisible());
    QVERIFY(_server->requestsTo("POST", loginPath).isEmpty());
    // The stored token is sent as it is, with no sign-in before it.
    QCOMPARE(_server->requestsTo("GET", mePath).first().header("authorization"), "Bearer t0");
}

void PaloraQuentaAppTest::signInOpensHomeShell()
{
    scriptSession(*_server);
    startAndWait();
    // Turns null when the screen is deleted, which shows further down that the sign-in page is not
    // kept behind the home shell.
    QPointer<LoginScreen> login = first<LoginScreen>();
    QVERIFY(login);

    QTest::keyClicks(login->findChild<QLineEdit *>(u"loginEmail"_s), u"lan@palora.vn"_s);
    typeKeys(login->findChild<QLineEdit *>(u"loginPassword"_s), u"bí mật"_s);
    QTest::mouseClick(login->findChild<QWidget *>(u"loginSubmit"_s), Qt::LeftButton);

    QTRY_VERIFY(first<HomeShell>());
    QTRY_VERIFY(first<HomeShell>()->appShell());
    QTRY_VERIFY(login.isNull());
    // The token from the sign-in answer is both stored and used at once for the user record.
    QCOMPARE(_store.values.value(u"access_token"_s), u"a1"_s);
    QCOMPARE(_server->requestsTo("GET", mePath).first().header("authorization"), "Bearer a1");
}

void PaloraQuentaAppTest::damagedStoreStartsAfresh_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut short") << QByteArray("{\"access_token\": \"a");
    QTest::newRow("not an object") << QByteArray("[1, 2]");
    // In UTF-8 the byte C3 must be followed by a continuation byte between 80 and BF; 28 is not
    // one. The JSON around it is whole, so only the encoding is wrong.
    QTest::newRow("invalid UTF-8") << QByteArray("{\"device_id\": \"win-\xc3\x28\"}");
}

// Where no keyring answers, the program's store is a file; a damaged one must not stop sign-in.
void PaloraQuentaAppTest::damagedStoreStartsAfresh()
{
    QFETCH(QByteArray, content);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    SecureStore secure(folder.path());
    secure.useFileOnly();
    QFile file(secure.filePath());
    // Written before the application is built, so that the damaged content is what it finds on its
    // first read.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    KeyValueStore::setShared(&secure);
    // The store is local to this test, so the shared pointer must go back to _store on every way
    // out, including a failed check that returns early.
    const auto restore = qScopeGuard([this] { KeyValueStore::setShared(&_store); });

    scriptSession(*_server);
    // Built here and not by makeApp(), which would pass _store.
    _app = std::make_unique<PaloraQuentaApp>(_server->baseUrl(), &secure);
    _app->resize(1000, 700);
    _app->show();
    QVERIFY(QTest::qWaitForWindowExposed(_app.get()));
    awaitTask(_app->start());
    LoginScreen *login = first<LoginScreen>();
    QVERIFY(login);

    QTest::keyClicks(login->findChild<QLineEdit *>(u"loginEmail"_s), u"lan@palora.vn"_s);
    QTest::keyClicks(login->findChild<QLineEdit *>(u"loginPassword"_s), u"secret"_s);
    QTest::mouseClick(login->findChild<QWidget *>(u"loginSubmit"_s), Qt::LeftButton);
    QTRY_VERIFY(first<HomeShell>());
    const QList<RecordedRequest> sent = _server->requestsTo("POST", loginPath);
    QCOMPARE(sent.size(), 1);
    // Even when the stored id cannot be read, the request must carry a device id with the usual
    // prefix.
    QVERIFY(asStr(member(*sent.first().json, "device_id")).startsWith(u"win-"_s));
    // Reading the token back proves that the store works again after the damage, not just that the
    // sign-in went through.
    QCOMPARE(awaitTask(secure.read(u"access_token"_s)), std::optional<QString>(u"a1"_s));
    QTRY_VERIFY(first<HomeShell>()->appShell());
    // The application holds a pointer to the local store, and cleanup() would run only after that
    // store is gone.
    _app.reset();
}

void PaloraQuentaAppTest::failedRefreshBringsSignInBack()
{
    // Held, so that the home shell can be caught in a QPointer before the refusal replaces it. The
    // 401 leads to a refresh, which is refused too, and that ends the session.
    _server->on("GET", mePath, Reply::fail(u"Phiên đã hết hạn"_s, 401).held());
    _server->on("POST", refreshPath, Reply::fail(u"Không làm mới được"_s, 401));
    scriptSession(*_server);
    _store.values.insert(u"access_token"_s, u"old"_s);
    _store.values.insert(u"refresh_token"_s, u"r0"_s);
    startAndWait();
    QPointer<HomeShell> home = first<HomeShell>();
    QVERIFY(home);
    QTRY_COMPARE(_server->heldAnswers(), 1);
    _server->release();

    QTRY_VERIFY(first<LoginScreen>());
    QTRY_VERIFY(home.isNull());
    // Both tokens must be gone, or the next start would try the dead session again.
    QVERIFY(!_store.values.contains(u"access_token"_s));
    QVERIFY(!_store.values.contains(u"refresh_token"_s));
    const RecordedRequest refresh = _server->requestsTo("POST", refreshPath).first();
    QCOMPARE(asStr(member(*refresh.json, "refresh_token")), u"r0"_s);
}

void PaloraQuentaAppTest::logoutFromWaitingViewReturnsToSignIn()
{
    // A 503 is a failed load but not an expired session: the home shell stays, shows the text and
    // offers its logout button.
    _server->on("GET", mePath, Reply::fail(u"Máy chủ đang bảo trì"_s, 503));
    scriptSession(*_server);
    _store.values.insert(u"access_token"_s, u"t0"_s);
    startAndWait();
    HomeShell *home = first<HomeShell>();
    QVERIFY(home);
    auto *error = home->findChild<QLabel *>(u"homeError"_s);
    QTRY_VERIFY(error->isVisible());
    QCOMPARE(error->text(), u"Máy chủ đang bảo trì"_s);

    QTest::mouseClick(home->findChild<QWidget *>(u"homeLogout"_s), Qt::LeftButton);
    QTRY_VERIFY(first<LoginScreen>());
    QCOMPARE(_server->requestsTo("POST", logoutPath).size(), 1);
    QVERIFY(!_store.values.contains(u"access_token"_s));
}

void PaloraQuentaAppTest::escapeClosesDialogThenPageThenPassesThrough()
{
    scriptSession(*_server);
    startAndWait();
    LoginScreen *login = first<LoginScreen>();
    auto *email = login->findChild<QLineEdit *>(u"loginEmail"_s);
    // Installed before any page is opened, so its final count of 1 shows that neither of the first
    // two Escapes got through to the field.
    EscapeCounter reachedEmail(email);

    QWidget *page = labelledPage(u"form"_s);
    runDetached(openPage(login, page));
    QPointer<QDialog> dialog = new QDialog(page);
    dialog->open();
    QTRY_VERIFY(dialog->isVisible());
    EscapeCounter reachedDialog(dialog);

    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    // The dialog closed although the key did not reach it, so the closing was done before
    // QDialog's own Escape handling.
    QCOMPARE(reachedDialog.count, 0);
    QCOMPARE(_app->pages().currentPage(), page);

    QTest::keyClick(page, Qt::Key_Escape);
    QCOMPARE(_app->pages().currentPage(), login);

    QTest::keyClick(email, Qt::Key_Escape);
    // With no dialog and no pushed page left, the key is passed on to the field and the first page
    // stays.
    QCOMPARE(reachedEmail.count, 1);
    QCOMPARE(_app->pages().currentPage(), login);
}

void PaloraQuentaAppTest::escapeOnAnOpenListClosesOnlyTheList_data()
{
    QTest::addColumn<bool>("inDialog");
    QTest::addColumn<bool>("heldByReader");
    QTest::addColumn<bool>("titleBar"); // the form's title bar, whose back arrow takes Escape
    QTest::newRow("page") << false << false << false;
    QTest::newRow("dialog") << true << false << false;
    QTest::newRow("form with a title bar") << false << false << true;
    QTest::newRow("page, keys held by a screen reader") << false << true << false;
    QTest::newRow("dialog, keys held by a screen reader") << true << true << false;
    QTest::newRow("title bar, keys held by a screen reader") << false << true << true;
}

// Escape as the window system delivers it, to the list's own window which holds the keyboard:
// the list closes on the key's first event, and the key press itself then comes to a list
// that is gone, on its way to the form under it, which must stay. While a screen reader
// listens to keys, the desktop's accessibility bridge holds each press and hands on a copy
// (without its time) once the reader let it pass: the list has long closed by then.
void PaloraQuentaAppTest::escapeOnAnOpenListClosesOnlyTheList()
{
    QFETCH(bool, inDialog);
    QFETCH(bool, heldByReader);
    QFETCH(bool, titleBar);
    scriptSession(*_server);
    startAndWait();
    LoginScreen *login = first<LoginScreen>();
    QWidget *page = labelledPage(u"form"_s);
    // Becomes null if the page is deleted, so the check after Escape can tell a closed form
    // without touching a dead pointer.
    QPointer<QWidget> form(page);
    if (titleBar)
        page->layout()->addWidget(
            new FormHeader(u"Tạo đặt phòng"_s, [page] { closePage(page, QVariant()); }));
    runDetached(openPage(login, page));
    QTRY_COMPARE(_app->pages().currentPage(), page);
    QPointer<QDialog> dialog;
    // The widget that takes the list: the page, or the dialog on it. Both need a layout by then,
    // which is why the dialog is given one.
    QWidget *holder = page;
    if (inDialog) {
        dialog = new QDialog(page);
        new QVBoxLayout(dialog);
        dialog->open();
        QTRY_VERIFY(dialog->isVisible());
        holder = dialog;
    }
    auto *title = new QComboBox(holder);
    title->addItems({u"Ông"_s, u"Bà"_s});
    holder->layout()->addWidget(title);
    title->show();
    std::unique_ptr<ReaderKeyHold> reader;
    // Created only after the window and the form, so that its filter is asked before those
    // installed earlier on the application.
    if (heldByReader)
        reader = std::make_unique<ReaderKeyHold>();
    title->setFocus();
    // Opened from the keyboard, at the window that has it.
    QTest::keyClick(title->window()->windowHandle(), Qt::Key_Down, Qt::AltModifier);
    // Polled because a held key opens the list only once its copy has arrived.
    QTRY_VERIFY(title->view()->isVisible());
    QPointer<QWidget> list = title->view();

    // Goes to the window, not to a widget, so that Qt itself picks the receiver as it does for a
    // real key.
    QTest::keyClick(list->window()->windowHandle(), Qt::Key_Escape);
    QVERIFY(!QApplication::activePopupWidget());
    QTRY_VERIFY(list && !list->isVisible());
    if (reader)
        QTRY_VERIFY(reader->handedOn >= 2); // the press and the release
    // Delivers copies that are posted but not yet handled. One that wrongly closed the form would
    // do so now, before the checks below.
    QCoreApplication::sendPostedEvents();
    QVERIFY2(form && _app->pages().currentPage() == form, "Escape on the list closed the form");
    QVERIFY2(!inDialog || (dialog && dialog->isVisible()), "Escape on the list closed the dialog");

    // The list closed, the next Escape closes the dialog or the form.
    QTest::keyClick(holder->window()->windowHandle(), Qt::Key_Escape);
    if (inDialog) {
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        // One Escape closes one layer: the dialog is gone and the form under it is still open.
        QCOMPARE(_app->pages().currentPage(), page);
    } else {
        QTRY_COMPARE(_app->pages().currentPage(), login);
    }
}

void PaloraQuentaAppTest::autoRepeatedEscapeIsIgnored()
{
    scriptSession(*_server);
    startAndWait();
    QWidget *page = labelledPage(u"form"_s);
    runDetached(openPage(first<LoginScreen>(), page));

    // A key held down repeats quickly; if repeats counted, one long press would close page after
    // page. The plain press that follows shows that the page can be closed.
    pressEscape(page, true);
    QCOMPARE(_app->pages().currentPage(), page);
    pressEscape(page);
    QCOMPARE(_app->pages().currentPage(), first<LoginScreen>());
}

void PaloraQuentaAppTest::refusingDialogStaysOpen()
{
    scriptSession(*_server);
    startAndWait();
    auto *dialog = new QDialog(_app.get());
    // The code that closes dialogs honours this property. Without it a plain QDialog closes on
    // Escape, as escapeClosesDialogThenPageThenPassesThrough() shows.
    dialog->setProperty("refusesClose", true);
    dialog->open();
    QTRY_VERIFY(dialog->isVisible());
    EscapeCounter reachedDialog(dialog);

    QTest::keyClick(dialog, Qt::Key_Escape);
    // The back button takes the same way as Escape and must be refused as well.
    QTest::mousePress(dialog, Qt::BackButton);
    QTest::mouseRelease(dialog, Qt::BackButton);
    QVERIFY(dialog->isVisible());
    // The key was used up: the dialog's own Escape handling never saw it.
    QCOMPARE(reachedDialog.count, 0);
    delete dialog;
}

void PaloraQuentaAppTest::backButtonClosesTopmostOnce()
{
    scriptSession(*_server);
    startAndWait();
    LoginScreen *login = first<LoginScreen>();
    QWidget *lower = labelledPage(u"lower"_s);
    QWidget *upper = labelledPage(u"upper"_s);
    runDetached(openPage(login, lower));
    runDetached(openPage(login, upper));
    // Both pages are pushed from the sign-in screen, yet they stack: upper lies on lower, and
    // lower on the first page.
    QCOMPARE(_app->pages().pushedPages().size(), 2);

    // A label takes no press, so it travels on to its parents: still one page closes.
    QTest::mouseClick(upper->findChild<QLabel *>(u"upperLabel"_s), Qt::BackButton);
    QCOMPARE(_app->pages().currentPage(), lower);
    QTest::mouseClick(lower->findChild<QLabel *>(u"lowerLabel"_s), Qt::BackButton);
    QCOMPARE(_app->pages().currentPage(), login);
    // The first page has nothing under it, so the back button leaves it alone.
    QTest::mouseClick(login, Qt::BackButton);
    QCOMPARE(_app->pages().currentPage(), login);
    // Another button on the same spot must not close anything.
    QTest::mouseClick(login, Qt::LeftButton);
    QCOMPARE(_app->pages().currentPage(), login);
}

QTEST_MAIN(PaloraQuentaAppTest)
#include "palora_quenta_app_test.moc"
