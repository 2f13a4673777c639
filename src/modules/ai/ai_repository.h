#pragma once

// The assistant's data access: the usage dashboard and log, the chat and the tenant's provider
// settings. Each operation is one request under "/api/v1/ai" through the shared ApiClient and
// yields the answer's data as one object. Making one sends nothing.
//
//   AiRepository repo(auth.api());
//   json::object chat = co_await repo.chat(12);        // GET /api/v1/ai/chat?session_id=12
//   co_await repo.sendMessage(12, u"Xin chào"_s);      // waits up to kSendLimit
//
// Failures: ApiException from ApiClient unchanged; an answer that is not an object raises
// MalformedAnswer (core/base/malformed.h). The settings body may carry the typed API key: it is
// sent, never logged or kept here.

#include <QString>
#include <boost/json/object.hpp>
#include <chrono>
#include <qcoro/qcorotask.h>

class ApiClient;

class AiRepository {
public:
    using Object = boost::json::object;

    // The assistant may think for a while: a send waits this long for its answer.
    static constexpr std::chrono::milliseconds kSendLimit = std::chrono::minutes(2);

    explicit AiRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

    QCoro::Task<Object> dashboard();
    // Above 0: that conversation; otherwise the server chooses.
    QCoro::Task<Object> chat(qint64 sessionId);
    QCoro::Task<> sendMessage(qint64 sessionId, QString message);
    QCoro::Task<> newSession();
    QCoro::Task<Object> settings();
    QCoro::Task<> saveSettings(Object body);
    QCoro::Task<Object> testConnection();
    QCoro::Task<> usePlatform();
    QCoro::Task<> useOwn();
    // Always the first page.
    QCoro::Task<Object> usage();

private:
    QCoro::Task<Object> _postEmpty(QString path);

    ApiClient *_api;
};
