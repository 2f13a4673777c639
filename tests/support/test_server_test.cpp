// The test server itself, driven by a plain QNetworkAccessManager and a raw socket.

#include "support/test_server.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <boost/json.hpp>
#include <memory>

using namespace Qt::StringLiterals;
namespace json = boost::json;

using Pairs = QList<QPair<QString, QString>>;

// Each test builds its own TestServer, scripts it, sends a request and waits with a QTRY macro
// before it checks the server's log or the reply. Client and server share one thread, so those
// waits are what lets either side move: they run the event loop. A check placed before the wait
// would see no traffic.
class TestServerTest : public QObject {
    Q_OBJECT

    QNetworkAccessManager _nam;

    // The target is joined on as bytes that are already percent-encoded, and fromEncoded keeps
    // escapes such as %2B, so a row can compare rawTarget with exactly what it asked for. The
    // caller owns the reply.
    std::unique_ptr<QNetworkReply> _get(const TestServer &server, const QByteArray &target)
    {
        const QUrl url = QUrl::fromEncoded(server.baseUrl().toUtf8() + target, QUrl::StrictMode);
        return std::unique_ptr<QNetworkReply>(_nam.get(QNetworkRequest(url)));
    }

private Q_SLOTS:
    void decodesTarget_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("hasQuery");
        QTest::addColumn<Pairs>("query");

