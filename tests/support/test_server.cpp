/*
 * Plays an HTTP server on the local host for tests: it logs the requests it reads and answers them
 * from scripts. Bytes reach _read, which parses one request at a time, logs it, emits
 * requestReceived and hands it to _answer; that picks a reply and sends it at once, after a delay,
 * or when the test releases it. `busy` and `closing` of the connection keep the answers in request
 * order, and _done resumes reading after a late one. Requests that neither a script nor the
 * fallback answers get a 404 and, unless allowed, fail the test when the server is destroyed.
 */
#include "support/test_server.h"

#include "support/answers_under_way.h"
#include "support/http_request_parser.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

using namespace Qt::StringLiterals;
using testhttp::Parse;
using testhttp::ParsedHead;

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 413:
        return "Payload Too Large";
    case 422:
        return "Unprocessable Entity";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Unknown";
    }
}

QByteArray jsonBytes(const boost::json::value &v)
{
    const std::string text = boost::json::serialize(v);
    return QByteArray(text.data(), qsizetype(text.size()));
}

boost::json::string_view utf8View(const QByteArray &bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

} // namespace

// --- Reply ---

Reply Reply::ok(boost::json::value data)
{
    boost::json::object envelope;
    envelope["success"] = true;
    envelope["data"] = std::move(data);
    return json(envelope);
}

Reply Reply::fail(const QString &message, int status)
{
    boost::json::object envelope;
    envelope["success"] = false;
    // The temporary bytes live to the end of this statement, by which time the value has copied
    // them.
    envelope["message"] = utf8View(message.toUtf8());
    return json(envelope, status);
}

Reply Reply::json(const boost::json::value &body, int status)
{
    return raw(jsonBytes(body), "application/json; charset=utf-8", status);
}

Reply Reply::raw(QByteArray body, QByteArray contentType, int status)
{
    Reply r;
    r.status = status;
    r.body = std::move(body);
    if (!contentType.isEmpty())
        r.headers.append({"Content-Type", std::move(contentType)});
    return r;
}

Reply &Reply::withStatus(int s)
{
    status = s;
    return *this;
}

Reply &Reply::withHeader(QByteArray name, QByteArray value)
{
    headers.append({std::move(name), std::move(value)});
    return *this;
}

Reply &Reply::withDelay(int ms)
{
    delayMs = ms;
    return *this;
}

Reply &Reply::never()
{
    noAnswer = true;
    return *this;
}

// The head still announces the full length: with a 10-byte body and 4 here, the peer is promised
// 10 bytes and gets 4.
Reply &Reply::dropMidBody(int bytesSent)
{
    dropAfter = bytesSent;
    return *this;
}

Reply &Reply::dropBeforeAnswer()
{
    hangUp = true;
    return *this;
}

Reply &Reply::held()
{
    holdAnswer = true;
    return *this;
}

// --- TestServer ---

struct TestServer::Connection {
    // Received bytes not yet parsed; can hold part of a request or several.
    QByteArray buffer;
    bool busy = false;         // an answer is pending; later requests wait in the buffer
    bool continueSent = false; // "100 Continue" already sent for the request being read
    bool closing = false;
};

// Port 0 lets the system pick a free port, which port() then reports.
TestServer::TestServer(QObject *parent) : TestServer(0, parent) {}

namespace {

// Every server of the program.
QList<const TestServer *> &liveServers()
{
    static QList<const TestServer *> servers;
    return servers;
}

} // namespace

// Counts bytes written to a socket but not yet passed to the system; answers still held or delayed
// have written nothing and do not count. The sockets are found as children of the QTcpServer,
// itself a child of the TestServer.
bool answersUnderWay()
{
    for (const TestServer *server : liveServers()) {
        const QList<QTcpSocket *> sockets = server->findChildren<QTcpSocket *>();
        if (std::any_of(sockets.begin(), sockets.end(),
                        [](const QTcpSocket *s) { return s->bytesToWrite() > 0; }))
            return true;
    }
    return false;
}

TestServer::TestServer(quint16 port, QObject *parent) : QObject(parent), _server(nullptr)
{
    liveServers().append(this);
    _listen(port);
}

