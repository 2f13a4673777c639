#pragma once

// The one client of the server's HTTP JSON interface. Every request of the console goes
// through it; every failure reaches the caller as ApiException.
//
//   auto data = co_await api.get(u"/api/v1/pms/bookings"_s, ApiQuery{{u"page"_s, u"2"_s}});
//   co_await api.post(u"/api/v1/auth/logout"_s);

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;
class QNetworkReply;

// The one error type of the program; pages show `message` unchanged.
class ApiException : public std::exception {
public:
    explicit ApiException(QString message);
    const QString &message() const { return _message; }
    const char *what() const noexcept override { return _utf8.constData(); }

private:
    QString _message;
    QByteArray _utf8;
};

// An answer that arrived but could not be read: not JSON, not the envelope, a gateway's page in
// answer to a write, or (MalformedAnswer) not in the shape the console relies on. A write that
// fails so may still have been done.
class UnreadableAnswer : public ApiException {
public:
    UnreadableAnswer();
};

// The message shown when the server could not be reached.
QString noConnectionText();
// The message of an answer that could not be read.
QString unreadableAnswerText();

// Query parameters in the order they are sent.
using ApiQuery = QList<QPair<QString, QString>>;

// A file answered by getBytes.
struct DownloadedFile {
    QByteArray bytes;
    QString fileName;
};

class ApiClient : public QObject {
    Q_OBJECT
public:
    using TokenSource = std::function<QString()>;
    using RefreshHandler = std::function<QCoro::Task<bool>()>;

    static constexpr std::chrono::milliseconds defaultTimeout{20000};
    static constexpr std::chrono::milliseconds fileTimeout{60000};

    ApiClient(QString baseAddress, TokenSource tokenSource, RefreshHandler refreshHandler,
              QObject *parent = nullptr);
    ~ApiClient() override;

    const QString &baseAddress() const { return _base; }
    // Shorter limits let tests reach a time-out quickly; the program keeps the defaults.
    void setTimeLimits(std::chrono::milliseconds normal, std::chrono::milliseconds file);

    QCoro::Task<boost::json::value> get(QString path, std::optional<ApiQuery> query = std::nullopt);
    // `limit`, when given, replaces the normal time limit for this request and for its repeat
    // after a refreshed sign-in: for the few calls whose answer takes the server minutes.
    QCoro::Task<boost::json::value>
    post(QString path, std::optional<boost::json::object> body = std::nullopt,
         std::optional<std::chrono::milliseconds> limit = std::nullopt);
    QCoro::Task<boost::json::value> put(QString path, boost::json::object body);
    QCoro::Task<boost::json::value> patch(QString path, boost::json::object body);
    // `delete` of the interface; the word is taken in C++.
    QCoro::Task<boost::json::value> del(QString path);
    QCoro::Task<DownloadedFile> getBytes(QString path,
                                         std::optional<ApiQuery> query = std::nullopt);
    QCoro::Task<boost::json::value> postFile(QString path, QByteArray bytes, QString fieldName,
                                             QString fileName, ApiQuery fields = {});

    // The address a request is sent to: base + path, the query map replacing the path's own.
    QString requestUrl(const QString &path, const std::optional<ApiQuery> &query) const;

    // Form-style encoding: UTF-8, unreserved characters kept, space as "+", the rest %XX.
    static QByteArray encodeQuery(const ApiQuery &query);
    // One path segment taken from data, percent-encoded whole.
    static QString pathSegment(const QString &text);

private:
    struct Answer;
    using Attempt = std::function<QNetworkReply *()>;

    // The repeat after a refresh waits `repeatTimeout`, the normal limit when none is given.
    QCoro::Task<boost::json::value>
    _send(QString path, Attempt attempt, std::chrono::milliseconds timeout,
          std::optional<std::chrono::milliseconds> repeatTimeout = std::nullopt);
    QCoro::Task<Answer> _run(Attempt attempt, std::chrono::milliseconds timeout);
    QList<QPair<QByteArray, QByteArray>> _headers(bool withContentType) const;
    Attempt _jsonAttempt(QByteArray verb, QString path, std::optional<ApiQuery> query,
                         std::optional<QByteArray> body) const;

    QString _base;
    std::chrono::milliseconds _normalLimit = defaultTimeout;
    std::chrono::milliseconds _fileLimit = fileTimeout;
    QNetworkAccessManager *_http;
    TokenSource _tokenSource;
    RefreshHandler _refreshHandler;
};

// How an answer's body is read, apart from the network: the envelope's `data` or the failure it
// carries, and the message of a download that brought no file. For a `write`, a gateway's 502,
// 503 or 504 that is not the API's envelope cannot be read either: the API may have done it.
boost::json::value decodeEnvelope(const QByteArray &body, const QByteArray &contentType, int status,
                                  bool write = false);
QString downloadFailureText(const QByteArray &body, int status);

// The server's origin: the build setting, overridden by the PALORA_API_BASE environment variable.
QString apiBaseAddress();
