/*
 * Drives ApiClient against a scripted TestServer and checks both sides: the requests the server
 * recorded and the data or failure text handed back to the caller. A typical test queues Reply
 * objects for a method and path, builds a Client on that server, runs one request to its end with
 * awaitTask or failureOf, and then compares. Replies queued for the same route are served in
 * order, which is how the tests script a 401 followed by a success. The central distinction is
 * between reads, refused writes and writes that may have been carried out although no usable
 * answer came back. Timing tests shrink the limits with setTimeLimits and delay the answer well
 * past or well within them.
 */
#include "core/base/api_client.h"
#include "core/base/api_failures.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "support/task_wait.h"
#include "support/test_server.h"

#include <QNetworkAccessManager>
#include <QTest>
#include <QTimer>
#include <exception>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// An ApiClient wired to a test server, with a token and a refresh handler the test controls.
struct Client {
    // Both lambdas hold `this`, so a Client has to stay at the address where it was built. The
    // token is fetched through a call and not handed over once, which lets a test change it after
    // construction.
    explicit Client(TestServer &server)
        : api(
              server.baseUrl(), [this] { return token; }, [this] { return refresh(); })
    {
    }

    // Stands in for a sign-in renewal. The token is replaced before the coroutine finishes, so a
    // client that asks for it again after the refresh gets "new-token" for the repeat.
    QCoro::Task<bool> refresh()
    {
        // Counted before the outcome is known, so failed refreshes count too.
        ++refreshCalls;
        if (refreshSucceeds)
            token = u"new-token"_s;
        co_return refreshSucceeds;
    }

    QString token = u"old-token"_s;
    bool refreshSucceeds = true;
    int refreshCalls = 0;
    // Has to stay the last member: it is then built after the fields its callbacks read and
    // destroyed before them.
    ApiClient api;
};

// Runs the task to its end and turns an ApiException into its message. A success gives a marker
// text that matches no expected message, so a comparison fails readably. Exceptions of other types
// pass through to the test.
QString failureOf(QCoro::Task<json::value> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const ApiException &e) {
        return e.message();
    }
    return u"<no failure>"_s;
}

// Same as failureOf, needed separately because the task yields a DownloadedFile.
QString downloadFailureOf(QCoro::Task<DownloadedFile> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const ApiException &e) {
        return e.message();
    }
    return u"<no failure>"_s;
}

// Expected when a request never reached the server, and also when the answer to a read was lost: a
// read changes nothing, so the difference does not matter to the caller.
const QString noConnection = u"Không kết nối được máy chủ."_s;
const QString unreadable = u"Không đọc được câu trả lời của máy chủ."_s;
// Expected when a write went out but its answer was lost. The second sentence warns that the
// change may have been saved.
const QString unanswered =
    u"Không nhận được câu trả lời của máy chủ. Thay đổi có thể đã được lưu."_s;

// Each kind of write, sent to /api/v1/x.
QCoro::Task<json::value> sendWrite(ApiClient &api, const QByteArray &kind)
{
    const QString path = u"/api/v1/x"_s;
    if (kind == "POST")
        return api.post(path, json::object{{"amount", 150000.0}});
    if (kind == "PUT")
        return api.put(path, json::object{{"name", "Lan"}});
    if (kind == "PATCH")
        return api.patch(path, json::object{{"status", "paid"}});
    if (kind == "DELETE")
        return api.del(path);
    // Whatever is not one of the four verbs above, "upload" in these tests, goes out as a
    // multipart post with one form field beside the file.
    return api.postFile(path, "abc", u"file"_s, u"a.txt"_s, {{u"type"_s, u"guests"_s}});
}

QByteArray verbOf(const QByteArray &kind)
{
    // The server is scripted by HTTP verb, and an upload arrives there as a POST. Other kinds,
    // "GET" included, are already verbs.
    return kind == "upload" ? QByteArray("POST") : kind;
}

QString requestFailed(int code)
{
    // The fallback text for an error status whose answer carries no usable message, so 422 gives
    // "... (HTTP 422).".
    return u"Yêu cầu thất bại (HTTP %1)."_s.arg(code);
}

} // namespace

class ApiClientTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once for
    // each row it added. A new test therefore needs its _data slot spelled exactly after it.
    void commonHeaders_data();
    void commonHeaders();
    void localeHeaderFollowsLanguage();
    void queryEncoding_data();
    void queryEncoding();
    void requestBodies();
    void envelope_data();
    void envelope();
    void largeAnswers_data();
    void largeAnswers();
    void largeAnswerLetsEventsThrough();
    void charsets_data();
    void charsets();
    void connectionFailures_data();
    void connectionFailures();
    void refusedConnection();
    void writeReachesServerOnce_data();
    void writeReachesServerOnce();
    void unansweredWrite_data();
    void unansweredWrite();
    void gatewayAnswers_data();
    void gatewayAnswers();
    void writeFailureTexts();
    void checkOutcomes_data();
    void checkOutcomes();
    void destroyedClientResumesCaller();
    void refreshAndRepeat();
    void secondUnauthorizedFails();
    void refreshFailedKeepsOwnAnswer();
    void refreshRequestNeverRefreshes();
    void uploadParts();
    void uploadRepeatUsesNormalLimit();
    void postOwnLimit_data();
    void postOwnLimit();
    void postOwnLimitCoversRepeat();
    void download_data();
    void download();
    void downloadFailures_data();
    void downloadFailures();
    void downloadRefreshes();
    void pathSegments();
};

void ApiClientTest::commonHeaders_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QByteArray>("authorization");
    QTest::newRow("token") << u"abc.def"_s << QByteArray("Bearer abc.def");
    // An empty expected value stands for no Authorization header at all, not for "Bearer " with
    // nothing after it.
    QTest::newRow("empty token") << QString() << QByteArray();
}

void ApiClientTest::commonHeaders()
{
    QFETCH(QString, token);
    QFETCH(QByteArray, authorization);
    TestServer server;
    server.on("GET", u"/api/v1/me"_s, Reply::ok(json::object{{"id", 1}}));
    Client c(server);
    c.token = token;
    awaitTask(c.api.get(u"/api/v1/me"_s));
    const RecordedRequest &r = server.last();
    QCOMPARE(r.header("content-type"), QByteArray("application/json"));
    QCOMPARE(r.header("accept"), QByteArray("application/json"));
    QCOMPARE(r.header("x-app-locale"), QByteArray("vi"));
    // Checked apart from the value, because comparing with an empty array alone would not tell a
    // missing header from one sent empty.
    QCOMPARE(r.hasHeader("authorization"), !authorization.isEmpty());
    QCOMPARE(r.header("authorization"), authorization);
}