TestServer::~TestServer()
{
    liveServers().removeAll(this);
    // Tells a _read still on the stack, and delayed answers, that the server is gone.
    _alive.reset();
    for (QTcpSocket *socket : _connections.keys()) {
        // Cut off first, because abort() emits disconnected, whose handler would change
        // _connections.
        socket->disconnect(this);
        socket->abort();
    }
    _connections.clear();
    delete _server;
    _server = nullptr;

    if (_unscripted.isEmpty() || _allowUnscripted)
        return;
    const QByteArray message =
        "TestServer: requests no script answered: " + _unscripted.join(u", "_s).toUtf8();
    // Outside a test function there is no test to fail, so the message is just logged.
    if (QTest::currentTestFunction())
        QTest::qFail(message.constData(), __FILE__, __LINE__);
    else
        qCritical("%s", message.constData());
}

void TestServer::_listen(quint16 port)
{
    _server = new QTcpServer(this);
    connect(_server, &QTcpServer::newConnection, this, &TestServer::_accept);
    if (!_server->listen(QHostAddress::LocalHost, port))
        qWarning("TestServer: cannot listen on port %u: %s", unsigned(port),
                 qPrintable(_server->errorString()));
}

QString TestServer::baseUrl() const
{
    return u"http://127.0.0.1:"_s + QString::number(port());
}

quint16 TestServer::port() const
{
    return _server->serverPort();
}

bool TestServer::isListening() const
{
    return _server->isListening();
}

QString TestServer::errorString() const
{
    return _server->errorString();
}

// Replies for one route queue up, and the last one stays for good: A then B answers A, B, B. As a
// sole reply is not used up, adding B after A has already answered gives A once more before B.
// _routeKeys and _routeReplies share their indexes.
void TestServer::on(const QByteArray &method, const QString &path, Reply reply)
{
    const QPair<QByteArray, QString> key{method.toUpper(), path};
    const qsizetype i = _routeKeys.indexOf(key);
    if (i >= 0) {
        _routeReplies[i].append(std::move(reply));
        return;
    }
    _routeKeys.append(key);
    _routeReplies.append({std::move(reply)});
}

void TestServer::setFallback(Handler handler)
{
    _fallback = std::move(handler);
}

void TestServer::expectUnscripted(bool allowed)
{
    _allowUnscripted = allowed;
}

QList<RecordedRequest> TestServer::requestsTo(const QByteArray &method, const QString &path) const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &r : _requests) {
        if (r.method.compare(method, Qt::CaseInsensitive) == 0 && r.path == path)
            found.append(r);
    }
    return found;
}

// Gives an empty request when the log is empty. Otherwise the reference leads into the log, so a
// later request or clearLog can invalidate it.
const RecordedRequest &TestServer::last() const
{
    static const RecordedRequest none;
    return _requests.isEmpty() ? none : _requests.last();
}

// Also forgets the unanswered requests, so the destructor no longer fails a test for them.
void TestServer::clearLog()
{
    _requests.clear();
    _unscripted.clear();
}

void TestServer::_accept()
{
    while (QTcpSocket *socket = _server->nextPendingConnection()) {
        // Shared, so that a _read in progress keeps its state when a disconnect removes the entry.
        _connections.insert(socket, std::make_shared<Connection>());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            _connections.remove(socket);
            socket->deleteLater();
        });
    }
}

