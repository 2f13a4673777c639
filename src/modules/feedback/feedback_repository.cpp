/*
 * Fetches and sends feedback reports as coroutines over the shared ApiClient. Each method awaits
 * one request and passes the JSON answer through strictList or strictObject together with the
 * route's name. The answers come back as plain JSON rows or objects, except that store reduces its
 * answer to the new report's id.
 */
#include "modules/feedback/feedback_repository.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/base/strict_json.h"

using namespace Qt::StringLiterals;

FeedbackRepository::FeedbackRepository(ApiClient &api) : _api(&api) {}

QCoro::Task<FeedbackRepository::Rows> FeedbackRepository::list()
{
    const QString path = u"/api/v1/feedback"_s;
    const boost::json::value data = co_await _api->get(path);
    co_return strictList(data, "/api/v1/feedback");
}

QCoro::Task<FeedbackRepository::Rows> FeedbackRepository::modules()
{
    const QString path = u"/api/v1/feedback/modules"_s;
    const boost::json::value data = co_await _api->get(path);
    co_return strictList(data, "/api/v1/feedback/modules");
}

QCoro::Task<FeedbackRepository::Object> FeedbackRepository::view(qint64 id)
{
    const QString path = u"/api/v1/feedback/"_s + QString::number(id);
    const boost::json::value data = co_await _api->get(path);
    co_return strictObject(data, "/api/v1/feedback/{id}");
}

QCoro::Task<std::optional<qint64>> FeedbackRepository::store(Object body)
{
    const QString path = u"/api/v1/feedback"_s;
    const boost::json::value data = co_await _api->post(path, std::move(body));
    const boost::json::object answer = strictObject(data, "/api/v1/feedback");
    const boost::json::value &id = member(answer, "id");
    if (id.is_int64())
        co_return id.get_int64();
    if (id.is_uint64())
        co_return qint64(id.get_uint64());
    bool ok = false;
    // An id sent as text is read too, so "42" gives 42. Text that is no whole number leaves ok
    // false and ends in nullopt, not in the 0 toLongLong returns.
    const qint64 n = asStr(id).trimmed().toLongLong(&ok);
    if (ok)
        co_return n;
    co_return std::nullopt;
}