        QTest::newRow("plain") << QByteArray("/api/v1/me") << u"/api/v1/me"_s << false << Pairs{};
        // A bare "?" yields no pairs, so only hasQuery tells this target from the plain one.
        QTest::newRow("empty query")
            << QByteArray("/api/v1/me?") << u"/api/v1/me"_s << true << Pairs{};
        // The repeated key b keeps both values and its place around a; a map would lose the order
        // or one of the values.
        QTest::newRow("order and plus")
            << QByteArray("/x?b=2&a=hello+world&b=3") << u"/x"_s << true
            << Pairs{{u"b"_s, u"2"_s}, {u"a"_s, u"hello world"_s}, {u"b"_s, u"3"_s}};
        // Splitting has to come before decoding: %26 and %3D become "&" and "=" inside the value
        // of op, and %2B becomes a real plus while a bare "+" is a space. The key flag has no "="
        // and still gives a pair, with an empty value.
        QTest::newRow("utf-8 and reserved")
            << QByteArray("/x?city=%C4%90%C3%A0+N%E1%BA%B5ng&op=%2B%26%3D&flag") << u"/x"_s << true
            << Pairs{{u"city"_s, u"Đà Nẵng"_s}, {u"op"_s, u"+&="_s}, {u"flag"_s, QString()}};
        // In a path "+" is an ordinary character and only %20 becomes a space, unlike in a query.
        QTest::newRow("encoded path") << QByteArray("/docs/h%C6%B0%E1%BB%9Bng+d%E1%BA%ABn%20a")
                                      << u"/docs/hướng+dẫn a"_s << false << Pairs{};
    }

    void decodesTarget()
    {
        QFETCH(QByteArray, target);
        QFETCH(QString, path);
        QFETCH(bool, hasQuery);
        QFETCH(Pairs, query);

        TestServer server;
        // The script is registered under the decoded path, so a wrong decoding also misses the
        // script and shows as a 404 in the error check below.
        server.on("GET", path, Reply::ok());
        auto reply = _get(server, target);
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.last().rawTarget, target);
        QCOMPARE(server.last().path, path);
        QCOMPARE(server.last().hasQuery, hasQuery);
        QCOMPARE(server.last().query, query);
    }

    void parsesJsonBodyAndAnswersEnvelope()
    {
        TestServer server;
        server.on("POST", u"/api/v1/auth/login"_s,
                  Reply::ok(json::object{{"access_token", "abc"}}).withHeader("X-Trace", "7"));
        QNetworkRequest request(QUrl(server.baseUrl() + u"/api/v1/auth/login"_s));
        request.setRawHeader("Content-Type", "application/json");
        std::unique_ptr<QNetworkReply> reply(
            _nam.post(request, R"({"email":"lan@songhan.vn","ten":"Lan","n":2.0})"));
        QTRY_VERIFY(reply->isFinished());

        const RecordedRequest &got = server.last();
        QCOMPARE(got.method, "POST");
        QCOMPARE(got.header("content-type"), "application/json");
        QVERIFY(got.json && got.json->is_object());
        QCOMPARE(got.json->at("email").as_string(), "lan@songhan.vn");
        // Written as 2.0, the number must parse as a double; a plain 2 would be stored as an
        // integer and fail here.
        QVERIFY(got.json->at("n").is_double());

        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(reply->rawHeader("X-Trace"), "7");
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(),
                 u"application/json; charset=utf-8"_s);
        // Compared as text, so the order of the keys and the absence of spaces count too.
        QCOMPARE(reply->readAll(), R"({"success":true,"data":{"access_token":"abc"}})");
    }

    void parsesMultipartParts()
    {
        TestServer server;
        server.on("POST", u"/upload"_s, Reply::ok());
        // Bytes that look like a boundary line must stay inside the file's data.
        static const char pdf[] = "%PDF\r\n--not-a-boundary\r\n\0\xff";
        // The length is given because the data holds a zero byte, where a C-string conversion
        // would stop. sizeof counts 27 bytes with the literal's own terminator, and taking one off
        // leaves the 26 of the file.
        const QByteArray fileBytes(pdf, sizeof pdf - 1);

        auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart field;
        field.setRawHeader("Content-Disposition", "form-data; name=\"hotel_id\"");
        field.setBody("2");
        multi->append(field);
        QHttpPart file;
        // The quoted file name holds a semicolon, a space and UTF-8 letters, so splitting the
        // header at each ";" would cut the name short.
        file.setRawHeader("Content-Disposition",
                          u"form-data; name=\"file\"; filename=\"hóa đơn; 17.pdf\""_s.toUtf8());
        file.setRawHeader("Content-Type", "application/octet-stream");
        file.setBody(fileBytes);
        multi->append(file);
        std::unique_ptr<QNetworkReply> reply(
            _nam.post(QNetworkRequest(QUrl(server.baseUrl() + u"/upload"_s)), multi));
        // post() does not take ownership of the multipart, which must live as long as the reply
        // that reads from it. As a child of the reply it is deleted with it.
        multi->setParent(reply.get());
        QTRY_VERIFY(reply->isFinished());

        const QList<MultipartPart> &parts = server.last().parts;
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0].name, u"hotel_id"_s);
        QVERIFY(parts[0].fileName.isEmpty());
        QCOMPARE(parts[0].data, "2");
        QCOMPARE(parts[1].name, u"file"_s);
        QCOMPARE(parts[1].fileName, u"hóa đơn; 17.pdf"_s);
        QCOMPARE(parts[1].contentType, "application/octet-stream");
        QCOMPARE(parts[1].data, fileBytes);
    }

    void usesScriptsInTurnThenKeepsTheLast()
    {
        TestServer server;
        server.on("GET", u"/seq"_s, Reply::fail(u"Hết hạn"_s, 401));
        server.on("GET", u"/seq"_s, Reply::raw("a", "text/plain"));
        server.on("GET", u"/seq"_s, Reply::raw("b", "text/plain"));
        QList<int> statuses;
        QByteArrayList bodies;
        // Four requests meet three scripts, each finished before the next starts, so the turns are
        // fixed: 401, "a", "b", then "b" again from the last script.
        for (int i = 0; i < 4; ++i) {
            auto reply = _get(server, "/seq");
            QTRY_VERIFY(reply->isFinished());
            statuses << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            bodies << reply->readAll();
        }
        QCOMPARE(statuses, (QList<int>{401, 200, 200, 200}));
        // The first body is the JSON failure message, already covered by its status, so the
        // comparison starts at the second.
        QCOMPARE(bodies.mid(1), (QByteArrayList{"a", "b", "b"}));
        QCOMPARE(server.requestsTo("GET", u"/seq"_s).size(), 4);
    }

    // A held answer waits for the test: the request is recorded at once, its answer goes on
    // release(), and a later request on the same connection waits behind it.
    void holdsTheAnswerUntilReleased()
    {
        TestServer server;
        server.on("GET", u"/slow"_s, Reply::ok(json::object{{"n", 1}}).held());
        // The spy is connected before the request goes out, so it can't miss the signal.
        QSignalSpy held(&server, &TestServer::answerHeld);
        auto reply = _get(server, "/slow");
        QTRY_COMPARE(held.size(), 1);
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.heldAnswers(), 1);
        QVERIFY(!reply->isFinished());

        QCOMPARE(server.release(), 1);
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(server.heldAnswers(), 0);
        // The queue is empty after release(), so there is nothing left to send and the call
        // reports false.
        QVERIFY(!server.releaseOne());
    }

    // A held drop: the server acted, and the connection closes only when the test says so.
    void holdsADropUntilReleased()
    {
        TestServer server;
        server.on("POST", u"/pay"_s, Reply::ok().dropBeforeAnswer().held());
        // The client sends a request again once when its connection closes before an answer.
        server.on("POST", u"/pay"_s, Reply::ok().dropBeforeAnswer());
        QNetworkRequest request(QUrl(server.baseUrl() + u"/pay"_s));
        request.setRawHeader("Content-Type", "application/json");
        std::unique_ptr<QNetworkReply> reply(_nam.post(request, "{}"));
        QTRY_COMPARE(server.heldAnswers(), 1);
        QVERIFY(!reply->isFinished());
        // One release is enough: a repeated request takes the second script, which drops without
        // waiting. With the held script alone, that one would answer the repeat as well and the
        // reply would hang until another release.
        QVERIFY(server.releaseOne());
        QTRY_VERIFY(reply->isFinished());
        QVERIFY(reply->error() != QNetworkReply::NoError);
    }

    void destroyedWithATimerPending()
    {
        auto server = std::make_unique<TestServer>();
        server->on("GET", u"/slow"_s, Reply::ok().withDelay(200));
        auto reply = _get(*server, "/slow");
        // The request is recorded well before its 200 ms delay ends, so the server is destroyed
        // while the answer is still due. The client must then get an error and not wait forever.
        QTRY_COMPARE(server->requests().size(), 1);
        server.reset();
        QTRY_VERIFY(reply->isFinished());
        QVERIFY(reply->error() != QNetworkReply::NoError);
    }

    void dropsTheConnectionMidBody()
    {
        TestServer server;
        server.on("GET", u"/file"_s,
                  Reply::raw(QByteArray(100, 'x'), "application/pdf").dropMidBody(10));
        auto reply = _get(server, "/file");
        QTRY_VERIFY(reply->isFinished());
        QVERIFY(reply->error() != QNetworkReply::NoError);
        // Of 100 bytes only 10 are sent. The client may hand over fewer after the error, so just
        // the upper bound is checked.
        QVERIFY(reply->readAll().size() <= 10);
    }

    // The server acts on the request, then the connection closes before a byte of the answer.
    void dropsTheConnectionBeforeAnswering()
    {
        TestServer server;
        server.on("POST", u"/pay"_s, Reply::ok().dropBeforeAnswer());
        // A raw socket sends the request once, where the network manager may repeat it after a
        // drop, so the count of one request below is exact.
        QTcpSocket socket;
        socket.connectToHost(u"127.0.0.1"_s, server.port());
        QTRY_COMPARE(socket.state(), QAbstractSocket::ConnectedState);
        socket.write("POST /pay HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}");
        QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(socket.readAll(), QByteArray());
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.last().body, QByteArray("{}"));
    }

    void recordsUnscriptedRequests()
    {
        TestServer server;
        server.expectUnscripted();
        server.setFallback([](const RecordedRequest &r) -> std::optional<Reply> {
            if (r.path == u"/known"_s)
                return Reply::ok(json::object{{"from", "fallback"}});
            return std::nullopt;
        });
        QSignalSpy received(&server, &TestServer::requestReceived);
        auto known = _get(server, "/known");
        auto unknown = _get(server, "/nothing?x=1");
        QTRY_VERIFY(known->isFinished() && unknown->isFinished());
        QCOMPARE(known->error(), QNetworkReply::NoError);
        QCOMPARE(unknown->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
        const auto body = json::parse(unknown->readAll().toStdString());
        QCOMPARE(body.at("success").as_bool(), false);
        // The entry holds method and path only; the "?x=1" that was sent is left out.
        QCOMPARE(server.unscripted(), QStringList{u"GET /nothing"_s});
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(received.size(), 2);
        // The two requests run at the same time and may arrive in either order, so the index is
        // looked up. The signals come in the order of the log, so it fits both lists.
        const auto unknownAt = server.requests()[0].path == u"/nothing"_s ? 0 : 1;
        QCOMPARE(received[unknownAt][0].value<RecordedRequest>().queryValue(u"x"_s), u"1"_s);
    }

    void unscriptedRequestFailsTheTest()
    {
        auto server = std::make_unique<TestServer>();
        auto reply = _get(*server, "/nothing");
        QTRY_VERIFY(reply->isFinished());
        // The expectation applies to the next check made, so it stands after the QTRY_VERIFY,
        // which would otherwise use it up, and directly before the server is destroyed.
        QEXPECT_FAIL("", "the server reports the request no script answered", Continue);
        server.reset();
        QVERIFY(true); // an XPASS here: the server reported nothing
    }

    // Chunked body, 100-continue and two pipelined requests in one write, answered in order.
    void servesRawPipelinedRequests()
    {
        TestServer server;
        // The first answer is delayed by 100 ms and the second is not, so a server that didn't
        // queue its answers per connection would send "second" first.
        server.on("POST", u"/a"_s, Reply::raw("first", "text/plain").withDelay(100));
        server.on("GET", u"/b"_s, Reply::raw("second", "text/plain"));
        QTcpSocket socket;
        socket.connectToHost(u"127.0.0.1"_s, server.port());
        QTRY_COMPARE(socket.state(), QAbstractSocket::ConnectedState);
        socket.write("POST /a HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
                     "Transfer-Encoding: chunked\r\n\r\n");
        QByteArray received;
        // The condition is evaluated again on each try; readAll() takes only new bytes, so the
        // text builds up across tries and into the later wait.
        QTRY_VERIFY((received += socket.readAll()).contains("100 Continue"));
        // Chunks of 4 and 6 bytes make the 10 of "Wikipedia!"; the ";x=1" after the size is a
        // chunk extension and not data. The zero chunk ends the body, and the bytes behind it must
        // be kept as the start of the next request.
        socket.write("4\r\nWiki\r\n6;x=1\r\npedia!\r\n0\r\n\r\n"
                     "GET /b?x=1 HTTP/1.1\r\nHost: x\r\n\r\n");
        QTRY_VERIFY((received += socket.readAll()).endsWith("second"));
        // indexOf() gives -1 for a missing text, which would pass here; the next check makes sure
        // that "first" is there.
        QVERIFY(received.indexOf("first") < received.indexOf("second"));
        QVERIFY(received.contains("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                                  "Content-Length: 5\r\n\r\nfirst"));
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests()[0].body, "Wikipedia!");
        QCOMPARE(server.requests()[1].queryValue(u"x"_s), u"1"_s);
    }
};

// The tests need an event loop but no windows, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestServerTest)
#include "test_server_test.moc"
