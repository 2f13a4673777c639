/*
 * Checks the life of a sign-in session: login, restoring at start, renewing a token after a 401,
 * and logout. Each test scripts a local server, builds a Session around an AuthRepository and an
 * in-memory store, and drives the coroutines to their end with awaitTask. It then compares the
 * places a session leaves traces: the requests sent, the token in memory, the stored keys and the
 * number of change signals. Replies scripted for the same path are served in order, which is how a
 * request can fail first and succeed when repeated.
 */
#include "auth/auth_repository.h"
#include "core/base/json_utils.h"
#include "core/base/key_value_store.h"
#include "core/base/malformed.h"
#include "support/task_wait.h"
#include "support/test_server.h"

#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The in-memory store, with keys whose writes fail as a broken keyring's would.
class FlakyStore : public MemoryKeyValueStore {
public:
    // The error is thrown before the base class is called, so a refused key keeps its earlier
    // value. As this is a coroutine, the exception reaches the caller when it awaits the task.
    QCoro::Task<> write(QString key, QString value) override
    {
        if (refusedWrites.contains(key))
            throw KeyValueStoreError("cannot write");
        co_await MemoryKeyValueStore::write(key, value);
    }
    // Matched by exact key and empty by default, so a store refuses nothing until a test names a
    // key.
    QSet<QString> refusedWrites;
};

// An AuthRepository over a test server and a store of its own, with its change signal watched.
struct Session {
    // Takes an address instead of a server, so a test can also point the repository at one where
    // nothing listens.
    explicit Session(const QString &base)
        : auth(base, &store), changes(&auth, &AuthRepository::changed)
    {
    }
    explicit Session(TestServer &server) : Session(server.baseUrl()) {}

    // The store is a hash with no fixed order, so the keys are sorted to compare equal to an
    // alphabetical list.
    QStringList storedKeys() const
    {
        QStringList keys = store.values.keys();
        keys.sort();
        return keys;
    }

    // The order matters: the repository receives the address of the store, and the spy connects to
    // the repository. Members are built from top to bottom and destroyed the other way round.
    FlakyStore store;
    AuthRepository auth;
    QSignalSpy changes;
};

// A complete, valid answer. The failure rows take a copy and spoil one field, so each row shows
// the effect of that field alone.
json::object loginData(const char *access = "a1", const char *refresh = "r1")
{
    return json::object{{"access_token", access},
                        {"refresh_token", refresh},
                        {"user", json::object{{"id", 7}, {"name", "Trần Thị Lan"}}}};
}

// Runs the task and returns the message of its ApiException. A task that succeeds gives a marker
// text no server answer here uses, so the comparison fails readably. Other exceptions pass through
// and fail the test.
QString apiFailureOf(QCoro::Task<json::value> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const ApiException &e) {
        return e.message();
    }
    return u"<no ApiException>"_s;
}

// Empty when the body is not JSON, so a caller comparing two ids has to rule out that both are
// empty.
QString deviceIdSent(const RecordedRequest &r)
{
    return r.json ? asStr(member(*r.json, "device_id")) : QString();
}

// Global because a Qt message handler is a plain function and cannot carry state of its own.
QStringList capturedMessages;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedMessages.append(message);
}

} // namespace

// Needs no set-up or cleanup functions: every test makes its own server and session as locals, so
// no stored key or scripted reply passes from one to the next.
class AuthRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loginStoresTheSession();
    void secondLoginSendsTheSameDeviceId();
    void emptyStoredDeviceIdIsReplaced();
    void loginFailures_data();
    void loginFailures();
    void loginWhoseTokensCannotBeStored();
    void restoreSession_data();
    void restoreSession();
    void expiredTokenIsRenewedAndRequestRepeated();
    void refreshWithoutRefreshToken();
    void refusedRefreshSignsOut_data();
    void refusedRefreshSignsOut();
    void failedRefreshKeepsTheSession_data();
    void failedRefreshKeepsTheSession();
    void renewedTokenStaysWhenTheStoreRefusesIt();
    void logoutClearsTheSession();
    void logoutWithoutServer_data();
    void logoutWithoutServer();
    void secretsNeverReachTheLog();
};