void ApiClientTest::localeHeaderFollowsLanguage()
{
    TestServer server;
    server.on("GET", u"/api/v1/me"_s, Reply::ok());
    Client c(server);
    AppI18n::instance().setTable(u"en"_s, {});
    awaitTask(c.api.get(u"/api/v1/me"_s));
    // AppI18n::instance() is shared by the whole process, so ending on "vi" also leaves that
    // language set for the tests that follow.
    AppI18n::instance().setTable(u"vi"_s, {});
    awaitTask(c.api.get(u"/api/v1/me"_s));
    QCOMPARE(server.requests().at(0).header("x-app-locale"), QByteArray("en"));
    QCOMPARE(server.requests().at(1).header("x-app-locale"), QByteArray("vi"));
}

void ApiClientTest::queryEncoding_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("withMap");
    QTest::addColumn<ApiQuery>("query");
    QTest::addColumn<QByteArray>("target");
    // With withMap false the call gets std::nullopt, and the query already in the path goes out
    // untouched.
    QTest::newRow("path query kept without a map")
        << u"/api/v1/pms/bookings?page=2"_s << false << ApiQuery{}
        << QByteArray("/api/v1/pms/bookings?page=2");
    QTest::newRow("map replaces the path's query")
        << u"/api/v1/pms/bookings?page=2"_s << true << ApiQuery{{u"q"_s, u"a"_s}}
        << QByteArray("/api/v1/pms/bookings?q=a");
    // An empty map is not the same as no map: page=2 is dropped and a bare "?" remains.
    QTest::newRow("empty map still replaces") << u"/api/v1/pms/bookings?page=2"_s << true
                                              << ApiQuery{} << QByteArray("/api/v1/pms/bookings?");
    // A blank becomes "+", so a real plus has to go out as %2B or the server would read it as a
    // blank. The "&", "=" and "#" in the value are encoded too, since they would otherwise split
    // or end the query.
    QTest::newRow("space as plus, reserved bytes encoded")
        << u"/api/v1/pms/bookings"_s << true
        << ApiQuery{{u"search"_s, u"Lan Anh"_s}, {u"x"_s, u"a+b&c=d#e"_s}}
        << QByteArray("/api/v1/pms/bookings?search=Lan+Anh&x=a%2Bb%26c%3Dd%23e");
    // "ễ" is three bytes in UTF-8, E1 BB 85, and each is percent-encoded, while "-", "_", "." and
    // "~" stay as they are.
    QTest::newRow("utf-8 and unreserved kept")
        << u"/api/v1/pms/bookings"_s << true << ApiQuery{{u"q"_s, u"Nguyễn-_.~"_s}}
        << QByteArray("/api/v1/pms/bookings?q=Nguy%E1%BB%85n-_.~");
}

void ApiClientTest::queryEncoding()
{
    QFETCH(QString, path);
    QFETCH(bool, withMap);
    QFETCH(ApiQuery, query);
    QFETCH(QByteArray, target);
    TestServer server;
    server.on("GET", u"/api/v1/pms/bookings"_s, Reply::ok());
    Client c(server);
    awaitTask(c.api.get(path, withMap ? std::optional<ApiQuery>(query) : std::nullopt));
    // Compares the target as it was sent. A decoded query would hide the difference between "+"
    // and %20.
    QCOMPARE(server.last().rawTarget, target);
}

void ApiClientTest::requestBodies()
{
    TestServer server;
    server.on("POST", u"/api/v1/auth/logout"_s, Reply::ok());
    server.on("PUT", u"/api/v1/x/1"_s, Reply::ok());
    server.on("PATCH", u"/api/v1/x/1"_s, Reply::ok());
    server.on("DELETE", u"/api/v1/x/1"_s, Reply::ok());
    Client c(server);

    awaitTask(c.api.post(u"/api/v1/auth/logout"_s));
    // A post without a body still sends an empty JSON object.
    QCOMPARE(server.last().body, QByteArray("{}"));

    json::object body{{"total", 150000.0}, {"nights", 2}, {"guest", "Trần Văn Nam"}, {"a", 0.1}};
    awaitTask(c.api.put(u"/api/v1/x/1"_s, body));
    QCOMPARE(server.last().method, QByteArray("PUT"));
    QCOMPARE(server.last().bodyText(),
             u"{\"total\":150000.0,\"nights\":2,\"guest\":\"Trần Văn Nam\",\"a\":0.1}"_s);

    awaitTask(c.api.patch(u"/api/v1/x/1"_s, json::object{{"status", "confirmed"}}));
    QCOMPARE(server.last().method, QByteArray("PATCH"));
    QCOMPARE(server.last().body, QByteArray(R"({"status":"confirmed"})"));

    awaitTask(c.api.del(u"/api/v1/x/1"_s));
    QCOMPARE(server.last().method, QByteArray("DELETE"));
    // Unlike a post without a body, a DELETE sends no bytes at all.
    QVERIFY(server.last().body.isEmpty());
}

