/*
 * Drives AiRepository against a scripted local server and checks both ends of each call: the value
 * or exception the caller gets, and the request the server recorded. Most calls run from one
 * table: a row holds the call, the route, the answer's data and the expected query, body and
 * result, and operations() plays it on a fresh server. Two further tests cover what the table
 * can't: answers of the wrong shape, refusals, and time limits. Replies must be scripted before
 * the call is awaited.
 */
#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/base/strict_json.h"
#include "modules/ai/ai_repository.h"
#include "support/json_text.h"
#include "support/task_wait.h"
#include "support/test_server.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<bool> aiNoRefresh()
{
    co_return false;
}

struct AiServer {
    AiServer()
        : api(
              server.baseUrl(), [] { return QString(); }, [] { return aiNoRefresh(); }),
          repo(api)
    {
    }

    // Declaration order matters: api's initializer calls server.baseUrl() and repo is built on
    // api, so each member needs the ones above it. Destruction runs the other way, so the server
    // goes last.
    TestServer server;
    ApiClient api;
    AiRepository repo;
};

using AiCall = std::function<QCoro::Task<QString>(AiRepository &)>;

// Gives each row's lambda the one type a table column can hold. The inner lambda is a plain
// function that hands on f's task, not a coroutine, so the running task doesn't depend on the
// captured f.
template<typename F>
AiCall aiCall(F f)
{
    return [f](AiRepository &r) -> QCoro::Task<QString> { return f(r); };
}

// Turns a call without a value into a text, so it fits the same "result" column as the others. If
// t throws, the co_await passes the exception on and "done" is not returned.
QCoro::Task<QString> aiDone(QCoro::Task<> t)
{
    co_await std::move(t);
    co_return u"done"_s;
}

// Compares objects as text, which lets one QString column serve rows with quite different answers.
// The task is a by-value parameter, so it lives in the coroutine frame until it has been awaited.
QCoro::Task<QString> aiObjectText(QCoro::Task<json::object> t)
{
    co_return testjson::text(co_await std::move(t));
}

} // namespace

// This specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace, and before addColumn<AiCall> uses the type.
Q_DECLARE_METATYPE(AiCall)

class AiRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void operations_data();
    void operations();
    void malformedAndRefused();
    void sendWaitsPastTheNormalLimit();
};

void AiRepositoryTest::operations_data()
{
    QTest::addColumn<AiCall>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");     // "-" for none
    QTest::addColumn<QByteArray>("answer"); // the envelope's data
    QTest::addColumn<QString>("sentBody");  // "-" for no body
    QTest::addColumn<QString>("result");

    QTest::newRow("dashboard") << aiCall([](AiRepository &r) {
        return aiObjectText(r.dashboard());
    }) << QByteArray("GET") << u"/api/v1/ai/dashboard"_s
                               << u"-"_s << QByteArray(R"({"total_requests":4})") << u"-"_s
                               << uR"({"total_requests":4})"_s;
    // Null data must reach the caller as an empty object, not as an error.
    QTest::newRow("dashboard null")
        << aiCall([](AiRepository &r) { return aiObjectText(r.dashboard()); }) << QByteArray("GET")
        << u"/api/v1/ai/dashboard"_s << u"-"_s << QByteArray("null") << u"-"_s << u"{}"_s;
    // Session 0 means no choice: the request leaves out session_id altogether instead of sending
    // 0.
    QTest::newRow("chat chosen by the server")
        << aiCall([](AiRepository &r) { return aiObjectText(r.chat(0)); }) << QByteArray("GET")
        << u"/api/v1/ai/chat"_s << u"-"_s << QByteArray("null") << u"-"_s << u"{}"_s;
    // A negative id takes the same path as 0, so -1 must not appear in the query either.
    QTest::newRow("chat below 0") << aiCall([](AiRepository &r) {
        return aiObjectText(r.chat(-1));
    }) << QByteArray("GET") << u"/api/v1/ai/chat"_s
                                  << u"-"_s << QByteArray("null") << u"-"_s << u"{}"_s;
    // Only a positive id is sent: 12 goes out as session_id=12, the value operations() looks up.
    QTest::newRow("chat 12") << aiCall([](AiRepository &r) { return aiObjectText(r.chat(12)); })
                             << QByteArray("GET") << u"/api/v1/ai/chat"_s << u"12"_s
                             << QByteArray(R"({"session":{"id":12}})") << u"-"_s
                             << uR"({"session":{"id":12}})"_s;
    // The text is outside ASCII on purpose: the body must carry "Xin chào" unchanged, next to the
    // numeric session id.
    QTest::newRow("send") << aiCall([](AiRepository &r) {
        return aiDone(r.sendMessage(3, u"Xin chào"_s));
    }) << QByteArray("POST")
                          << u"/api/v1/ai/chat/send"_s << u"-"_s << QByteArray("null")
                          << uR"({"session_id":3,"message":"Xin chào"})"_s << u"done"_s;
    // A POST without arguments still sends an empty JSON object, so "{}" is expected here and not
    // "-".
    QTest::newRow("new session") << aiCall([](AiRepository &r) { return aiDone(r.newSession()); })
                                 << QByteArray("POST") << u"/api/v1/ai/chat/new"_s << u"-"_s
                                 << QByteArray("null") << u"{}"_s << u"done"_s;
    QTest::newRow("settings") << aiCall([](AiRepository &r) { return aiObjectText(r.settings()); })
                              << QByteArray("GET") << u"/api/v1/ai/settings"_s << u"-"_s
                              << QByteArray(R"({"use_platform":true})") << u"-"_s
                              << uR"({"use_platform":true})"_s;
    QTest::newRow("save settings") << aiCall([](AiRepository &r) {
        return aiDone(r.saveSettings(json::object{{"model", "gpt"}}));
    }) << QByteArray("POST") << u"/api/v1/ai/settings"_s
                                   << u"-"_s << QByteArray("null") << uR"({"model":"gpt"})"_s
                                   << u"done"_s;
    // Unlike the other POST rows, this one returns the answer's data, so the object is compared
    // and not just completion.
    QTest::newRow("test connection")
        << aiCall([](AiRepository &r) { return aiObjectText(r.testConnection()); })
        << QByteArray("POST") << u"/api/v1/ai/settings/test"_s << u"-"_s
        << QByteArray(R"({"message":"OK"})") << u"{}"_s << uR"({"message":"OK"})"_s;
    QTest::newRow("use platform") << aiCall([](AiRepository &r) { return aiDone(r.usePlatform()); })
                                  << QByteArray("POST") << u"/api/v1/ai/settings/use-platform"_s
                                  << u"-"_s << QByteArray("null") << u"{}"_s << u"done"_s;
    QTest::newRow("use own") << aiCall([](AiRepository &r) { return aiDone(r.useOwn()); })
                             << QByteArray("POST") << u"/api/v1/ai/settings/use-own"_s << u"-"_s
                             << QByteArray("null") << u"{}"_s << u"done"_s;
}