void AuthRepositoryTest::loginStoresTheSession()
{
    TestServer server;
    server.on("POST", u"/api/v1/auth/login"_s, Reply::ok(loginData()));
    Session s(server);
    QVERIFY(!s.auth.isSignedIn());

    // The quotes and accented letters in the password show that the body is escaped and encoded
    // properly: each quote must appear as \" in the expected text below.
    awaitTask(s.auth.login(u"lan@palora.vn"_s, u"mật khẩu \"1\""_s));

    const RecordedRequest &r = server.last();
    QVERIFY(!r.hasHeader("authorization"));
    // The id is made during the login, so its value is not known beforehand. The test reads it
    // from the store and builds the expected body around it.
    const QString device = s.store.values.value(u"device_id"_s);
    QVERIFY(device.startsWith(u"win-"_s));
    QCOMPARE(r.bodyText(),
             uR"({"email":"lan@palora.vn","password":"mật khẩu \"1\"","device_id":")"_s + device +
                 u"\"}"_s);
    QCOMPARE(s.auth.accessToken(), std::optional<QString>(u"a1"_s));
    QCOMPARE(s.storedKeys(), (QStringList{u"access_token"_s, u"device_id"_s, u"refresh_token"_s}));
    QCOMPARE(s.store.values.value(u"access_token"_s), u"a1"_s);
    QCOMPARE(s.store.values.value(u"refresh_token"_s), u"r1"_s);
    // Several values are stored, but listeners hear of the login once.
    QCOMPARE(s.changes.count(), 1);
}

void AuthRepositoryTest::secondLoginSendsTheSameDeviceId()
{
    TestServer server;
    server.on("POST", u"/api/v1/auth/login"_s, Reply::ok(loginData()));
    server.on("POST", u"/api/v1/auth/logout"_s, Reply::ok());
    Session s(server);
    awaitTask(s.auth.login(u"lan@palora.vn"_s, u"p"_s));
    // The logout in between removes the tokens but must leave the device id, or the second login
    // would send a new one.
    awaitTask(s.auth.logout());
    awaitTask(s.auth.login(u"lan@palora.vn"_s, u"p"_s));

    const QList<RecordedRequest> logins = server.requestsTo("POST", u"/api/v1/auth/login"_s);
    QCOMPARE(logins.size(), 2);
    // Two missing ids would also be equal, so the first is checked to be present before the two
    // are compared.
    QVERIFY(!deviceIdSent(logins[0]).isEmpty());
    QCOMPARE(deviceIdSent(logins[1]), deviceIdSent(logins[0]));
}

void AuthRepositoryTest::emptyStoredDeviceIdIsReplaced()
{
    TestServer server;
    server.on("POST", u"/api/v1/auth/login"_s, Reply::ok(loginData()));
    Session s(server);
    // A key that is present with an empty value must be treated like an absent one: a new id is
    // made, sent and written over it.
    s.store.values.insert(u"device_id"_s, QString());
    awaitTask(s.auth.login(u"lan@palora.vn"_s, u"p"_s));
    static const QRegularExpression shape(u"^win-[0-9a-f]+$"_s);
    QVERIFY(shape.match(deviceIdSent(server.last())).hasMatch());
    QCOMPARE(s.store.values.value(u"device_id"_s), deviceIdSent(server.last()));
}