void ApiClientTest::envelope_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("result");  // the data as JSON text, when it succeeds
    QTest::addColumn<QString>("failure"); // the message, when it fails

    QTest::newRow("data") << Reply::ok(json::object{{"id", 7}}) << uR"({"id":7})"_s << QString();
    // Missing data is a success that yields JSON null, which jsonText writes as "null".
    QTest::newRow("success without data")
        << Reply::json(json::object{{"success", true}}) << u"null"_s << QString();
    // The envelope's own flag outweighs the HTTP status: success true with a 500 still hands back
    // the data.
    QTest::newRow("500 with success true")
        << Reply::json(json::object{{"success", true}, {"data", 1}}, 500) << u"1"_s << QString();
    QTest::newRow("200 with success false")
        << Reply::json(json::object{{"success", false}, {"message", "Phòng đã có khách"}})
        << QString() << u"Phòng đã có khách"_s;
    // With an error status the fallback text names the status. The same body under a 200 has no
    // failing status to name and reads as unreadable in a later row.
    QTest::newRow("422 without message")
        << Reply::json(json::object{{"success", false}}, 422) << QString() << requestFailed(422);
    QTest::newRow("message null") << Reply::json(
                                         json::object{{"success", false}, {"message", nullptr}},
                                         400)
                                  << QString() << requestFailed(400);
    // A message that is not a string is still shown, as its JSON text, whereas a null message
    // counts as none.
    QTest::newRow("message not text")
        << Reply::json(json::object{{"success", false}, {"message", 42}}, 400) << QString()
        << u"42"_s;
    // A success status that neither succeeds nor says why is no answer the console can read.
    QTest::newRow("success 1 is not success")
        << Reply::json(json::object{{"success", 1}, {"data", 1}}) << QString() << unreadable;
    QTest::newRow("success \"true\" is not success")
        << Reply::json(json::object{{"success", "true"}, {"data", 1}}) << QString() << unreadable;
    QTest::newRow("200 with success false, no message")
        << Reply::json(json::object{{"success", false}}) << QString() << unreadable;
    QTest::newRow("wrong-shape envelope")
        << Reply::json(json::object{{"ok", true}, {"result", 1}}) << QString() << unreadable;
    QTest::newRow("html 502") << Reply::raw("<html><body>Bad gateway</body></html>", "text/html",
                                            502)
                              << QString() << requestFailed(502);
    QTest::newRow("204 empty body") << Reply::raw({}, {}, 204) << QString() << unreadable;
    // A success status whose body is no envelope is an unreadable answer, not a lost connection.
    QTest::newRow("not an object") << Reply::json(json::array{1, 2}) << QString() << unreadable;
    QTest::newRow("truncated json")
        << Reply::raw(R"({"success": tr)", "application/json") << QString() << unreadable;
    QTest::newRow("html with 200")
        << Reply::raw("<html>maintenance</html>", "text/html") << QString() << unreadable;
    QTest::newRow("truncated json with 201")
        << Reply::raw(R"({"success":)", "application/json", 201) << QString() << unreadable;
    // The same kind of broken body as with 201 above, but here the status already tells of a
    // failure, so the status text wins over "unreadable".
    QTest::newRow("truncated json with 500")
        << Reply::raw(R"({"success":)", "application/json", 500) << QString() << requestFailed(500);
}

void ApiClientTest::envelope()
{
    QFETCH(Reply, reply);
    QFETCH(QString, result);
    QFETCH(QString, failure);
    TestServer server;
    server.on("GET", u"/api/v1/x"_s, reply);
    Client c(server);
    // A row with an empty failure text is one that must succeed; only then does its result column
    // mean anything.
    if (failure.isEmpty()) {
        const json::value data = awaitTask(c.api.get(u"/api/v1/x"_s));
        QCOMPARE(QString::fromUtf8(jsonText(data)), result);
    } else {
        QCOMPARE(failureOf(c.api.get(u"/api/v1/x"_s)), failure);
    }
}

namespace {

// A list answer of some megabytes: `rows` bookings, the last guest's name as `lastName` bytes.
QByteArray largeListBody(int rows, const QByteArray &lastName)
{
    // The JSON is put together as raw bytes, not through json::object, so that lastName can hold
    // bytes that are not valid UTF-8.
    QByteArray body = R"({"success":true,"data":[)";
    for (int i = 0; i < rows; ++i) {
        body += (i ? "," : "");
        // A row takes about 270 bytes, 200 of them the note, so 20000 rows come to more than 5 MB.
        // Only the row with i + 1 == rows gets lastName, which places the telling value at the
        // very end of the body.
        body += R"({"id":)" + QByteArray::number(i) + R"(,"guest_name":")" +
                (i + 1 == rows ? lastName : QByteArray("Nguyễn Văn An")) +
                R"(","total":1500000.0,"note":")" + QByteArray(200, 'x') + R"("})";
    }
    return body + "]}";
}

} // namespace

void ApiClientTest::largeAnswers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("lastName"); // the last row's guest, when the answer reads
    QTest::addColumn<QString>("failure");
    const QByteArray big = largeListBody(20000, "Trần Thị Bình");
    QTest::newRow("readable") << big << u"Trần Thị Bình"_s << QString();
    // Broken UTF-8 reads as the converter repairs it, as in a small answer.
    QTest::newRow("bad utf-8 repaired")
        << largeListBody(20000, "B\xffnh") << u"B\uFFFDnh"_s << QString();
    // Only the closing brace is missing, so the error shows at the last byte, after all rows have
    // been read.
    QTest::newRow("cut short") << big.first(big.size() - 1) << QString() << unreadable;
    // The opposite case: the value is complete and the fault is what follows it, so reading must
    // not stop as soon as the envelope closes.
    QTest::newRow("text after the value") << big + " x" << QString() << unreadable;
}

void ApiClientTest::largeAnswers()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, lastName);
    QFETCH(QString, failure);
    TestServer server;
    server.on("GET", u"/api/v1/x"_s, Reply::raw(body, "application/json"));
    Client c(server);
    if (!failure.isEmpty()) {
        QCOMPARE(failureOf(c.api.get(u"/api/v1/x"_s)), failure);
        return;
    }
    const json::value data = awaitTask(c.api.get(u"/api/v1/x"_s));
    const QList<json::object> rows = asList(data);
    QCOMPARE(rows.size(), 20000);
    // Checking the last row shows that the read went right through to the end and that the name's
    // bytes came out whole.
    QCOMPARE(asStr(member(rows.last(), "guest_name")), lastName);
}

