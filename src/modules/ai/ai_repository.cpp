/*
 * Turns each operation into one request on the shared `ApiClient`. Operations that return data
 * pass the answer through `strictObject` with the path, so a wrong shape is reported against its
 * endpoint. `sendMessage` and `saveSettings` wait for the request but do not look at what it
 * answers.
 */
#include "modules/ai/ai_repository.h"

#include "core/base/api_client.h"
#include "core/base/api_query.h"
#include "core/base/json_utils.h"
#include "core/base/strict_json.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

QString aiPath(const QString &tail)
{
    return u"/api/v1/ai"_s + tail;
}

} // namespace

AiRepository::AiRepository(ApiClient &api) : _api(&api) {}

// Posts an empty object. The answer must be an object even for callers that drop the result, such
// as `newSession`.
QCoro::Task<AiRepository::Object> AiRepository::_postEmpty(QString path)
{
    Object empty;
    const boost::json::value data = co_await _api->post(path, std::move(empty));
    co_return strictObject(data, path.toStdString());
}

QCoro::Task<AiRepository::Object> AiRepository::dashboard()
{
    const QString path = aiPath(u"/dashboard"_s);
    const boost::json::value data = co_await _api->get(path);
    co_return strictObject(data, path.toStdString());
}

QCoro::Task<AiRepository::Object> AiRepository::chat(qint64 sessionId)
{
    const QString path = aiPath(u"/chat"_s);
    std::optional<ApiQuery> query;
    // 12 gives "session_id=12"; 0 or a negative id sends no query at all, which leaves the choice
    // to the server.
    if (sessionId > 0) {
        ApiQuery q;
        q.append(qMakePair(u"session_id"_s, QString::number(sessionId)));
        query = std::move(q);
    }
    const boost::json::value data = co_await _api->get(path, std::move(query));
    co_return strictObject(data, path.toStdString());
}

QCoro::Task<> AiRepository::sendMessage(qint64 sessionId, QString message)
{
    const QString path = aiPath(u"/chat/send"_s);
    Object body;
    // Unlike in `chat`, the id is sent whatever its value, 0 included.
    body["session_id"] = sessionId;
    body["message"] = toJson(message);
    // Passed along with this request only, as an answer from the assistant can take long.
    const std::optional<std::chrono::milliseconds> limit = kSendLimit;
    co_await _api->post(path, std::move(body), limit);
}

QCoro::Task<> AiRepository::newSession()
{
    co_await _postEmpty(aiPath(u"/chat/new"_s));
}

QCoro::Task<AiRepository::Object> AiRepository::settings()
{
    const QString path = aiPath(u"/settings"_s);
    const boost::json::value data = co_await _api->get(path);
    co_return strictObject(data, path.toStdString());
}

QCoro::Task<> AiRepository::saveSettings(Object body)
{
    const QString path = aiPath(u"/settings"_s);
    co_await _api->post(path, std::move(body));
}

QCoro::Task<AiRepository::Object> AiRepository::testConnection()
{
    // Not a coroutine itself: it hands on the task of `_postEmpty`, which takes the path by value
    // and so keeps its own copy while it waits.
    return _postEmpty(aiPath(u"/settings/test"_s));
}

QCoro::Task<> AiRepository::usePlatform()
{
    co_await _postEmpty(aiPath(u"/settings/use-platform"_s));
}

QCoro::Task<> AiRepository::useOwn()
{
    co_await _postEmpty(aiPath(u"/settings/use-own"_s));
}

QCoro::Task<AiRepository::Object> AiRepository::usage()
{
    const QString path = aiPath(u"/usage"_s);
    const boost::json::value data = co_await _api->get(path, ApiQueryBuilder().page(1).pairs());
    co_return strictObject(data, path.toStdString());
}