void AuthRepositoryTest::loginFailures_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("apiMessage"); // empty: a malformed answer
    QTest::newRow("refused") << Reply::fail(u"Sai email hoặc mật khẩu."_s, 422)
                             << u"Sai email hoặc mật khẩu."_s;
    // No refresh token is stored, so the 401 is not followed by a refresh request.
    QTest::newRow("refused with 401")
        << Reply::fail(u"Chưa đăng nhập."_s, 401) << u"Chưa đăng nhập."_s;
    // From here on the server answers with success but the data is unusable. The empty message
    // sends these rows to the MalformedAnswer branch.
    json::object noAccess = loginData();
    noAccess.erase("access_token");
    QTest::newRow("no access token") << Reply::ok(noAccess) << QString();
    json::object numericAccess = loginData();
    // The field is present but is a number; it must be rejected and not turned into the text
    // "12345".
    numericAccess["access_token"] = 12345;
    QTest::newRow("access token not text") << Reply::ok(numericAccess) << QString();
    json::object noRefresh = loginData();
    noRefresh.erase("refresh_token");
    QTest::newRow("no refresh token") << Reply::ok(noRefresh) << QString();
    json::object noUser = loginData();
    noUser.erase("user");
    QTest::newRow("no user") << Reply::ok(noUser) << QString();
    json::object textUser = loginData();
    textUser["user"] = "Lan";
    QTest::newRow("user not an object") << Reply::ok(textUser) << QString();
    QTest::newRow("no data") << Reply::ok() << QString();
}

void AuthRepositoryTest::loginFailures()
{
    QFETCH(Reply, reply);
    QFETCH(QString, apiMessage);
    TestServer server;
    server.on("POST", u"/api/v1/auth/login"_s, reply);
    Session s(server);
    if (apiMessage.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(MalformedAnswer,
                                 awaitTask(s.auth.login(u"lan@palora.vn"_s, u"p"_s)));
    } else {
        // The message is compared too, so a plain exception check is not enough. Any other
        // exception type escapes and fails the test.
        try {
            awaitTask(s.auth.login(u"lan@palora.vn"_s, u"p"_s));
            QFAIL("the login succeeded");
        } catch (const ApiException &e) {
            QCOMPARE(e.message(), apiMessage);
        }
    }
    // One request in every row, the 401 included: with no refresh token there is nothing to renew
    // with. The checks below cover tokens only and say nothing of the device id.
    QCOMPARE(server.requests().size(), 1);
    QVERIFY(!s.auth.isSignedIn());
    QVERIFY(!s.store.values.contains(u"access_token"_s));
    QVERIFY(!s.store.values.contains(u"refresh_token"_s));
    QCOMPARE(s.changes.count(), 0);
}

void AuthRepositoryTest::loginWhoseTokensCannotBeStored()
{
    TestServer server;
    server.on("POST", u"/api/v1/auth/login"_s, Reply::ok(loginData()));
    Session s(server);
    // Only one of the two token writes is refused. Whichever comes first, the access token must
    // not be in the store afterwards.
    s.store.refusedWrites = {u"refresh_token"_s};
    QVERIFY_THROWS_EXCEPTION(KeyValueStoreError,
                             awaitTask(s.auth.login(u"lan@palora.vn"_s, u"p"_s)));
    // No half session: neither in memory nor in the store for the next start.
    QVERIFY(!s.auth.isSignedIn());
    QVERIFY(!s.store.values.contains(u"access_token"_s));
    QCOMPARE(s.changes.count(), 0);
}

void AuthRepositoryTest::restoreSession_data()
{
    // An absent optional means that the key is not stored at all, which differs from a key holding
    // an empty text.
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<bool>("storeFails");
    QTest::addColumn<std::optional<QString>>("token");
    QTest::newRow("stored token") << std::optional<QString>(u"a1"_s) << false
                                  << std::optional<QString>(u"a1"_s);
    QTest::newRow("nothing stored")
        << std::optional<QString>() << false << std::optional<QString>();
    QTest::newRow("empty token") << std::optional<QString>(QString()) << false
                                 << std::optional<QString>();
    // The store holds a token but cannot be read. The user is then signed out, and no exception
    // may leave restoreSession(), since the test awaits it without a catch.
    QTest::newRow("unreadable store")
        << std::optional<QString>(u"a1"_s) << true << std::optional<QString>();
}

