// The demo's fixture lookup: variants, number folders, envelopes, and paths that try to escape.

#include "core/base/clock.h"
#include "support/fixture_store.h"
#include "support/test_server.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <boost/json/parse.hpp>

using namespace Qt::StringLiterals;

namespace {

// Opening with WriteOnly truncates a file that is already there, and a short write counts as a
// failure too. qFatal ends the run, so a half-built tree can't pass for a wrong answer of the
// store.
void writeFile(const QString &path, const QByteArray &text)
{
    // Drops the last part of the path: ".../api/v1/me.json" leaves ".../api/v1". The folders must
    // exist first, because open() doesn't create them.
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Builds by hand the request the store reads, so most tests need no socket. Nothing is
// percent-decoded here, so path and query have to be given in decoded form.
RecordedRequest request(const QByteArray &method, const QString &path, const QString &query,
                        const QByteArray &body = {}, const QByteArray &bearer = {})
{
    RecordedRequest r;
    r.method = method;
    r.path = path;
    // "locale=en&v=2" gives the pairs (locale, en) and (v, 2). The value is all that follows the
    // first "=", so "a=b=c" would give "b=c", and a pair without "=" gets an empty value.
    for (const QString &pair : query.split(u'&', Qt::SkipEmptyParts))
        r.query.append({pair.section(u'=', 0, 0), pair.section(u'=', 1)});
    r.hasQuery = !query.isEmpty();
    r.body = body;
    // An empty body leaves json as the struct sets it up. The body has to be valid JSON, since
    // parse() throws on anything else and the test would fail there, before the store is asked.
    if (!body.isEmpty())
        r.json = boost::json::parse(
            boost::json::string_view(body.constData(), std::size_t(body.size())));
    // The header name is written in lower case, as "host" is in the picture test.
    if (!bearer.isEmpty())
        r.headers.append({"authorization", "Bearer " + bearer});
    return r;
}

// The data is pasted in as text, not parsed, so comparing with it checks the bytes: a rate of
// 150000.0 that came back as 150000 would fail.
QByteArray ok(const char *data)
{
    return "{\"success\":true,\"data\":" + QByteArray(data) + '}';
}

} // namespace

class FixtureStoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir _tmp;
    // A folder within _tmp, not _tmp itself, so that a file can lie beside the root and serve as
    // the target of the escape tests.
    QString _root;

private Q_SLOTS:
    // Runs once, before the tests and their data functions. The tests only read the tree it
    // writes, so they don't depend on each other's order.
    void initTestCase()
    {
        QVERIFY(_tmp.isValid());
        _root = _tmp.filePath(u"fixtures"_s);
        const QString get = _root + u"/GET/api/v1/"_s;
        writeFile(get + u"me.json"_s, R"({"name":"Lan","rate":150000.0})");
        writeFile(get + u"i18n.json"_s, R"({"locale":"vi"})");
        // A variant carries its conditions after "@", as pairs joined by "&". With i18n.json these
        // make three candidates for one path, from no condition to two.
        writeFile(get + u"i18n@locale=en.json"_s, R"({"locale":"en"})");
        writeFile(get + u"i18n@locale=en&v=2.json"_s, R"({"locale":"en2"})");
        // "_" stands for a number in the path, as a file name here and as a folder name for the
        // folio below. 17.json competes with it for the same path.
        writeFile(get + u"pms/bookings/_.json"_s, R"({"id":"any"})");
        writeFile(get + u"pms/bookings/17.json"_s, R"({"id":17})");
        writeFile(get + u"pms/bookings/_/folio.json"_s, R"({"folio":true})");
        // The "envelope" member makes this file set the whole answer and its status, where the
        // other files have their content wrapped as the data of a success.
        writeFile(get + u"full.json"_s,
                  R"({"envelope":{"success":false,"message":"Hết phòng"},"status":409})");
        writeFile(get + u"broken.json"_s, "{not json");
        writeFile(get + u"report.json"_s, R"({"download":{"content_type":"application/pdf",
            "filename":"bao_cao.pdf","base64":"JVBERi0xLjQ="}})");
        writeFile(_root + u"/POST/api/v1/auth/login.json"_s, R"({"access_token":"demo"})");
        // One secret lies beside the root and one inside it, but outside every method folder. The
        // first is the target of climbing paths, the second of a method such as ".", which would
        // turn root/./secret.json into a match.
        writeFile(_tmp.filePath(u"secret.json"_s), R"({"secret":1})");
        writeFile(_root + u"/secret.json"_s, R"({"secret":2})");
        // The link's own path is a plain one within GET, so the text of the path gives nothing
        // away; just where the link leads does.
        QVERIFY(QFile::link(_tmp.filePath(u"secret.json"_s), get + u"link.json"_s));

        writeFile(_root + u"/POST/api/v1/auth/refresh.json"_s, R"({"access_token":"demo2"})");
        writeFile(get + u"plans.json"_s, R"({"plan":"main"})");
        // A user's folder repeats the method and path layout of the root. It is named by the
        // e-mail in lower case, which is what a typed address has to be brought to.
        const QString viewer = _root + u"/users/xem@songhan.vn"_s;
        writeFile(viewer + u"/POST/api/v1/auth/login.json"_s,
                  R"({"access_token":"view-a","refresh_token":"view-r"})");
        writeFile(viewer + u"/POST/api/v1/auth/refresh.json"_s, R"({"access_token":"view-b"})");
        writeFile(viewer + u"/GET/api/v1/me.json"_s, R"({"name":"Khoa"})");

        writeFile(get + u"days.json"_s,
                  R"({"from":"{{today-1}}","at":"{{today}}T09:00","to":"{{today+31}}"})");
        // The mark is in the file name here, so it has to be replaced before the name is compared
        // with the query.
        writeFile(get + u"close@date={{today-1}}.json"_s, R"({"closed":true})");
        writeFile(get + u"media.json"_s, R"([{"url":"{{base}}/uploads/a.png"}])");
        writeFile(_root + u"/POST/api/v1/orders/open.json"_s, R"({"order_id":203})");
        writeFile(_root + u"/POST/api/v1/orders/open@table_id=12.json"_s, R"({"order_id":101})");
        writeFile(_root + u"/POST/api/v1/orders/open@paid=true&table_id=12.json"_s,
                  R"({"order_id":102})");
    }

    // The second demo user answers from its own folder first, known by its sign-in e-mail and
    // then by the tokens its own files hand out.
    void answersByUser_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("bearer");
        QTest::addColumn<QByteArray>("answer");

        // The address has spaces around it and capitals in it, so it finds the folder only once
        // trimmed and lowered.
        QTest::newRow("viewer signs in")
            << QByteArray("POST") << u"/api/v1/auth/login"_s
            << QByteArray(R"({"email":" Xem@SongHan.vn ","password":"x"})") << QByteArray()
            << ok(R"({"access_token":"view-a","refresh_token":"view-r"})");
        QTest::newRow("anyone else signs in as the demo user")
            << QByteArray("POST") << u"/api/v1/auth/login"_s
            << QByteArray(R"({"email":"lan@songhan.vn","password":"x"})") << QByteArray()
            << ok(R"({"access_token":"demo"})");
        // Put after "users/", this address would lead up and back down into the viewer's folder.
        // Being taken for nobody's, it gets the common login and not view-a.
        QTest::newRow("an e-mail that climbs out is nobody's")
            << QByteArray("POST") << u"/api/v1/auth/login"_s
            << QByteArray(R"({"email":"../users/xem@songhan.vn","password":"x"})") << QByteArray()
            << ok(R"({"access_token":"demo"})");
        // view-r stands in the viewer's login.json, which ties it to that folder. r1 in the next
        // row stands in no file and gets the common answer.
        QTest::newRow("viewer's refresh token")
            << QByteArray("POST") << u"/api/v1/auth/refresh"_s
            << QByteArray(R"({"refresh_token":"view-r"})") << QByteArray()
            << ok(R"({"access_token":"view-b"})");
        QTest::newRow("another refresh token") << QByteArray("POST") << u"/api/v1/auth/refresh"_s
                                               << QByteArray(R"({"refresh_token":"r1"})")
                                               << QByteArray() << ok(R"({"access_token":"demo2"})");
        QTest::newRow("viewer's own file") << QByteArray("GET") << u"/api/v1/me"_s << QByteArray()
                                           << QByteArray("view-a") << ok(R"({"name":"Khoa"})");
        // view-b is handed out by refresh.json, not by login.json, so the tokens of both files
        // have to lead to the viewer.
        QTest::newRow("viewer's refreshed token")
            << QByteArray("GET") << u"/api/v1/me"_s << QByteArray() << QByteArray("view-b")
            << ok(R"({"name":"Khoa"})");
        // The viewer's folder has no plans.json, so the lookup goes on to the common tree instead
        // of ending in 404.
        QTest::newRow("viewer falls back to the common files")
            << QByteArray("GET") << u"/api/v1/plans"_s << QByteArray() << QByteArray("view-a")
            << ok(R"({"plan":"main"})");
        QTest::newRow("demo user's token")
            << QByteArray("GET") << u"/api/v1/me"_s << QByteArray() << QByteArray("demo")
            << ok(R"({"name":"Lan","rate":150000.0})");
    }

    void answersByUser()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, bearer);
        QFETCH(QByteArray, answer);
        // Each row gets a new store, which has seen no sign-in. A token is therefore known from
        // the files alone, not from an earlier request.
        const Reply reply = FixtureStore(_root).answer(request(method, path, {}, body, bearer));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, answer);
    }

    // Dates marked in a file, and in a variant's name, follow the store's today: a leap day here.
    void datesFollowToday()
    {
        // With the day given, the results are fixed: 29 February less 1 is the 28th, and plus 31
        // is 31 March.
        const FixtureStore store(_root, QDate(2024, 2, 29));
        QCOMPARE(store.answer(request("GET", u"/api/v1/days"_s, {})).body,
                 ok(R"({"from":"2024-02-28","at":"2024-02-29T09:00","to":"2024-03-31"})"));
        QCOMPARE(store.answer(request("GET", u"/api/v1/close"_s, u"date=2024-02-28"_s)).body,
                 ok(R"({"closed":true})"));
        // Today is not the day before today, so the variant doesn't match, and there is no plain
        // close.json to fall back on.
        QCOMPARE(store.answer(request("GET", u"/api/v1/close"_s, u"date=2024-02-29"_s)).status,
                 404);
        // Text without marks goes out byte for byte.
        QCOMPARE(store.answer(request("GET", u"/api/v1/me"_s, {})).body,
                 ok(R"({"name":"Lan","rate":150000.0})"));
    }

    // A store given no day reads the console's clock at each request: a demo left running over
    // midnight moves on with it.
    void datesFollowTheClockOverMidnight()
    {
        // Made before either clock is set, so a store that kept the day of its construction would
        // fail both halves.
        const FixtureStore store(_root);
        const auto days = [&store] {
            return store.answer(request("GET", u"/api/v1/days"_s, {})).body;
        };
        {
            // The inner scope ends this clock before the morning one is made. The evening's 31
            // December plus 31 days is 31 January of the next year.
            const FixedClock evening(QDateTime(QDate(2027, 12, 31), QTime(23, 59)));
            QCOMPARE(days(),
                     ok(R"({"from":"2027-12-30","at":"2027-12-31T09:00","to":"2028-01-31"})"));
        }
        const FixedClock morning(QDateTime(QDate(2028, 1, 1), QTime(0, 1)));
        QCOMPARE(days(), ok(R"({"from":"2027-12-31","at":"2028-01-01T09:00","to":"2028-02-01"})"));
        // The variant's name moves on as well: on 1 January 2028 {{today-1}} reads 2027-12-31, a
        // date that would not have matched the evening before.
        QCOMPARE(store.answer(request("GET", u"/api/v1/close"_s, u"date=2027-12-31"_s)).body,
                 ok(R"({"closed":true})"));
    }

    // Pictures the demo names are at the address the request came to, whatever its port.
    void picturesAtTheDemosOwnAddress_data()
    {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("another port") << QByteArray("127.0.0.1:9123")
                                      << ok("[{\"url\":\"http://127.0.0.1:9123/uploads/a.png\"}]");
        QTest::newRow("a host that would break the text")
            << QByteArray("a b/c") << ok("[{\"url\":\"http://127.0.0.1/uploads/a.png\"}]");
        QTest::newRow("no host") << QByteArray()
                                 << ok("[{\"url\":\"http://127.0.0.1/uploads/a.png\"}]");
    }

    void picturesAtTheDemosOwnAddress()
    {
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, answer);
        RecordedRequest r = request("GET", u"/api/v1/media"_s, {});
        // The "no host" row leaves the header out altogether; it doesn't send an empty one.
        if (!host.isEmpty())
            r.headers.append({"host", host});
        QCOMPARE(FixtureStore(_root).answer(r).body, answer);
    }

    // A write answers by the members of its JSON body as a read does by its query.
    void writesAnswerByTheirBody_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("answer");
        // No file name mentions outlet_id, so that member is ignored and table_id=12 decides.
        QTest::newRow("named table") << QByteArray(R"({"outlet_id":1,"table_id":12})") << QString()
                                     << ok(R"({"order_id":101})");
        // Both variants match this body. The one with two pairs beats the one with a single pair,
        // whatever the order of the members, and the JSON true matches the text "true".
        QTest::newRow("most pairs win") << QByteArray(R"({"table_id":12,"paid":true})") << QString()
                                        << ok(R"({"order_id":102})");
        QTest::newRow("another table") << QByteArray(R"({"outlet_id":1,"table_id":13})")
                                       << QString() << ok(R"({"order_id":203})");
        // The string has a trailing space and is compared as it is, so it differs from 12 and the
        // plain open.json answers.
        QTest::newRow("a number as text is not the number")
            << QByteArray(R"({"table_id":"12 "})") << QString() << ok(R"({"order_id":203})");
        QTest::newRow("query pairs count too")
            << QByteArray(R"({})") << u"table_id=12"_s << ok(R"({"order_id":101})");
        // Only top-level members count: the table_id here sits inside "order", so no variant
        // matches.
        QTest::newRow("nested members do not")
            << QByteArray(R"({"order":{"table_id":12}})") << QString() << ok(R"({"order_id":203})");
    }

    void writesAnswerByTheirBody()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, query);
        QFETCH(QByteArray, answer);
        const Reply reply =
            FixtureStore(_root).answer(request("POST", u"/api/v1/orders/open"_s, query, body));
        QCOMPARE(reply.body, answer);
    }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");

        // The message repeats the requested path, so the expected bytes hold for this one path.
        const QByteArray missingBooking =
            u"{\"success\":false,\"message\":\"Chưa có dữ liệu mẫu cho /api/v1/pms/bookings/abc\"}"_s
                .toUtf8();

        QTest::newRow("plain, numbers as written")
            << QByteArray("GET") << u"/api/v1/me"_s << QString() << 200
            << ok(R"({"name":"Lan","rate":150000.0})");
        QTest::newRow("variant") << QByteArray("GET") << u"/api/v1/i18n"_s << u"locale=en"_s << 200
                                 << ok(R"({"locale":"en"})");
        QTest::newRow("variant, other pairs ignored")
            << QByteArray("GET") << u"/api/v1/i18n"_s << u"x=1&locale=en"_s << 200
            << ok(R"({"locale":"en"})");
        // The query has its pairs in another order than the file name. locale=en alone matches
        // too, but the file with more pairs wins.
        QTest::newRow("most specific variant")
            << QByteArray("GET") << u"/api/v1/i18n"_s << u"v=2&locale=en"_s << 200
            << ok(R"({"locale":"en2"})");
        // A value that no variant has falls back to the plain file, not to 404.
        QTest::newRow("no variant matches") << QByteArray("GET") << u"/api/v1/i18n"_s
                                            << u"locale=fr"_s << 200 << ok(R"({"locale":"vi"})");
        QTest::newRow("number by _") << QByteArray("GET") << u"/api/v1/pms/bookings/18"_s
                                     << QString() << 200 << ok(R"({"id":"any"})");
        QTest::newRow("own file before _") << QByteArray("GET") << u"/api/v1/pms/bookings/17"_s
                                           << QString() << 200 << ok(R"({"id":17})");
        QTest::newRow("number folder by _")
            << QByteArray("GET") << u"/api/v1/pms/bookings/5/folio"_s << QString() << 200
            << ok(R"({"folio":true})");
        // "abc" is no number, so "_" doesn't stand for it even though _.json exists.
        QTest::newRow("_ only for numbers") << QByteArray("GET") << u"/api/v1/pms/bookings/abc"_s
                                            << QString() << 404 << missingBooking;
        QTest::newRow("whole envelope")
            << QByteArray("GET") << u"/api/v1/full"_s << QString() << 409
            << u"{\"success\":false,\"message\":\"Hết phòng\"}"_s.toUtf8();
        QTest::newRow("write with fixture") << QByteArray("POST") << u"/api/v1/auth/login"_s
                                            << QString() << 200 << ok(R"({"access_token":"demo"})");
        // A write with no file succeeds with an empty object, where a read with no file is a 404.
        QTest::newRow("write without fixture")
            << QByteArray("DELETE") << u"/api/v1/pms/rooms/3"_s << QString() << 200 << ok("{}");
        // The message gives the bare file name, without the folder it lies in.
        QTest::newRow("not JSON")
            << QByteArray("GET") << u"/api/v1/broken"_s << QString() << 500
            << u"{\"success\":false,\"message\":\"Dữ liệu mẫu hỏng: broken.json\"}"_s.toUtf8();
    }

    void answers()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(int, status);
        QFETCH(QByteArray, body);

        // Has to come before the request that logs the warning. It also demands it: the test fails
        // if no such message arrives.
        if (path.endsWith(u"broken"_s))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"not JSON"_s));
        const Reply reply = FixtureStore(_root).answer(request(method, path, query));
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.body, body);
    }

    // A "download" member is sent as a file: the body is the decoded base64 without the success
    // wrapper, and the type and name move into headers.
    void fileDownload()
    {
        const Reply reply = FixtureStore(_root).answer(request("GET", u"/api/v1/report"_s, {}));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, QByteArray("%PDF-1.4"));
        QVERIFY(reply.headers.contains({"Content-Type", "application/pdf"}));
        QVERIFY(reply.headers.contains(
            {"Content-Disposition", "attachment; filename=\"bao_cao.pdf\""}));
    }

    void staysInsideTheFolder_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");

        QTest::newRow("dot dot") << QByteArray("GET") << u"/../../secret"_s;
        // From GET/api/v1 four steps up pass api, GET and the root and end in _tmp, where
        // secret.json lies.
        QTest::newRow("dot dot inside") << QByteArray("GET") << u"/api/v1/../../../../secret"_s;
        QTest::newRow("backslashes") << QByteArray("GET") << u"/..\\..\\secret"_s;
        QTest::newRow("absolute in segment") << QByteArray("GET") << _tmp.filePath(u"secret"_s);
        QTest::newRow("method as path") << QByteArray("../..") << u"/secret"_s;
        QTest::newRow("method dot") << QByteArray(".") << u"/secret"_s;
        // No dots at all: this path is refused because the link's target is outside the root.
        QTest::newRow("link out of the folder") << QByteArray("GET") << u"/api/v1/link"_s;
    }

    void staysInsideTheFolder()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        const FixtureStore store(_root);
        // An empty name means that no file was chosen. The 404 is checked as well, because a write
        // without a file can answer 200, and these odd methods must not be treated like that.
        QCOMPARE(store.fileFor(request(method, path, {})), QString());
        QCOMPARE(store.answer(request(method, path, {})).status, 404);
    }

    // Through the server, whose path decoding turns %2e into ".".
    void encodedEscapeThroughTheServer()
    {
        const FixtureStore store(_root);
        TestServer server;
        // The lambda holds the store by reference, so the store is declared before the server and
        // outlives it.
        server.setFallback([&store](const RecordedRequest &r) { return store.answer(r); });
        QTcpSocket socket;
        socket.connectToHost(u"127.0.0.1"_s, server.port());
        QTRY_COMPARE(socket.state(), QAbstractSocket::ConnectedState);
        // Written to the socket by hand, in both letter cases, so that no HTTP client can resolve
        // the dots before they are sent.
        socket.write("GET /api/v1/%2e%2e/%2E%2E/%2e%2e/%2e%2e/secret HTTP/1.1\r\nHost: x\r\n\r\n");
        QByteArray received;
        // The answer may come in pieces, so they are added up until the blank line and the first
        // "{" of the body are in.
        QTRY_VERIFY((received += socket.readAll()).contains("\r\n\r\n{"));
        QVERIFY(received.startsWith("HTTP/1.1 404 Not Found\r\n"));
        // The 404 message itself repeats the path, which ends in "secret". So the check looks for
        // the word as a JSON key, the way the secret files have it.
        QVERIFY(!received.contains("secret\":"));
        // Shows that the dots reached the store decoded, so the 404 is the store's own refusal and
        // not that of an unknown encoded path.
        QCOMPARE(server.last().path, u"/api/v1/../../../../secret"_s);
    }
};

// No GUI is needed, but the socket and the QTRY_ waits need an event loop, which the core
// application gives.
QTEST_GUILESS_MAIN(FixtureStoreTest)
#include "fixture_store_test.moc"
