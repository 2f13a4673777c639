#pragma once

// A real HTTP/1.1 server on 127.0.0.1 (port 0) in the caller's event loop, scripted per method
// and path. Tests talk to it with the real ApiClient; the demo serves fixtures through it.
//
//   TestServer server;
//   server.on("GET", u"/api/v1/me"_s, Reply::ok(json::object{{"name", "Lan"}}));
//   server.on("POST", u"/api/v1/auth/refresh"_s, Reply::fail(u"Hết hạn"_s, 401));
//   ApiClient api(server.baseUrl(), ...);
//   ...
//   QCOMPARE(server.requests().size(), 1);
//   QCOMPARE(server.last().header("authorization"), "Bearer abc");
//
// A request that no script answers is answered 404 and fails the running test when the server
// is destroyed (see `expectUnscripted` to allow them).

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <boost/json/value.hpp>
#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

// One part of a multipart/form-data body.
struct MultipartPart {
    QString name;
    QString fileName; // empty for a text field
    QByteArray contentType;
    QByteArray data;
};

struct RecordedRequest {
    QByteArray method;
    QString path;                                 // percent-decoded, without the query
    QByteArray rawTarget;                         // the request target as sent
    QList<QPair<QString, QString>> query;         // decoded, in order
    bool hasQuery = false;                        // a "?" was present, even with nothing after it
    QList<QPair<QByteArray, QByteArray>> headers; // names in lower case, in order
    QByteArray body;
    std::optional<boost::json::value> json; // the body parsed as JSON, when it is JSON
    QList<MultipartPart> parts;             // the parts of a multipart body

    QByteArray header(QByteArrayView lowerName) const; // empty when absent
    bool hasHeader(QByteArrayView lowerName) const;
    QString queryValue(const QString &name) const; // first value; empty when absent
    QString bodyText() const { return QString::fromUtf8(body); }
};

// One scripted answer.
struct Reply {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;         // wait before answering
    bool noAnswer = false;   // never answer; keep the connection open
    int dropAfter = -1;      // send the head and this many body bytes, then close the connection
    bool hangUp = false;     // close the connection after reading the request, answering nothing
    bool holdAnswer = false; // answer only when the test releases it (TestServer::release)

    // {"success": true, "data": data}, Content-Type "application/json; charset=utf-8".
    static Reply ok(boost::json::value data = nullptr);
    // {"success": false, "message": message}.
    static Reply fail(const QString &message, int status = 422);
    // Any JSON value as the whole body.
    static Reply json(const boost::json::value &body, int status = 200);
    // Bytes with the given Content-Type (none when empty).
    static Reply raw(QByteArray body, QByteArray contentType = {}, int status = 200);

    Reply &withStatus(int s);
    Reply &withHeader(QByteArray name, QByteArray value);
    Reply &withDelay(int ms);
    Reply &never();
    Reply &dropMidBody(int bytesSent);
    // The server acted on the request and the connection closed before a byte of the answer.
    Reply &dropBeforeAnswer();
    // The request is received and recorded; its answer (or drop) goes when the test calls
    // TestServer::release(). For asserting what a page shows while an answer is pending.
    Reply &held();
};

class TestServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<std::optional<Reply>(const RecordedRequest &)>;

    explicit TestServer(QObject *parent = nullptr);
    // Listen on a given port (the demo); 0 picks a free one.
    explicit TestServer(quint16 port, QObject *parent = nullptr);
    ~TestServer() override;

    QString baseUrl() const; // "http://127.0.0.1:<port>"
    quint16 port() const;
    bool isListening() const;
    QString errorString() const;

    // Scripts an answer. Several scripts for one method and path are used in turn; the last
    // one then answers every further request.
    void on(const QByteArray &method, const QString &path, Reply reply);
    // Answers what the scripts do not: the demo's fixture lookup.
    void setFallback(Handler handler);
    // Requests no script answers are then allowed (and answered 404).
    void expectUnscripted(bool allowed = true);

    const QList<RecordedRequest> &requests() const { return _requests; }
    QList<RecordedRequest> requestsTo(const QByteArray &method, const QString &path) const;
    const RecordedRequest &last() const; // an empty record before any request
    QStringList unscripted() const { return _unscripted; }
    void clearLog();

    // From now on (until called with false) every answer waits for release() as one scripted
    // with Reply::held() does: for a test that looks at a page between any two answers.
    void holdEveryAnswer(bool on = true) { _holdEvery = on; }
    // Answers scripted with Reply::held() that wait for the test, oldest first.
    qsizetype heldAnswers() const { return _held.size(); }
    // Sends every held answer, oldest first; returns how many went.
    qsizetype release();
    // Sends the oldest held answer; false when none waits.
    bool releaseOne();

Q_SIGNALS:
    void requestReceived(const RecordedRequest &request);
    // A held answer now waits for release().
    void answerHeld();

private:
    struct Connection;
    void _listen(quint16 port);
    void _accept();
    void _read(QTcpSocket *socket);
    void _answer(QTcpSocket *socket, const RecordedRequest &request);
    void _write(QTcpSocket *socket, const Reply &reply, bool head);
    void _done(QTcpSocket *socket);
    std::optional<Reply> _scripted(const RecordedRequest &request);

    QTcpServer *_server;
    QList<QPair<QByteArray, QString>> _routeKeys;
    QList<QList<Reply>> _routeReplies;
    Handler _fallback;
    bool _allowUnscripted = false;
    bool _holdEvery = false;
    QList<RecordedRequest> _requests;
    QStringList _unscripted;
    QHash<QTcpSocket *, std::shared_ptr<Connection>> _connections;
    QList<std::function<void()>> _held;
    std::shared_ptr<void> _alive = std::make_shared<int>(0);
};