void AuthRepositoryTest::restoreSession()
{
    QFETCH(std::optional<QString>, stored);
    QFETCH(bool, storeFails);
    QFETCH(std::optional<QString>, token);
    TestServer server; // nothing scripted: the server is not asked
    Session s(server);
    if (stored)
        s.store.values.insert(u"access_token"_s, *stored);
    s.store.failing = storeFails;
    awaitTask(s.auth.restoreSession());
    QCOMPARE(s.auth.accessToken(), token);
    // The signal comes once in every row, also when no token was found, so a listener can wait for
    // it to learn that the restore is over.
    QCOMPARE(s.changes.count(), 1);
    QVERIFY(server.requests().isEmpty());
}

void AuthRepositoryTest::expiredTokenIsRenewedAndRequestRepeated()
{
    TestServer server;
    // The first request for this path gets the 401 and the repeated one gets the name.
    server.on("GET", u"/api/v1/me"_s, Reply::fail(u"Token hết hạn."_s, 401));
    server.on("GET", u"/api/v1/me"_s, Reply::ok(json::object{{"name", "Lan"}}));
    server.on("POST", u"/api/v1/auth/refresh"_s,
              Reply::ok(json::object{{"access_token", "a2"}, {"refresh_token", "r2"}}));
    Session s(server);
    s.store.values = {{u"access_token"_s, u"a1"_s}, {u"refresh_token"_s, u"r1"_s}};
    // Brings the stored token into memory. Without it the request would go out with no
    // Authorization header.
    awaitTask(s.auth.restoreSession());

    const json::value me = awaitTask(s.auth.api().get(u"/api/v1/me"_s));
    QCOMPARE(asStr(member(me, "name")), u"Lan"_s);

    const QList<RecordedRequest> &r = server.requests();
    // The sequence is the request with a1, the refresh with r1, and the same request again with
    // a2. The caller sees only the last answer.
    QCOMPARE(r.size(), 3);
    QCOMPARE(r[0].header("authorization"), QByteArray("Bearer a1"));
    QCOMPARE(r[1].path, u"/api/v1/auth/refresh"_s);
    QCOMPARE(r[1].body, QByteArray(R"({"refresh_token":"r1"})"));
    QCOMPARE(r[2].path, u"/api/v1/me"_s);
    QCOMPARE(r[2].header("authorization"), QByteArray("Bearer a2"));

    QCOMPARE(s.auth.accessToken(), std::optional<QString>(u"a2"_s));
    QCOMPARE(s.store.values.value(u"access_token"_s), u"a2"_s);
    QCOMPARE(s.store.values.value(u"refresh_token"_s), u"r1"_s); // the answer's new one is not kept
    QCOMPARE(s.changes.count(), 1); // restoreSession only: a renewal tells nobody
}

void AuthRepositoryTest::refreshWithoutRefreshToken()
{
    TestServer server;
    server.on("GET", u"/api/v1/me"_s, Reply::fail(u"Phiên đã hết hạn."_s, 401));
    Session s(server);
    // The hotel id is there to show that nothing of the session is cleared in this case.
    s.store.values = {{u"access_token"_s, u"a1"_s}, {u"pms_hotel_id"_s, u"4"_s}};
    awaitTask(s.auth.restoreSession());

    // With no refresh token the 401 goes straight to the caller with its own text, and the user
    // stays signed in with a1.
    QCOMPARE(apiFailureOf(s.auth.api().get(u"/api/v1/me"_s)), u"Phiên đã hết hạn."_s);
    // Called directly as well: it reports false without throwing, and the single request counted
    // below shows that it asked the server nothing.
    QCOMPARE(awaitTask(s.auth._tryRefresh()), false);

    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(s.auth.accessToken(), std::optional<QString>(u"a1"_s));
    QCOMPARE(s.storedKeys(), (QStringList{u"access_token"_s, u"pms_hotel_id"_s}));
    QCOMPARE(s.changes.count(), 1);
}