// Reading a large answer never holds the window up as long as reading it in one go would.
void ApiClientTest::largeAnswerLetsEventsThrough()
{
    // Some 15 MB: read whole, the window would stand still for the read.
    const QByteArray body = largeListBody(60000, "Lan");
    TestServer server;
    server.on("GET", u"/api/v1/x"_s, Reply::raw(body, "application/json"));
    Client c(server);
    // The client keeps its network manager as a child object, which lets the test listen for the
    // end of the transfer without an accessor for it. If the manager stopped being a child, the
    // check below would fail.
    auto *http = c.api.findChild<QNetworkAccessManager *>();
    QVERIFY(http);
    // Turns of the event loop counted from the moment the whole body has arrived to the
    // moment its data is handed back: the read itself.
    bool arrived = false;
    // Turns before `arrived` is set belong to the transfer and are left out. Counting them would
    // let the test pass even if the body were read in one go.
    qsizetype turnsWhileReading = 0;
    connect(http, &QNetworkAccessManager::finished, this, [&] { arrived = true; });
    QTimer ticker;
    // A zero interval makes the timer fire about once for each turn of the event loop, so its
    // ticks count how often the loop got to run.
    ticker.setInterval(0);
    connect(&ticker, &QTimer::timeout, this, [&] {
        if (arrived)
            ++turnsWhileReading;
    });
    // Has to run before the await starts, since both the transfer and the read happen inside it.
    ticker.start();
    const json::value data = awaitTask(c.api.get(u"/api/v1/x"_s));
    ticker.stop();
    QVERIFY(arrived);
    QCOMPARE(asList(data).size(), 60000);
    // At least one turn for every megabyte read.
    const qsizetype megabytes = body.size() / (1024 * 1024);
    // The body is about 16.4 million bytes, and the whole-number division by 1048576 gives 15, so
    // at least 15 turns are needed. Reading it in a single step would give next to none.
    QVERIFY2(turnsWhileReading >= megabytes,
             qPrintable(u"%1 turns for %2 MB"_s.arg(turnsWhileReading).arg(megabytes)));
}

void ApiClientTest::charsets_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");

    const QByteArray utf8 = u"{\"success\":false,\"message\":\"Đặt phòng thất bại\"}"_s.toUtf8();
    QTest::newRow("json without charset is utf-8")
        << QByteArray("application/json") << utf8 << u"Đặt phòng thất bại"_s;
    QTest::newRow("named utf-8") << QByteArray("application/json; charset=UTF-8") << utf8
                                 << u"Đặt phòng thất bại"_s;
    QTest::newRow("quoted charset")
        << QByteArray("application/json; charset=\"utf-8\"") << utf8 << u"Đặt phòng thất bại"_s;
    // E9 and E8 are "é" and "è" in ISO-8859-1. As UTF-8 these bytes would be broken, so the rows
    // using this body show which charset was applied.
    QByteArray latin1("{\"success\":false,\"message\":\"caf\xE9 cr\xE8me\"}");
    QTest::newRow("iso-8859-1") << QByteArray("application/json; charset=ISO-8859-1") << latin1
                                << u"café crème"_s;
    QTest::newRow("no content type reads iso-8859-1") << QByteArray() << latin1 << u"café crème"_s;
    QTest::newRow("unknown charset reads iso-8859-1")
        << QByteArray("application/json; charset=klingon") << latin1 << u"café crème"_s;
    // In windows-1258 the bytes D0, F5 and FD are "Đ", "ơ" and "ư". ISO-8859-1 would give "Ð", "õ"
    // and "ý", so falling back to it would fail this row.
    QTest::newRow("windows-1258 by its server name")
        << QByteArray("application/json; charset=windows-1258")
        << QByteArray("{\"success\":false,\"message\":\"\xD0\xF5n \xFD\"}") << u"Đơn ư"_s;
    // C3 A9 is "é" in UTF-8, but without a charset only the JSON type is taken as UTF-8 in these
    // rows. For text/plain the two bytes become two characters.
    QTest::newRow("text/plain utf-8 bytes read as iso-8859-1")
        << QByteArray("text/plain") << QByteArray("{\"success\":false,\"message\":\"\xC3\xA9\"}")
        << u"Ã©"_s;
}

void ApiClientTest::charsets()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    TestServer server;
    // Each body is an envelope with success false, so the decoded text can be observed as the
    // failure message.
    server.on("GET", u"/api/v1/x"_s, Reply::raw(body, contentType, 400));
    Client c(server);
    QCOMPARE(failureOf(c.api.get(u"/api/v1/x"_s)), message);
}

void ApiClientTest::connectionFailures_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::newRow("no answer within the limit") << Reply::ok().never();
    // 1500 ms lies well beyond the 400 ms limit set in the test, so a slow machine does not turn
    // this into an answer in time.
    QTest::newRow("answer after the limit") << Reply::ok().withDelay(1500);
    // The text alone is 4000 characters, which makes the body long enough for the drop to fall
    // inside it.
    QTest::newRow("dropped mid-body")
        << Reply::ok(json::object{{"text", std::string(4000, 'x')}}).dropMidBody(100);
}

void ApiClientTest::connectionFailures()
{
    QFETCH(Reply, reply);
    TestServer server;
    server.on("GET", u"/api/v1/x"_s, reply);
    Client c(server);
    // The first limit is the normal one, the second the one for file uploads.
    c.api.setTimeLimits(400ms, 400ms);
    QCOMPARE(failureOf(c.api.get(u"/api/v1/x"_s)), noConnection);
    // A lost connection says nothing about the sign-in, so no refresh may be tried.
    QCOMPARE(c.refreshCalls, 0);
}

void ApiClientTest::refusedConnection()
{
    QString base;
    {
        // Started only to get an address. It is destroyed at the end of the block, so nothing
        // listens there when the requests below go out.
        TestServer gone;
        base = gone.baseUrl();
    }
    // The inner lambda is a coroutine whose closure is gone once the call returns. It must go on
    // capturing nothing, because a capture would be read from that dead closure if the coroutine
    // ever resumed later.
    ApiClient api(
        base, [] { return QString(); },
        [] { return []() -> QCoro::Task<bool> { co_return false; }(); });
    QCOMPARE(failureOf(api.get(u"/api/v1/me"_s)), noConnection);
    QCOMPARE(downloadFailureOf(api.getBytes(u"/api/v1/file"_s)), noConnection);
    // A write that never went out cannot have been done.
    QCOMPARE(failureOf(sendWrite(api, "POST")), noConnection);
    QCOMPARE(failureOf(sendWrite(api, "upload")), noConnection);
}

void ApiClientTest::writeReachesServerOnce_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<bool>("reused"); // sent on a connection an earlier answer kept open
    for (const char *kind : {"POST", "PUT", "PATCH", "DELETE", "upload"}) {
        QTest::addRow("%s on a new connection", kind) << QByteArray(kind) << false;
        QTest::addRow("%s on a kept connection", kind) << QByteArray(kind) << true;
    }
}

