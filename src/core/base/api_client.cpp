#include "core/base/api_client.h"

#include "core/base/api_failures.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotimer.h>

using namespace Qt::StringLiterals;

ApiException::ApiException(QString message) : _message(std::move(message)), _utf8(_message.toUtf8())
{
}

QString noConnectionText()
{
    return t(u"admin.app.error.no_connection"_s, u"Không kết nối được máy chủ."_s);
}

QString unreadableAnswerText()
{
    return t(u"admin.app.error.unreadable_answer"_s, u"Không đọc được câu trả lời của máy chủ."_s);
}

UnreadableAnswer::UnreadableAnswer() : ApiException(unreadableAnswerText()) {}

// What one attempt brought back: an answer, or nothing (no connection, time-out, broken body).
struct ApiClient::Answer {
    bool answered = false;
    bool write = false; // anything but a GET
    bool sent = false;  // the request went out whole

    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QByteArray contentDisposition;
};

namespace {

const QString refreshPath = u"/api/v1/auth/refresh"_s;

QString requestFailedText(int status)
{
    return t(u"admin.app.error.request_failed"_s, u"Yêu cầu thất bại (HTTP {code})."_s,
             {{u"code"_s, status}});
}

// The charset a Content-Type names, in lower case; JSON without one is UTF-8.
QByteArray bodyCharset(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    const QByteArray mime = parts.value(0).trimmed().toLower();
    QByteArray charset;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray param = parts[i].trimmed();
        if (param.toLower().startsWith("charset=")) {
            charset = param.mid(8).trimmed().toLower();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
                charset = charset.mid(1, charset.size() - 2);
        }
    }
    if (charset.isEmpty() && mime == "application/json")
        return "utf-8";
    return charset == "utf8" ? QByteArray("utf-8") : charset;
}

// The body as text by the charset of its Content-Type.
QString decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray charset = bodyCharset(contentType);
    if (charset == "utf-8")
        return QString::fromUtf8(body);
    if (charset == "system" || charset == "locale") {
        QStringDecoder decoder(QStringConverter::System);
        return decoder(body);
    }
    if (!charset.isEmpty()) {
        // Any other name the platform's converters know ("windows-1258", "shift_jis").
        QStringDecoder named(charset.constData());
        if (named.isValid())
            return named(body);
    }
    // ISO-8859-1, US-ASCII (a subset of it), anything unknown, and no Content-Type at all.
    return QString::fromLatin1(body);
}

} // namespace

namespace {

// A gateway in front of the API that gave up waiting for it or could not reach it; the API
// behind may go on with the request.
bool isGatewayStatus(int status)
{
    return status == 502 || status == 503 || status == 504;
}

// The envelope rules: `data` when `success` is exactly true, otherwise the failure.
json::value envelopeData(std::optional<json::value> parsed, int status, bool write)
{
    const bool envelope =
        parsed && parsed->is_object() && member(parsed->get_object(), "success").is_bool();
    if (parsed && parsed->is_object()) {
        json::object &o = parsed->get_object();
        const json::value &success = member(o, "success");
        if (success.is_bool() && success.get_bool()) {
            // Moved, not copied: a large answer's data is not built twice.
            json::value *data = o.if_contains("data");
            return data ? std::move(*data) : json::value();
        }
        const json::value &message = member(o, "message");
        if (!message.is_null())
            throw RefusedRequest(asStr(message), status);
    }
    // A success status with no success in its body and no reason for failing: the answer
    // itself is broken, and a write it answers may have been done.
    if (status >= 200 && status < 300)
        throw UnreadableAnswer();
    // A gateway's own page, not the API's refusal: a write behind it may have been done.
    if (write && isGatewayStatus(status) && !envelope)
        throw UnreadableAnswer();
    throw RefusedRequest(requestFailedText(status), status);
}

std::optional<json::value> parseBody(const QByteArray &body, const QByteArray &contentType)
{
    if (body.isEmpty())
        return json::object{};
    return parseJson(decodeBody(body, contentType).toUtf8());
}

// Bodies above this size are read a piece at a time, letting events in between, so that a
// huge answer never holds up the window for long.
constexpr qsizetype pieceBytes = 256 * 1024;
constexpr std::chrono::milliseconds noDelay{0};

QCoro::Task<std::optional<json::value>> parseBodyInPieces(const QByteArray &body,
                                                          const QByteArray &contentType)
{
    // Other charsets are converted first, and text that is not valid UTF-8 is read as the
    // converter repairs it, exactly as a small answer would be.
    if (body.size() <= pieceBytes || bodyCharset(contentType) != "utf-8")
        co_return parseBody(body, contentType);
    JsonPieceReader reader;
    bool readable = true;
    for (qsizetype at = 0; readable && at < body.size(); at += pieceBytes) {
        readable =
            reader.write(QByteArrayView(body).sliced(at, std::min(pieceBytes, body.size() - at)));
        co_await QCoro::sleepFor(noDelay);
    }
    std::optional<json::value> parsed = readable ? reader.finish() : std::nullopt;
    if (!parsed)
        parsed = parseBody(body, contentType);
    co_return parsed;
}

} // namespace