void AiRepositoryTest::operations()
{
    QFETCH(AiCall, call);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(QByteArray, answer);
    QFETCH(QString, sentBody);
    QFETCH(QString, result);
    // A new server for each row keeps the request count below at exactly one, whatever rows ran
    // before.
    AiServer s;
    s.server.on(method, path, Reply::ok(testjson::parsed(answer.constData())));
    QCOMPARE(awaitTask(call(s.repo)), result);
    // Rules out a hidden retry or a second fetch behind a single repository call.
    QCOMPARE(s.server.requests().size(), 1);
    const RecordedRequest sent = s.server.requests().first();
    QCOMPARE(sent.method, method);
    QCOMPARE(sent.path, path);
    if (query == u"-"_s) {
        QVERIFY(!sent.hasQuery);
    } else {
        // session_id is the one parameter the table knows. A row that sends another parameter
        // needs its own column or its own test, as usage() has below.
        QCOMPARE(sent.query.size(), 1);
        QCOMPARE(sent.queryValue(u"session_id"_s), query);
    }
    // "-" and "{}" are different claims: the first wants no bytes at all, the second an empty
    // object.
    if (sentBody == u"-"_s)
        QVERIFY(sent.body.isEmpty());
    else
        QCOMPARE(sent.bodyText(), sentBody);
}

void AiRepositoryTest::malformedAndRefused()
{
    AiServer s;
    s.server.on("GET", u"/api/v1/ai/usage"_s, Reply::ok(testjson::parsed(R"({"total":3})")));
    // The second script for the same route answers the second request: usage() gets the object
    // first and the array next.
    s.server.on("GET", u"/api/v1/ai/usage"_s, Reply::ok(testjson::parsed(R"([1])")));
    s.server.on("POST", u"/api/v1/ai/settings/test"_s, Reply::fail(u"Sai khóa API"_s));
    QCOMPARE(testjson::text(awaitTask(s.repo.usage())), uR"({"total":3})"_s);
    // usage() called without an argument asks for page 1 explicitly, whereas the chat rows above
    // leave out their default.
    QCOMPARE(s.server.requests().first().query.size(), 1);
    QCOMPARE(s.server.requests().first().queryValue(u"page"_s), u"1"_s);
    // The envelope is fine but its data is the array [1], where an object is required, so the call
    // must throw and not return something empty.
    QVERIFY_THROWS_EXCEPTION(MalformedAnswer, awaitTask(s.repo.usage()));
    // A plain try block, because the message has to be read as well as the type: the server's own
    // words must reach the caller.
    try {
        awaitTask(s.repo.testConnection());
        QFAIL("no refusal");
    } catch (const ApiException &e) {
        QCOMPARE(e.message(), u"Sai khóa API"_s);
    }
}

// A reply slower than the normal limit still arrives for a send, not for another request.
void AiRepositoryTest::sendWaitsPastTheNormalLimit()
{
    AiServer s;
    // Both limits are 200 ms and both replies come after 600 ms, three times as long, so a slow
    // machine doesn't blur the result.
    s.api.setTimeLimits(std::chrono::milliseconds(200), std::chrono::milliseconds(200));
    s.server.on("POST", u"/api/v1/ai/chat/send"_s, Reply::ok().withDelay(600));
    s.server.on("GET", u"/api/v1/ai/dashboard"_s, Reply::ok().withDelay(600));
    awaitTask(s.repo.sendMessage(0, u"Tóm tắt đánh giá"_s));
    // The counter-check: the same delay on an ordinary request must fail. Without it, the send
    // above would also pass if the limits had no effect.
    QVERIFY_THROWS_EXCEPTION(ApiException, awaitTask(s.repo.dashboard()));
}

QTEST_MAIN(AiRepositoryTest)
#include "ai_repository_test.moc"