void AuthRepositoryTest::refusedRefreshSignsOut_data()
{
    // These two statuses count as a refusal. A 422 does not, and stands among the rows that keep
    // the session.
    QTest::addColumn<int>("status");
    QTest::newRow("refused with 401") << 401;
    QTest::newRow("refused with 403") << 403;
}

void AuthRepositoryTest::refusedRefreshSignsOut()
{
    QFETCH(int, status);
    TestServer server;
    server.on("GET", u"/api/v1/me"_s, Reply::fail(u"Token hết hạn."_s, 401));
    server.on("POST", u"/api/v1/auth/refresh"_s, Reply::fail(u"Refresh token hết hạn."_s, status));
    Session s(server);
    // Three keys belong to the session and must go: both tokens and the hotel. The device id, the
    // language and the quick bar setting belong to the machine or its user and must stay.
    s.store.values = {{u"access_token"_s, u"a1"_s}, {u"refresh_token"_s, u"r1"_s},
                      {u"pms_hotel_id"_s, u"4"_s},  {u"device_id"_s, u"win-1"_s},
                      {u"app_locale"_s, u"en"_s},   {u"module_quickbar_hidden"_s, u"true"_s}};
    awaitTask(s.auth.restoreSession());

    // The request that met the 401 fails with the text of its own answer.
    QCOMPARE(apiFailureOf(s.auth.api().get(u"/api/v1/me"_s)), u"Token hết hạn."_s);

    // The refresh may itself be answered with 401, and this must not start another refresh. The
    // first request is not repeated either, as there is no new token to send.
    QCOMPARE(server.requestsTo("POST", u"/api/v1/auth/refresh"_s).size(), 1);
    QCOMPARE(server.requestsTo("GET", u"/api/v1/me"_s).size(), 1);
    QVERIFY(!s.auth.isSignedIn());
    QVERIFY(s.auth.sessionExpired());
    QCOMPARE(s.storedKeys(),
             (QStringList{u"app_locale"_s, u"device_id"_s, u"module_quickbar_hidden"_s}));
    // One signal from restoreSession() and one from the end of the session.
    QCOMPARE(s.changes.count(), 2);
}

void AuthRepositoryTest::failedRefreshKeepsTheSession_data()
{
    QTest::addColumn<Reply>("refreshReply");
    QTest::newRow("server error") << Reply::fail(u"Lỗi máy chủ."_s, 500);
    QTest::newRow("html 502") << Reply::raw("<html>Bad gateway</html>", "text/html", 502);
    QTest::newRow("refused with 422") << Reply::fail(u"Không hợp lệ."_s, 422);
    // An answer that reports success but brings no usable token is a failed refresh, not a
    // refusal.
    QTest::newRow("no access token") << Reply::ok(json::object{{"refresh_token", "r2"}});
    QTest::newRow("access token not text")
        << Reply::ok(json::object{{"access_token", json::array{"a2"}}});
    QTest::newRow("cut-off answer") << Reply::raw(R"({"success":true,"da)", "application/json");
    // The last rows break the connection at different points: within the body, before any answer,
    // or by silence until the time limit.
    QTest::newRow("connection dropped")
        << Reply::ok(json::object{{"access_token", "a2"}}).dropMidBody(5);
    QTest::newRow("dropped before answering")
        << Reply::ok(json::object{{"access_token", "a2"}}).dropBeforeAnswer();
    QTest::newRow("no answer") << Reply::ok(json::object{{"access_token", "a2"}}).never();
}