void TestServer::_read(QTcpSocket *socket)
{
    const std::shared_ptr<Connection> conn = _connections.value(socket);
    if (!conn)
        return;
    conn->buffer.append(socket->readAll());
    // Slots of requestReceived and the fallback are test code that may delete the server or the
    // socket; both are checked before members are used again.
    const std::weak_ptr<void> alive = _alive;
    const QPointer<QTcpSocket> guard(socket);
    while (!conn->busy && !conn->closing) {
        while (conn->buffer.startsWith("\r\n")) // blank lines between requests are allowed
            conn->buffer.remove(0, 2);
        if (conn->buffer.isEmpty())
            return;
        RecordedRequest request;
        const ParsedHead parsed = testhttp::parseRequest(conn->buffer, request);
        if (parsed.state == Parse::Bad) {
            conn->closing = true;
            socket->write(
                "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        if (parsed.state == Parse::Incomplete) {
            if (parsed.headComplete && parsed.expectContinue && !conn->continueSent) {
                // The same head is parsed again with each read until the body is in; the flag
                // keeps the interim answer to one.
                conn->continueSent = true;
                socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            }
            return;
        }
        conn->buffer.remove(0, parsed.consumed);
        conn->continueSent = false;
        // Set before the signal, so that a _read entered from a slot that runs the event loop just
        // adds to the buffer.
        conn->busy = true;
        _requests.append(request);
        emit requestReceived(request);
        if (alive.expired() || !guard)
            return;
        _answer(socket, request);
        if (alive.expired() || !guard)
            return;
    }
}

std::optional<Reply> TestServer::_scripted(const RecordedRequest &request)
{
    // The query takes no part in the match, and the path must be equal in its decoded form.
    const qsizetype i = _routeKeys.indexOf(qMakePair(request.method.toUpper(), request.path));
    if (i < 0)
        return std::nullopt;
    QList<Reply> &replies = _routeReplies[i];
    return replies.size() > 1 ? replies.takeFirst() : replies.first();
}

void TestServer::_answer(QTcpSocket *socket, const RecordedRequest &request)
{
    std::optional<Reply> reply = _scripted(request);
    if (!reply && _fallback)
        reply = _fallback(request);
    if (!reply) {
        const QString what = QString::fromLatin1(request.method) + u' ' + request.path;
        _unscripted.append(what);
        reply = Reply::fail(u"TestServer: no script for "_s + what, 404);
    }
    if (reply->noAnswer)
        return; // the connection stays busy: nothing more is answered on it

    const bool head = request.method == "HEAD";
    const bool close = request.header("connection").toLower().contains("close");
    // Everything needed is copied, since this may run after _answer has returned and the socket
    // has gone.
    auto send = [this, socket = QPointer<QTcpSocket>(socket), reply = *reply, head, close] {
        if (!socket)
            return;
        const std::shared_ptr<Connection> conn = _connections.value(socket);
        if (!conn)
            return;
        if (reply.hangUp) {
            conn->closing = true;
            socket->disconnectFromHost();
            return;
        }
        _write(socket, reply, head);
        if (reply.dropAfter >= 0 || close) {
            // Closes once the bytes are out; the peer sees the body cut short.
            conn->closing = true;
            socket->disconnectFromHost();
            return;
        }
        // Lets the loop in _read go on to the next request after an immediate answer.
        conn->busy = false;
    };
    // Holding comes before the delay, which a held answer ignores. The answer is queued before
    // answerHeld is emitted, so a slot can release it at once.
    if (reply->holdAnswer || _holdEvery) {
        _held.append([this, send, s = QPointer<QTcpSocket>(socket)] {
            send();
            if (s)
                _done(s);
        });
        emit answerHeld();
        return;
    }
    if (reply->delayMs <= 0) {
        send();
        return;
    }
    QTimer::singleShot(
        reply->delayMs, this,
        [this, alive = std::weak_ptr<void>(_alive), send, s = QPointer<QTcpSocket>(socket)] {
            if (alive.expired())
                return;
            send();
            if (s)
                _done(s);
        });
}

qsizetype TestServer::release()
{
    qsizetype sent = 0;
    // Sending one answer can make _done read a waiting request and hold its answer too; the loop
    // sends that as well and counts it.
    while (releaseOne())
        ++sent;
    return sent;
}

bool TestServer::releaseOne()
{
    if (_held.isEmpty())
        return false;
    // Taken off the list before it runs, because it may add to the list.
    const std::function<void()> send = _held.takeFirst();
    send();
    return true;
}

// Reads on after a delayed answer: requests sent meanwhile wait in the buffer.
void TestServer::_done(QTcpSocket *socket)
{
    const std::shared_ptr<Connection> conn = _connections.value(socket);
    if (conn && !conn->busy && !conn->closing && !conn->buffer.isEmpty())
        _read(socket);
}

void TestServer::_write(QTcpSocket *socket, const Reply &reply, bool head)
{
    // These statuses carry no body in HTTP, so neither the body nor a computed length is sent.
    const bool bodyless = reply.status < 200 || reply.status == 204 || reply.status == 304;
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    bool hasLength = false;
    for (const auto &[name, value] : reply.headers) {
        out += name + ": " + value + "\r\n";
        hasLength = hasLength || name.compare("content-length", Qt::CaseInsensitive) == 0;
    }
    // A Content-Length given by the script stands. For HEAD the length of the body is announced
    // though the body is left out.
    if (!hasLength && !bodyless)
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "\r\n";
    if (!head && !bodyless)
        out += reply.dropAfter >= 0 ? reply.body.left(reply.dropAfter) : reply.body;
    socket->write(out);
}