void ApiClientTest::writeReachesServerOnce()
{
    // The server acts and the connection closes before any byte of the answer: the HTTP layer
    // must not send the same write again, though a second try would be answered.
    QFETCH(QByteArray, kind);
    QFETCH(bool, reused);
    TestServer server;
    const QByteArray verb = verbOf(kind);
    // The first write meets the drop. The reply queued next would answer a repeat, and the write
    // would then seem to succeed: failureOf would return its marker instead of the expected text.
    server.on(verb, u"/api/v1/x"_s, Reply::ok().dropBeforeAnswer());
    server.on(verb, u"/api/v1/x"_s, Reply::ok());
    server.on("GET", u"/api/v1/me"_s, Reply::ok());
    Client c(server);
    // Leaves a connection open that the write may then be sent on. A close on a kept connection
    // looks to the sender like one that had gone stale, which is what tempts an HTTP layer to send
    // again.
    if (reused)
        awaitTask(c.api.get(u"/api/v1/me"_s));
    QCOMPARE(failureOf(sendWrite(c.api, kind)), unanswered);
    // A late repeat would arrive within moments; a read sent after it is answered after it.
    awaitTask(c.api.get(u"/api/v1/me"_s));
    // Counted by verb and path, because the reads around the write are recorded as well.
    QCOMPARE(server.requestsTo(verb, u"/api/v1/x"_s).size(), 1);
    QCOMPARE(c.refreshCalls, 0);
}

void ApiClientTest::unansweredWrite_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("failure");
    for (const char *kind : {"POST", "DELETE", "upload"}) {
        QTest::addRow("%s never answered", kind)
            << QByteArray(kind) << Reply::ok().never() << unanswered;
        QTest::addRow("%s answered after the limit", kind)
            << QByteArray(kind) << Reply::ok().withDelay(1500) << unanswered;
        QTest::addRow("%s dropped mid-answer", kind)
            << QByteArray(kind)
            << Reply::ok(json::object{{"text", std::string(4000, 'x')}}).dropMidBody(100)
            << unanswered;
        // An answer did arrive, so the text says it could not be read, but the write still counts
        // as possibly applied, as in the three rows above.
        QTest::addRow("%s answered unreadably", kind)
            << QByteArray(kind) << Reply::raw(R"({"success":)", "application/json") << unreadable;
    }
}

void ApiClientTest::unansweredWrite()
{
    QFETCH(QByteArray, kind);
    QFETCH(Reply, reply);
    QFETCH(QString, failure);
    TestServer server;
    server.on(verbOf(kind), u"/api/v1/x"_s, reply);
    Client c(server);
    c.api.setTimeLimits(400ms, 400ms);
    // Caught here and not through failureOf, because the exception itself is needed for
    // mayHaveBeenApplied. QFAIL leaves the test at once if nothing was thrown.
    try {
        awaitTask(sendWrite(c.api, kind));
        QFAIL("the write succeeded");
    } catch (const ApiException &e) {
        QCOMPARE(e.message(), failure);
        QVERIFY(mayHaveBeenApplied(e));
    }
    // Neither a lost nor an unreadable answer may lead to a second attempt, since the first may
    // have taken effect.
    QCOMPARE(server.requests().size(), 1);
}

void ApiClientTest::gatewayAnswers_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("mayHaveBeenDone");
    const QByteArray page = "<html><body><h1>504 Gateway Time-out</h1></body></html>";
    const json::object refusal{{"success", false}, {"message", "Hệ thống đang bảo trì"}};
    for (const char *kind : {"GET", "POST", "DELETE", "upload"}) {
        // The view compares the characters. Comparing the bare pointers would only compare
        // addresses.
        const bool write = QByteArrayView(kind) != "GET";
        // Each kind gets four rows for each of the three statuses and two more below, 14 in all.
        // For a 502 with a page, the GET row expects the text with "HTTP 502", while the POST row
        // expects "unreadable" and a write that may have been done.
        for (const int status : {502, 503, 504}) {
            // The gateway's own page: the API behind it may have gone on with a write.
            QTest::addRow("%s, %d with a gateway page", kind, status)
                << QByteArray(kind) << Reply::raw(page, "text/html", status)
                << (write ? unreadable : requestFailed(status)) << write;
            QTest::addRow("%s, %d with JSON that is no envelope", kind, status)
                << QByteArray(kind)
                << Reply::json(json::object{{"error", "upstream timed out"}}, status)
                << (write ? unreadable : requestFailed(status)) << write;
            // The API itself answered and refused.
            QTest::addRow("%s, %d with the envelope's refusal", kind, status)
                << QByteArray(kind) << Reply::json(refusal, status) << u"Hệ thống đang bảo trì"_s
                << false;
            QTest::addRow("%s, %d with an envelope without message", kind, status)
                << QByteArray(kind) << Reply::json(json::object{{"success", false}}, status)
                << requestFailed(status) << false;
        }
        // The API's own failure, not a gateway's: nothing was done.
        QTest::addRow("%s, 500 with an html page", kind)
            << QByteArray(kind) << Reply::raw(page, "text/html", 500) << requestFailed(500)
            << false;
        // A 200 with a page is unreadable for reads and writes alike; only for a write does it
        // leave open whether something was done.
        QTest::addRow("%s, 200 with an html page", kind)
            << QByteArray(kind) << Reply::raw(page, "text/html") << unreadable << write;
    }
}

void ApiClientTest::gatewayAnswers()
{
    QFETCH(QByteArray, kind);
    QFETCH(Reply, reply);
    QFETCH(QString, failure);
    QFETCH(bool, mayHaveBeenDone);
    TestServer server;
    server.on(verbOf(kind), u"/api/v1/x"_s, reply);
    Client c(server);
    // Keeps the exception beyond the catch block so that writeOutcome can look at it afterwards.
    // It stays null if the request succeeds, which the check after the block reports.
    std::exception_ptr caught;
    try {
        if (kind == "GET")
            awaitTask(c.api.get(u"/api/v1/x"_s));
        else
            awaitTask(sendWrite(c.api, kind));
    } catch (const ApiException &e) {
        QCOMPARE(e.message(), failure);
        caught = std::current_exception();
    }
    QVERIFY2(caught, "the request succeeded");
    QCOMPARE(server.requests().size(), 1);
    if (kind == "GET")
        return; // a read changes nothing, whatever its failure
    const WriteOutcome outcome = writeOutcome(caught);
    QCOMPARE(outcome.maybeDoneAnyway(), mayHaveBeenDone);
    QCOMPARE(outcome.end, mayHaveBeenDone ? WriteOutcome::maybeDone : WriteOutcome::refused);
    // In these rows a possibly done write always has the "unreadable" message, which does not
    // mention saving, so writeOutcome adds the sentence. The "unanswered" text would already hold
    // it.
    const QString maybeSaved = failure + u" Thay đổi có thể đã được lưu."_s;
    QCOMPARE(outcome.text, mayHaveBeenDone ? maybeSaved : failure);
}

