/*
 * Turns each token and log operation into one HTTP call under a common path and reads the answer
 * into plain types. Lists and objects pass through the strict readers before they are returned. No
 * exception is caught here, so a failed call reaches whoever awaits the task, and nothing is
 * cached between calls.
 */
#include "modules/apiadmin/api_admin_repository.h"

#include "core/base/api_client.h"
#include "core/base/api_query.h"
#include "core/base/json_utils.h"
#include "core/base/strict_json.h"

using namespace Qt::StringLiterals;

namespace {

QString apiAdminPath(const QString &tail)
{
    return u"/api/v1/api"_s + tail;
}

// Id 7 with the tail "/toggle" gives "/api/v1/api/tokens/7/toggle"; without a tail it names the
// token itself, as deletion needs.
QString apiAdminTokenPath(qint64 id, const QString &tail = {})
{
    return apiAdminPath(u"/tokens/"_s + QString::number(id) + tail);
}

} // namespace

ApiAdminRepository::ApiAdminRepository(ApiClient &api) : _api(&api) {}

QCoro::Task<ApiAdminRepository::Rows> ApiAdminRepository::tokens()
{
    const QString path = apiAdminPath(u"/tokens"_s);
    const json::value data = co_await _api->get(path);
    co_return strictList(data, path.toStdString());
}

QCoro::Task<std::optional<QString>> ApiAdminRepository::createToken(Object body)
{
    const QString path = apiAdminPath(u"/tokens"_s);
    const json::value data = co_await _api->post(path, std::move(body));
    const json::value &token = member(data, "token");
    // A null token becomes nullopt, so the caller can tell an answer without a token from one with
    // a text.
    if (token.is_null())
        co_return std::nullopt;
    co_return asStr(token);
}

QCoro::Task<> ApiAdminRepository::toggleToken(qint64 id)
{
    const QString path = apiAdminTokenPath(id, u"/toggle"_s);
    // The body is an empty object and names no wanted state, so the call is not repeatable: a
    // second one switches the token again.
    json::object empty;
    co_await _api->post(path, std::move(empty));
}

QCoro::Task<> ApiAdminRepository::deleteToken(qint64 id)
{
    const QString path = apiAdminTokenPath(id);
    co_await _api->del(path);
}

QCoro::Task<ApiAdminRepository::Object> ApiAdminRepository::dashboard()
{
    const QString path = apiAdminPath(u"/dashboard"_s);
    const json::value data = co_await _api->get(path);
    co_return strictObject(data, path.toStdString());
}

// ApiClient writes each value as a form-style query component: a typed "+", "&", "=" or "#"
// reaches the server as text, and an empty query adds no "?".
QCoro::Task<ApiAdminRepository::Object> ApiAdminRepository::logs(QString method, qint64 page,
                                                                 QString search)
{
    ApiQueryBuilder built;
    built.text(u"method"_s, method).text(u"search"_s, search);
    // Page 3 is sent as a page parameter, while page 1 is left to the server's default.
    if (page > 1)
        built.page(page);
    const ApiQuery &query = built.pairs();
    const QString path = apiAdminPath(u"/logs"_s);
    // Stays unset when there is no filter and the page is the first, so the request then goes out
    // without a query.
    std::optional<ApiQuery> written;
    if (!query.isEmpty())
        written = std::move(query);
    const json::value data = co_await _api->get(path, std::move(written));
    co_return strictObject(data, path.toStdString());
}