void AuthRepositoryTest::failedRefreshKeepsTheSession()
{
    // Only a refusal of the refresh ends the session; a refresh that failed otherwise leaves
    // it, and the request that needed it says the server could not be reached.
    QFETCH(Reply, refreshReply);
    TestServer server;
    server.on("POST", u"/api/v1/pms/bookings"_s, Reply::fail(u"Token hết hạn."_s, 401));
    server.on("POST", u"/api/v1/auth/refresh"_s, refreshReply);
    Session s(server);
    // The silent row lasts until a limit runs out, so the limits are short. They still leave the
    // local server time to answer in the other rows.
    s.auth.api().setTimeLimits(400ms, 400ms);
    // Kept as a copy so that the whole store can be compared at the end, which shows that no key
    // was added, changed or removed.
    const QHash<QString, QString> stored = {{u"access_token"_s, u"a1"_s},
                                            {u"refresh_token"_s, u"r1"_s},
                                            {u"pms_hotel_id"_s, u"4"_s},
                                            {u"device_id"_s, u"win-1"_s}};
    s.store.values = stored;
    awaitTask(s.auth.restoreSession());

    // The text differs from that after a refusal: the caller gets the no-connection message and
    // not the "Token hết hạn." of the 401.
    QCOMPARE(apiFailureOf(s.auth.api().post(u"/api/v1/pms/bookings"_s, json::object{{"a", 1}})),
             noConnectionText());

    QCOMPARE(server.requestsTo("POST", u"/api/v1/auth/refresh"_s).size(), 1);
    // The booking is posted once. Without a new token it is not sent again.
    QCOMPARE(server.requestsTo("POST", u"/api/v1/pms/bookings"_s).size(), 1);
    QVERIFY(s.auth.isSignedIn());
    QVERIFY(!s.auth.sessionExpired());
    QCOMPARE(s.store.values, stored);
    QCOMPARE(s.changes.count(), 1); // restoreSession only
}

void AuthRepositoryTest::renewedTokenStaysWhenTheStoreRefusesIt()
{
    TestServer server;
    server.on("GET", u"/api/v1/me"_s, Reply::fail(u"Token hết hạn."_s, 401));
    server.on("GET", u"/api/v1/me"_s, Reply::ok(json::object{{"name", "Lan"}}));
    server.on("POST", u"/api/v1/auth/refresh"_s, Reply::ok(json::object{{"access_token", "a2"}}));
    Session s(server);
    s.store.values = {{u"access_token"_s, u"a1"_s}, {u"refresh_token"_s, u"r1"_s}};
    // Only the write of the renewed token fails, so a2 exists in memory alone and the store keeps
    // a1.
    s.store.refusedWrites = {u"access_token"_s};
    awaitTask(s.auth.restoreSession());

    // Awaited without a catch: the failed write must not spoil a request that has a valid token to
    // go on with.
    awaitTask(s.auth.api().get(u"/api/v1/me"_s));

    QCOMPARE(server.requestsTo("GET", u"/api/v1/me"_s).last().header("authorization"),
             QByteArray("Bearer a2"));
    QVERIFY(s.auth.isSignedIn());
    QCOMPARE(s.changes.count(), 1);
}

void AuthRepositoryTest::logoutClearsTheSession()
{
    TestServer server;
    server.on("POST", u"/api/v1/auth/login"_s, Reply::ok(loginData()));
    server.on("POST", u"/api/v1/auth/logout"_s, Reply::ok());
    Session s(server);
    awaitTask(s.auth.login(u"lan@palora.vn"_s, u"p"_s));
    // Added after the login, as settings made during a session would be. The hotel must disappear
    // with the logout and the other two must stay.
    s.store.values.insert(u"pms_hotel_id"_s, u"12"_s);
    s.store.values.insert(u"app_locale"_s, u"en"_s);
    s.store.values.insert(u"module_quickbar_hidden"_s, u"1"_s);

    awaitTask(s.auth.logout());

    const RecordedRequest &r = server.last();
    QCOMPARE(r.path, u"/api/v1/auth/logout"_s);
    QCOMPARE(r.body, QByteArray("{}"));
    // The header shows that the request leaves while the token is still held; clearing the session
    // first would send it without one.
    QCOMPARE(r.header("authorization"), QByteArray("Bearer a1"));
    QVERIFY(!s.auth.isSignedIn());
    QCOMPARE(s.storedKeys(),
             (QStringList{u"app_locale"_s, u"device_id"_s, u"module_quickbar_hidden"_s}));
    // One for the login and one for the logout.
    QCOMPARE(s.changes.count(), 2);
}