void ApiClientTest::writeFailureTexts()
{
    const QString booking = u"Đặt phòng có thể đã được lưu."_s;
    QCOMPARE(writeFailureText(UnansweredWrite()), unanswered);
    // The caller's own sentence takes the place of the general one about saved changes; it is not
    // added after it.
    QCOMPARE(writeFailureText(UnansweredWrite(), booking),
             u"Không nhận được câu trả lời của máy chủ. "_s + booking);
    QCOMPARE(writeFailureText(UnreadableAnswer()), unreadable + u" Thay đổi có thể đã được lưu."_s);
    // This message has no sentence about saving, so the caller's is joined on with a blank.
    QCOMPARE(writeFailureText(UnreadableAnswer(), booking), unreadable + u' ' + booking);
    // A refusal or an unreachable server did nothing: the message alone.
    QCOMPARE(writeFailureText(RefusedRequest(u"Phòng đã có khách"_s, 422), booking),
             u"Phòng đã có khách"_s);
    QCOMPARE(writeFailureText(ApiException(noConnection), booking), noConnection);
    // A plain ApiException, the kind used for an unreachable server, must not count as possibly
    // applied, or a user would be warned about a change that never left the machine.
    QVERIFY(!mayHaveBeenApplied(ApiException(noConnection)));
}

void ApiClientTest::checkOutcomes_data()
{
    // Held as exception_ptr so that a row can also carry an exception that is no ApiException.
    QTest::addColumn<std::exception_ptr>("failure");
    QTest::addColumn<QString>("text");
    // The start of `unanswered` without its second sentence: a check has nothing that could have
    // been saved.
    const QString noAnswer = u"Không nhận được câu trả lời của máy chủ."_s;
    QTest::newRow("unanswered") << std::make_exception_ptr(UnansweredWrite()) << noAnswer;
    QTest::newRow("unreadable") << std::make_exception_ptr(UnreadableAnswer()) << unreadable;
    // An exception of a foreign type, such as one thrown while picking the answer apart, is
    // reported as an unreadable answer and its own text is not shown.
    QTest::newRow("not an ApiException")
        << std::make_exception_ptr(std::runtime_error("shape")) << unreadable;
    QTest::newRow("refused") << std::make_exception_ptr(RefusedRequest(u"Sai khoá API"_s, 422))
                             << u"Sai khoá API"_s;
}

// A check saves nothing: however its answer was lost, it failed and may be tried again.
void ApiClientTest::checkOutcomes()
{
    QFETCH(std::exception_ptr, failure);
    QFETCH(QString, text);
    const WriteOutcome outcome =
        writeOutcome(failure, u"Đặt phòng có thể đã được lưu."_s, Purpose::check);
    QCOMPARE(outcome.end, WriteOutcome::refused);
    QCOMPARE(outcome.text, text);
    // A null exception_ptr means nothing failed, and that gives the outcome `done`.
    QVERIFY(!writeOutcome({}, {}, Purpose::check).maybeDoneAnyway());
    QCOMPARE(writeOutcome({}, {}, Purpose::check).end, WriteOutcome::done);
}

void ApiClientTest::destroyedClientResumesCaller()
{
    TestServer server;
    server.on("GET", u"/api/v1/x"_s, Reply::ok().never());
    // Held by pointer so that the client can be destroyed while its request is still open.
    auto c = std::make_unique<Client>(server);
    auto task = c->api.get(u"/api/v1/x"_s);
    // The request goes out without the task being awaited. Waiting until the server has it makes
    // sure that the client is destroyed in the middle of a request and not before one began.
    QTRY_COMPARE(server.requests().size(), 1);
    c.reset();
    // The task outlives the client and must still finish with a failure. If it were never resumed,
    // the caller would wait for an answer that cannot come.
    QCOMPARE(failureOf(std::move(task)), noConnection);
}

void ApiClientTest::refreshAndRepeat()
{
    TestServer server;
    // The first request takes this 401 and the repeat takes the success queued after it.
    server.on("GET", u"/api/v1/me"_s, Reply::fail(u"Hết phiên"_s, 401));
    server.on("GET", u"/api/v1/me"_s, Reply::ok(json::object{{"name", "Lan"}}));
    Client c(server);
    const json::value data = awaitTask(c.api.get(u"/api/v1/me"_s));
    QCOMPARE(asStr(member(data, "name")), u"Lan"_s);
    QCOMPARE(c.refreshCalls, 1);
    QCOMPARE(server.requests().size(), 2);
    QCOMPARE(server.requests().at(0).header("authorization"), QByteArray("Bearer old-token"));
    // The repeat has to build its headers afresh after the refresh. Reusing the first request's
    // headers would send the old token and earn another 401.
    QCOMPARE(server.requests().at(1).header("authorization"), QByteArray("Bearer new-token"));
}

void ApiClientTest::secondUnauthorizedFails()
{
    TestServer server;
    server.on("POST", u"/api/v1/x"_s, Reply::fail(u"Lần một"_s, 401));
    server.on("POST", u"/api/v1/x"_s, Reply::fail(u"Lần hai"_s, 401));
    Client c(server);
    // The second 401 is final: its message is reported, not the first one's, and no further
    // refresh is tried, which keeps a server that refuses every token from causing an endless
    // loop.
    QCOMPARE(failureOf(c.api.post(u"/api/v1/x"_s, json::object{{"a", 1}})), u"Lần hai"_s);
    QCOMPARE(c.refreshCalls, 1);
    QCOMPARE(server.requests().size(), 2);
    // The repeat must carry the same body as the first attempt.
    QCOMPARE(server.requests().at(1).body, QByteArray(R"({"a":1})"));
}

