/*
 * Sends the referral programme's requests through the shared client and reduces the replies to
 * what callers use. program() hands back the whole reply object, join() and storeLead() pass
 * theirs through affiliateAnswerId to get an optional id, and savePaypalEmail() ignores its reply.
 */
#include "modules/affiliate/affiliate_repository.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/base/strict_json.h"

using namespace Qt::StringLiterals;

namespace {

std::optional<qint64> affiliateAnswerId(const boost::json::value &data)
{
    // Kept in a named local because the reference taken below may point into it.
    const boost::json::object answer = strictObject(data, "/api/v1/affiliate");
    const boost::json::value &id = member(answer, "id");
    if (id.is_int64())
        return id.get_int64();
    if (id.is_uint64())
        return qint64(id.get_uint64());
    bool ok = false;
    // An id sent as text counts too: " 42 " gives 42, while "abc" or a number too large for qint64
    // clears ok and yields nullopt.
    const qint64 n = asStr(id).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

AffiliateRepository::AffiliateRepository(ApiClient &api) : _api(&api) {}

QCoro::Task<AffiliateRepository::Object> AffiliateRepository::program()
{
    const QString path = u"/api/v1/affiliate/program"_s;
    const boost::json::value data = co_await _api->get(path);
    co_return strictObject(data, "/api/v1/affiliate/program");
}

QCoro::Task<std::optional<qint64>> AffiliateRepository::join()
{
    const QString path = u"/api/v1/affiliate/join"_s;
    // Joining passes no fields, so the request carries an empty JSON object.
    boost::json::object body;
    const boost::json::value data = co_await _api->post(path, std::move(body));
    co_return affiliateAnswerId(data);
}

QCoro::Task<std::optional<qint64>> AffiliateRepository::storeLead(Object body)
{
    const QString path = u"/api/v1/affiliate/leads"_s;
    const boost::json::value data = co_await _api->post(path, std::move(body));
    co_return affiliateAnswerId(data);
}

QCoro::Task<> AffiliateRepository::savePaypalEmail(QString email)
{
    const QString path = u"/api/v1/affiliate/paypal-email"_s;
    boost::json::object body;
    body["paypal_email"] = toJson(email);
    co_await _api->post(path, std::move(body));
}