void AuthRepositoryTest::logoutWithoutServer_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("connection refused") << u"refused"_s;
    QTest::newRow("server failure") << u"failure"_s;
    QTest::newRow("no answer") << u"silent"_s;
}

void AuthRepositoryTest::logoutWithoutServer()
{
    QFETCH(QString, way);
    QString base;
    auto server = std::make_unique<TestServer>();
    if (way == u"refused"_s) {
        // The address is taken while the server runs. Destroying it then leaves an address where
        // connections are refused.
        base = server->baseUrl();
        server.reset(); // nothing listens there any more
    } else {
        server->on("POST", u"/api/v1/auth/logout"_s,
                   way == u"failure"_s ? Reply::fail(u"Lỗi máy chủ."_s, 500) : Reply().never());
        base = server->baseUrl();
    }
    Session s(base);
    // Bounds the "silent" row, where the logout can go on only after its request has timed out.
    s.auth.api().setTimeLimits(300ms, 300ms);
    s.store.values = {
        {u"access_token"_s, u"a1"_s}, {u"refresh_token"_s, u"r1"_s}, {u"device_id"_s, u"win-1"_s}};
    awaitTask(s.auth.restoreSession());

    // Whatever the server does, the call must return normally and end the session on this side,
    // leaving just the device id.
    awaitTask(s.auth.logout());

    QVERIFY(!s.auth.isSignedIn());
    QCOMPARE(s.storedKeys(), QStringList{u"device_id"_s});
    QCOMPARE(s.changes.count(), 2);
}

void AuthRepositoryTest::secretsNeverReachTheLog()
{
    TestServer server;
    // The password and every token carry the word SECRET, so a single search finds any of them in
    // a message.
    server.on("POST", u"/api/v1/auth/login"_s, Reply::ok(loginData("acc-SECRET-1", "ref-SECRET")));
    server.on("GET", u"/api/v1/me"_s, Reply::fail(u"Token hết hạn."_s, 401));
    server.on("GET", u"/api/v1/me"_s, Reply::ok(json::object{{"name", "Lan"}}));
    server.on("POST", u"/api/v1/auth/refresh"_s,
              Reply::ok(json::object{{"access_token", "acc-SECRET-2"}}));
    // The logout fails, so the messages of an error path are captured along with those of the
    // normal ones.
    server.on("POST", u"/api/v1/auth/logout"_s, Reply::fail(u"Lỗi."_s, 500));
    Session s(server);

    capturedMessages.clear();
    // The handler holds for the whole process, so the previous one is put back before the checks,
    // which could otherwise leave the function with the capture still installed.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    awaitTask(s.auth.login(u"lan@palora.vn"_s, u"pass-SECRET"_s));
    awaitTask(s.auth.api().get(u"/api/v1/me"_s));
    awaitTask(s.auth.logout());
    qInstallMessageHandler(previous);

    // A failure prints only the first 12 characters of the message, enough to recognise it without
    // repeating the rest.
    for (const QString &line : std::as_const(capturedMessages))
        QVERIFY2(!line.contains(u"SECRET"_s), qPrintable(u"logged: "_s + line.left(12)));
}

// No widgets are used, so an application object without a GUI is enough to run the event loop.
QTEST_GUILESS_MAIN(AuthRepositoryTest)
#include "auth_repository_test.moc"