void ApiClientTest::refreshFailedKeepsOwnAnswer()
{
    TestServer server;
    server.on("GET", u"/api/v1/x"_s, Reply::json(json::object{{"success", false}}, 401));
    Client c(server);
    c.refreshSucceeds = false;
    // Without a new token there is no point in a repeat, so the original 401 is reported. It has
    // no message, hence the text with "HTTP 401".
    QCOMPARE(failureOf(c.api.get(u"/api/v1/x"_s)), requestFailed(401));
    QCOMPARE(c.refreshCalls, 1);
    QCOMPARE(server.requests().size(), 1);
}

void ApiClientTest::refreshRequestNeverRefreshes()
{
    TestServer server;
    server.on("POST", u"/api/v1/auth/refresh"_s, Reply::fail(u"Phiên hết hạn"_s, 401));
    Client c(server);
    // A 401 on this path must not call the refresh handler: a refresh that itself asks for a
    // refresh could go round without end.
    QCOMPARE(failureOf(c.api.post(u"/api/v1/auth/refresh"_s, json::object{{"refresh_token", "r"}})),
             u"Phiên hết hạn"_s);
    QCOMPARE(c.refreshCalls, 0);
}

void ApiClientTest::uploadParts()
{
    TestServer server;
    server.on("POST", u"/api/v1/pms/import"_s, Reply::ok(json::object{{"imported", 3}}));
    Client c(server);
    const QByteArray csv = u"ten,sdt\nNguyễn Văn A,0905\n"_s.toUtf8();
    awaitTask(c.api.postFile(u"/api/v1/pms/import"_s, csv, u"file"_s, u"khách hàng.csv"_s,
                             {{u"hotel_id"_s, u"2"_s}, {u"type"_s, u"guests"_s}}));
    const RecordedRequest &r = server.last();
    // The multipart type takes the place of the JSON content type that the other requests send,
    // while Accept and Authorization stay the same.
    QVERIFY(r.header("content-type").startsWith("multipart/form-data; boundary="));
    QCOMPARE(r.header("accept"), QByteArray("application/json"));
    QCOMPARE(r.header("authorization"), QByteArray("Bearer old-token"));
    QCOMPARE(r.parts.size(), 3);
    QCOMPARE(r.parts[0].name, u"hotel_id"_s);
    QCOMPARE(r.parts[0].data, QByteArray("2"));
    QCOMPARE(r.parts[1].name, u"type"_s);
    // The form fields come first and the file last, in the third part.
    QCOMPARE(r.parts[2].name, u"file"_s);
    // The name holds a blank and Vietnamese letters and must reach the server unchanged.
    QCOMPARE(r.parts[2].fileName, u"khách hàng.csv"_s);
    // The type is the general one for bytes, although the name ends in .csv.
    QCOMPARE(r.parts[2].contentType, QByteArray("application/octet-stream"));
    QCOMPARE(r.parts[2].data, csv);
}

void ApiClientTest::uploadRepeatUsesNormalLimit()
{
    // The first attempt has the long file limit; the repeat after a refresh has the normal one.
    TestServer server;
    server.on("POST", u"/api/v1/up"_s, Reply::fail(u"Hết phiên"_s, 401).withDelay(700));
    server.on("POST", u"/api/v1/up"_s, Reply::ok().withDelay(700));
    Client c(server);
    // Both answers take 700 ms. That is within the 3000 ms file limit of the first attempt but
    // beyond the 300 ms normal limit of the repeat, so the first brings its 401 and the second
    // runs out.
    c.api.setTimeLimits(300ms, 3000ms);
    QCOMPARE(failureOf(c.api.postFile(u"/api/v1/up"_s, "abc", u"file"_s, u"a.txt"_s)), unanswered);
    QCOMPARE(c.refreshCalls, 1);
    // The failure comes from the client's own clock, so the server may not have recorded the
    // repeat yet; the count is polled for that reason.
    QTRY_COMPARE(server.requests().size(), 2);
    QCOMPARE(server.requests().at(1).parts.size(), 1);
    // The file's bytes must be sent in full again, although the first attempt has already used
    // them.
    QCOMPARE(server.requests().at(1).parts[0].data, QByteArray("abc"));
    QCOMPARE(server.requests().at(1).header("authorization"), QByteArray("Bearer new-token"));
}

void ApiClientTest::postOwnLimit_data()
{
    // The answer comes after 700 ms. Limits in milliseconds; an own limit of 0 means none.
    QTest::addColumn<int>("normalLimit");
    QTest::addColumn<int>("ownLimit");
    QTest::addColumn<bool>("answered");
    QTest::newRow("normal post, within the normal limit") << 2000 << 0 << true;
    QTest::newRow("own limit shorter than the answer") << 2000 << 300 << false;
    QTest::newRow("own limit longer than the normal one") << 300 << 3000 << true;
    // The file limit set in the test is 5000 ms, longer than the answer takes, so a plain post
    // that wrongly used it would be answered and fail this row.
    QTest::newRow("normal post, after the normal limit") << 300 << 0 << false;
}

void ApiClientTest::postOwnLimit()
{
    QFETCH(int, normalLimit);
    QFETCH(int, ownLimit);
    QFETCH(bool, answered);
    TestServer server;
    server.on("POST", u"/api/v1/slow"_s, Reply::ok(json::object{{"done", true}}).withDelay(700));
    Client c(server);
    c.api.setTimeLimits(std::chrono::milliseconds(normalLimit), 5000ms);
    const json::object body{{"a", 1}};
    std::optional<std::chrono::milliseconds> limit;
    // A row's 0 leaves the optional empty, which makes the post fall back to the normal limit. It
    // is not passed on as a limit of 0 ms.
    if (ownLimit > 0)
        limit = std::chrono::milliseconds(ownLimit);
    auto task = c.api.post(u"/api/v1/slow"_s, body, limit);
    if (answered) {
        const json::value data = awaitTask(std::move(task));
        QCOMPARE(member(data, "done"), json::value(true));
    } else {
        // The post went out: the server may have done it before the limit ran out.
        QCOMPARE(failureOf(std::move(task)), unanswered);
    }
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.last().body, QByteArray(R"({"a":1})"));
    QCOMPARE(c.refreshCalls, 0);

    // The limit belongs to that one request: the next post waits the normal time again.
    // (Answered at once: under a loaded machine even a quick answer can take a while.)
    server.on("POST", u"/api/v1/quick"_s, Reply::ok(json::object{{"n", 2}}));
    const json::value next = awaitTask(c.api.post(u"/api/v1/quick"_s));
    QCOMPARE(member(next, "n"), json::value(2));
}