json::value decodeEnvelope(const QByteArray &body, const QByteArray &contentType, int status,
                           bool write)
{
    return envelopeData(parseBody(body, contentType), status, write);
}

QString downloadFailureText(const QByteArray &body, int status)
{
    // A success status that brought no file and no reason is an answer that cannot be read.
    QString message =
        status >= 200 && status < 300 ? unreadableAnswerText() : requestFailedText(status);
    if (const auto parsed = parseJson(body); parsed && parsed->is_object()) {
        const json::value &m = member(*parsed, "message");
        if (!m.is_null())
            message = asStr(m);
    }
    return message;
}

namespace {

QString fileNameFrom(const QByteArray &contentDisposition)
{
    static const QRegularExpression pattern(uR"re(filename="?([^";]+)"?)re"_s);
    const QRegularExpressionMatch m = pattern.match(QString::fromUtf8(contentDisposition));
    return m.hasMatch() ? m.captured(1) : u"download.pdf"_s;
}

bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

void percentEncode(QByteArray &out, const QByteArray &utf8, bool spaceAsPlus)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const char c : utf8) {
        if (isUnreserved(c)) {
            out += c;
        } else if (spaceAsPlus && c == ' ') {
            out += '+';
        } else {
            const auto b = static_cast<unsigned char>(c);
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 0xF];
        }
    }
}

QByteArray quotedFormValue(const QString &text)
{
    QByteArray v = text.toUtf8();
    v.replace('"', "%22");
    v.replace('\r', "");
    v.replace('\n', "");
    return v;
}