void ApiClientTest::postOwnLimitCoversRepeat()
{
    // A long call refused for an expired sign-in is repeated with its own limit, not the
    // normal one: a slow answer to the repeat still arrives.
    TestServer server;
    server.on("POST", u"/api/v1/long"_s, Reply::fail(u"Hết phiên"_s, 401));
    server.on("POST", u"/api/v1/long"_s, Reply::ok(json::object{{"started", true}}).withDelay(700));
    Client c(server);
    // Both general limits are shorter than the 700 ms the repeat takes, so only the call's own
    // 3000 ms can let that answer arrive.
    c.api.setTimeLimits(300ms, 300ms);
    const std::optional<std::chrono::milliseconds> limit = 3000ms;
    const json::value data = awaitTask(c.api.post(u"/api/v1/long"_s, std::nullopt, limit));
    QCOMPARE(member(data, "started"), json::value(true));
    QCOMPARE(c.refreshCalls, 1);
    QCOMPARE(server.requests().size(), 2);
    // A post given std::nullopt as its body sends an empty object on the repeat too.
    QCOMPARE(server.requests().at(1).body, QByteArray("{}"));
    QCOMPARE(server.requests().at(1).header("authorization"), QByteArray("Bearer new-token"));
}

void ApiClientTest::download_data()
{
    QTest::addColumn<QByteArray>("disposition");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("quoted with a blank")
        << QByteArray("attachment; filename=\"phieu dang ky 12.pdf\"") << u"phieu dang ky 12.pdf"_s;
    // Without quotes the name stops at the semicolon, so "size=10" does not become part of it.
    QTest::newRow("unquoted ends at ;")
        << QByteArray("attachment; filename=rooming.pdf; size=10") << u"rooming.pdf"_s;
    // The file needs some name to be saved under, so a missing header gives a fixed one.
    QTest::newRow("no header") << QByteArray() << u"download.pdf"_s;
}

void ApiClientTest::download()
{
    QFETCH(QByteArray, disposition);
    QFETCH(QString, fileName);
    TestServer server;
    Reply reply = Reply::raw("%PDF-1.4 bytes", "application/pdf");
    if (!disposition.isEmpty())
        reply.withHeader("Content-Disposition", disposition);
    server.on("GET", u"/api/v1/pms/bookings/12/registration-card"_s, reply);
    Client c(server);
    const DownloadedFile file = awaitTask(c.api.getBytes(
        u"/api/v1/pms/bookings/12/registration-card"_s, ApiQuery{{u"hotel_id"_s, u"1"_s}}));
    QCOMPARE(file.bytes, QByteArray("%PDF-1.4 bytes"));
    QCOMPARE(file.fileName, fileName);
    // A download takes a query map as get does, and its values must reach the server.
    QCOMPARE(server.last().queryValue(u"hotel_id"_s), u"1"_s);
}

void ApiClientTest::downloadFailures_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("failure");
    // For a download a JSON answer means the server had no file to give, even with a 200, so its
    // envelope is read for the message.
    QTest::newRow("200 json is an envelope")
        << Reply::json(json::object{{"success", false}, {"message", "Không có phiếu"}})
        << u"Không có phiếu"_s;
    // Handing back these bytes would give the user a JSON text under the name of a document.
    QTest::newRow("200 json success is still no file")
        << Reply::ok(json::object{{"a", 1}}) << unreadable;
    // Here the message is taken from a body typed text/plain that has no success field, and it is
    // read as UTF-8, unlike the text/plain row for get.
    QTest::newRow("404 with message")
        << Reply::raw(R"({"message":"Không tìm thấy"})", "text/plain", 404) << u"Không tìm thấy"_s;
    QTest::newRow("500 html") << Reply::raw("<h1>oops</h1>", "text/html", 500)
                              << requestFailed(500);
    // Only a plain 200 counts as a file; another success status does not.
    QTest::newRow("201 is not 200") << Reply::raw("x", "application/pdf", 201) << unreadable;
}

void ApiClientTest::downloadFailures()
{
    QFETCH(Reply, reply);
    QFETCH(QString, failure);
    TestServer server;
    server.on("GET", u"/api/v1/file"_s, reply);
    Client c(server);
    QCOMPARE(downloadFailureOf(c.api.getBytes(u"/api/v1/file"_s)), failure);
}

void ApiClientTest::downloadRefreshes()
{
    TestServer server;
    server.on("GET", u"/api/v1/file"_s, Reply::fail(u"Hết phiên"_s, 401));
    server.on("GET", u"/api/v1/file"_s, Reply::raw("PDF", "application/pdf"));
    Client c(server);
    const DownloadedFile file = awaitTask(c.api.getBytes(u"/api/v1/file"_s));
    QCOMPARE(file.bytes, QByteArray("PDF"));
    // Downloads take the same path through the refresh as JSON requests: one refresh, then one
    // repeat with the new token.
    QCOMPARE(c.refreshCalls, 1);
    QCOMPARE(server.requests().at(1).header("authorization"), QByteArray("Bearer new-token"));
}

void ApiClientTest::pathSegments()
{
    QCOMPARE(ApiClient::pathSegment(u"vi"_s), u"vi"_s);
    // The slash is encoded so that a value cannot reach beyond its own path segment; the dots
    // stay. A blank becomes %20 here, while in a query it becomes "+".
    QCOMPARE(ApiClient::pathSegment(u"../x y"_s), u"..%2Fx%20y"_s);
    // "?" and "#" would otherwise end the path and begin a query or a fragment.
    QCOMPARE(ApiClient::pathSegment(u"a?b#c&d"_s), u"a%3Fb%23c%26d"_s);
}

// Runs the tests on a QCoreApplication: they need an event loop but no display. The .moc include
// below is required because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(ApiClientTest)
#include "api_client_test.moc"