// A request body that can be read once only. Qt's HTTP layer sends a request again by itself
// when its connection closes before any answer, which for a write the server already carried
// out means doing it twice. It can only do so by rewinding the body: this one refuses, so the
// repeat fails (ContentReSendError) and the write reaches the server at most once.
class OneShotBody : public QIODevice {
public:
    explicit OneShotBody(QByteArray bytes) : _bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override
    {
        return _bytes.size() - _at + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min(maxSize, _bytes.size() - _at);
        if (n <= 0)
            return -1;
        std::memcpy(data, _bytes.constData() + _at, size_t(n));
        _at += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray _bytes;
    qint64 _at = 0;
};

// Sends `body` through a one-shot device; Qt is told its length so that it streams the device
// rather than copying it into a buffer it could send again.
QNetworkReply *sendOnce(QNetworkAccessManager *http, QNetworkRequest request,
                        const QByteArray &verb, QByteArray body)
{
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto *device = new OneShotBody(std::move(body));
    QNetworkReply *reply = http->sendCustomRequest(request, verb, device);
    device->setParent(reply);
    return reply;
}

struct FormPart {
    QByteArray disposition;
    QByteArray contentType;
    QByteArray data;
};

// A boundary that occurs in no part.
QByteArray formBoundary(const QList<FormPart> &parts)
{
    static constexpr char letters[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (;;) {
        QByteArray boundary = "boundary_.oOo._";
        for (int i = 0; i < 32; ++i)
            boundary += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
        const bool clear = std::none_of(parts.begin(), parts.end(), [&](const FormPart &p) {
            return p.data.contains(boundary);
        });
        if (clear)
            return boundary;
    }
}

QByteArray formBody(const QList<FormPart> &parts, const QByteArray &boundary)
{
    QByteArray out;
    for (const FormPart &p : parts) {
        out += "--" + boundary + "\r\nContent-Disposition: " + p.disposition + "\r\n";
        if (!p.contentType.isEmpty())
            out += "Content-Type: " + p.contentType + "\r\n";
        out += "\r\n" + p.data + "\r\n";
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

} // namespace

QString apiBaseAddress()
{
    const QByteArray fromEnv = qgetenv("PALORA_API_BASE").trimmed();
    QString base =
        fromEnv.isEmpty() ? QStringLiteral(PALORA_DEFAULT_API_BASE) : QString::fromUtf8(fromEnv);
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

ApiClient::ApiClient(QString baseAddress, TokenSource tokenSource, RefreshHandler refreshHandler,
                     QObject *parent)
    : QObject(parent), _base(std::move(baseAddress)), _http(new QNetworkAccessManager(this)),
      _tokenSource(std::move(tokenSource)), _refreshHandler(std::move(refreshHandler))
{
    // A redirect to another origin must not carry the bearer token along.
    _http->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

ApiClient::~ApiClient()
{
    // Every waiting caller is resumed with the no-connection failure rather than left suspended.
    const auto pending = _http->findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : pending)
        if (!reply->isFinished())
            reply->abort();
}

void ApiClient::setTimeLimits(std::chrono::milliseconds normal, std::chrono::milliseconds file)
{
    _normalLimit = normal;
    _fileLimit = file;
}

QByteArray ApiClient::encodeQuery(const ApiQuery &query)
{
    QByteArray out;
    for (const auto &[name, value] : query) {
        if (!out.isEmpty())
            out += '&';
        percentEncode(out, name.toUtf8(), true);
        out += '=';
        percentEncode(out, value.toUtf8(), true);
    }
    return out;
}

QString ApiClient::pathSegment(const QString &text)
{
    QByteArray out;
    percentEncode(out, text.toUtf8(), false);
    return QString::fromLatin1(out);
}

QString ApiClient::requestUrl(const QString &path, const std::optional<ApiQuery> &query) const
{
    QString address = _base + path;
    if (query) {
        const qsizetype q = address.indexOf(u'?');
        if (q >= 0)
            address.truncate(q);
        address += u'?' + QString::fromLatin1(encodeQuery(*query));
    }
    return address;
}

QList<QPair<QByteArray, QByteArray>> ApiClient::_headers(bool withContentType) const
{
    QList<QPair<QByteArray, QByteArray>> h;
    const auto add = [&h](QByteArray name, QByteArray value) {
        h.append(qMakePair(std::move(name), std::move(value)));
    };
    if (withContentType)
        add("Content-Type", "application/json");
    add("Accept", "application/json");
    add("X-App-Locale", AppI18n::instance().locale().toUtf8());
    const QString token = _tokenSource ? _tokenSource() : QString();
    if (!token.isEmpty())
        add("Authorization", "Bearer " + token.toUtf8());
    return h;
}

ApiClient::Attempt ApiClient::_jsonAttempt(QByteArray verb, QString path,
                                           std::optional<ApiQuery> query,
                                           std::optional<QByteArray> body) const
{
    const QUrl url = QUrl::fromEncoded(requestUrl(path, query).toUtf8());
    return [this, verb = std::move(verb), url, body = std::move(body)]() -> QNetworkReply * {
        QNetworkRequest request(url);
        for (const auto &[name, value] : _headers(true))
            request.setRawHeader(name, value);
        if (verb == "GET")
            return _http->get(request);
        return sendOnce(_http, request, verb, body.value_or(QByteArray()));
    };
}

namespace {

// Whether a request whose sending Qt never reported may still have reached the server: Qt tried
// to send it again (so it had sent it once), or it has no body to report and its connection was
// not refused outright.
bool wentOut(const QNetworkReply &reply)
{
    switch (reply.error()) {
    case QNetworkReply::ContentReSendError:
        return true;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
        return false;
    default:
        return reply.request().header(QNetworkRequest::ContentLengthHeader).toLongLong() == 0;
    }
}

} // namespace

QCoro::Task<ApiClient::Answer> ApiClient::_run(Attempt attempt, std::chrono::milliseconds timeout)
{
    QNetworkReply *reply = attempt();
    bool timedOut = false;
    bool sent = false;
    const QMetaObject::Connection sending =
        connect(reply, &QNetworkReply::requestSent, reply, [&sent] { sent = true; });
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, reply, [&timedOut, reply] {
        timedOut = true;
        reply->abort();
    });
    deadline.start(timeout);
    if (!reply->isFinished())
        co_await reply;
    deadline.stop();
    disconnect(sending);

    Answer answer;
    answer.write = reply->operation() != QNetworkAccessManager::GetOperation;
    answer.sent = sent || wentOut(*reply);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Errors below 100 are those of the connection itself: refused, closed mid-body, aborted.
    const bool connectionFailed = reply->error() > QNetworkReply::NoError && reply->error() < 100;
    if (!timedOut && !connectionFailed && status.isValid()) {
        answer.answered = true;
        answer.status = status.toInt();
        answer.body = reply->readAll();
        answer.contentType = reply->rawHeader("Content-Type");
        answer.contentDisposition = reply->rawHeader("Content-Disposition");
    }
    reply->deleteLater();
    co_return answer;
}

namespace {

// A write that went out may have been done; one that never did, and any read, found no server.
[[noreturn]] void throwUnanswered(bool write, bool sent)
{
    if (write && sent)
        throw UnansweredWrite();
    throw ApiException(noConnectionText());
}

} // namespace

QCoro::Task<json::value> ApiClient::_send(QString path, Attempt attempt,
                                          std::chrono::milliseconds timeout,
                                          std::optional<std::chrono::milliseconds> repeatTimeout)
{
    Answer answer = co_await _run(attempt, timeout);
    if (!answer.answered)
        throwUnanswered(answer.write, answer.sent);
    if (answer.status == 401 && path != refreshPath && _refreshHandler) {
        const bool renewed = co_await _refreshHandler();
        if (renewed) {
            const std::chrono::milliseconds repeatLimit = repeatTimeout.value_or(_normalLimit);
            answer = co_await _run(attempt, repeatLimit);
            if (!answer.answered)
                throwUnanswered(answer.write, answer.sent);
        }
    }
    std::optional<json::value> parsed = co_await parseBodyInPieces(answer.body, answer.contentType);
    co_return envelopeData(std::move(parsed), answer.status, answer.write);
}

QCoro::Task<json::value> ApiClient::get(QString path, std::optional<ApiQuery> query)
{
    co_return co_await _send(path, _jsonAttempt("GET", path, std::move(query), std::nullopt),
                             _normalLimit);
}

QCoro::Task<json::value> ApiClient::post(QString path, std::optional<json::object> body,
                                         std::optional<std::chrono::milliseconds> limit)
{
    const QByteArray text = body ? jsonText(*body) : QByteArray("{}");
    const std::chrono::milliseconds firstLimit = limit.value_or(_normalLimit);
    co_return co_await _send(path, _jsonAttempt("POST", path, std::nullopt, text), firstLimit,
                             limit);
}

QCoro::Task<json::value> ApiClient::put(QString path, json::object body)
{
    co_return co_await _send(path, _jsonAttempt("PUT", path, std::nullopt, jsonText(body)),
                             _normalLimit);
}

QCoro::Task<json::value> ApiClient::patch(QString path, json::object body)
{
    co_return co_await _send(path, _jsonAttempt("PATCH", path, std::nullopt, jsonText(body)),
                             _normalLimit);
}

QCoro::Task<json::value> ApiClient::del(QString path)
{
    co_return co_await _send(path, _jsonAttempt("DELETE", path, std::nullopt, std::nullopt),
                             _normalLimit);
}

QCoro::Task<json::value> ApiClient::postFile(QString path, QByteArray bytes, QString fieldName,
                                             QString fileName, ApiQuery fields)
{
    const QUrl url = QUrl::fromEncoded(requestUrl(path, std::nullopt).toUtf8());
    QList<FormPart> parts;
    for (const auto &[name, value] : fields)
        parts.append({"form-data; name=\"" + quotedFormValue(name) + '"', {}, value.toUtf8()});
    parts.append({"form-data; name=\"" + quotedFormValue(fieldName) + "\"; filename=\"" +
                      quotedFormValue(fileName) + '"',
                  "application/octet-stream", std::move(bytes)});
    const QByteArray boundary = formBoundary(parts);
    const QByteArray body = formBody(parts, boundary);
    // Sent afresh for every attempt, so the repeat after a refresh sends the whole body again.
    Attempt attempt = [this, url, boundary, body]() -> QNetworkReply * {
        QNetworkRequest request(url);
        for (const auto &[name, value] : _headers(false))
            request.setRawHeader(name, value);
        request.setRawHeader("Content-Type", "multipart/form-data; boundary=\"" + boundary + '"');
        return sendOnce(_http, request, "POST", body);
    };
    co_return co_await _send(path, std::move(attempt), _fileLimit);
}

QCoro::Task<DownloadedFile> ApiClient::getBytes(QString path, std::optional<ApiQuery> query)
{
    const Attempt attempt = _jsonAttempt("GET", path, std::move(query), std::nullopt);
    Answer answer = co_await _run(attempt, _fileLimit);
    if (!answer.answered)
        throw ApiException(noConnectionText());
    if (answer.status == 401 && _refreshHandler) {
        const bool renewed = co_await _refreshHandler();
        if (renewed) {
            answer = co_await _run(attempt, _fileLimit);
            if (!answer.answered)
                throw ApiException(noConnectionText());
        }
    }
    if (answer.status == 200 && !answer.contentType.contains("json"))
        co_return DownloadedFile{answer.body, fileNameFrom(answer.contentDisposition)};

    throw ApiException(downloadFailureText(answer.body, answer.status));
}
