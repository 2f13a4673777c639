/*
 * Carries the rate grid, rate plans, pricing rules and channel manager calls of the PMS API.
 * Replies are reduced to what the caller needs: a parsed grid, a small struct, an id, a message or
 * the whole object. Most requests go through the class's helpers, but long server jobs call the
 * API client directly so that they can pass a longer limit. Channel calls name a provider, often
 * with a property id, and two body builders keep those keys the same across them.
 */
#include "modules/pms/pms_repository.h"

#include "core/base/api_query.h"
#include "core/base/json_utils.h"
#include "modules/pms/pms_json_lists.h"
#include "modules/pms/rates_data.h"

using namespace Qt::StringLiterals;

namespace {

const QString channelPath = u"/api/v1/pms/channel-manager"_s;
// Base for the rules themselves as well as for their settings, run, forecast and apply actions.
const QString pricingPath = u"/api/v1/pms/pricing-rules"_s;
// Syncs, pushes, recalculations and pricing runs may take the server minutes.
constexpr std::chrono::milliseconds kLongRunLimit{120000};

json::object providerBody(const QString &provider)
{
    return {{"provider", toJson(provider)}};
}

// channelMapping sends the same two keys as a query, so a renamed key has to change there too.
// channelSaveMapping starts from this body and adds to it.
json::object propertyBody(const QString &provider, const QString &propertyId)
{
    return {{"provider", toJson(provider)}, {"property_id", toJson(propertyId)}};
}

// Turns the filter into query pairs. It is an ordinary function that finishes before the request
// starts, so taking the filter by reference is fine.
ApiQuery gridQuery(const QString &showItem, const PmsRepository::RatesGridFilter &filter)
{
    // The ids travel as one comma-separated value: 3 and 7 become "3,7", and an empty list becomes
    // an empty string. This list and the single roomTypeId are separate parameters.
    QStringList ids;
    for (const qint64 id : filter.roomTypeIds)
        ids.append(QString::number(id));
    return ApiQueryBuilder()
        .always(u"show_item"_s, showItem)
        .given(u"year_month"_s, filter.yearMonth)
        .given(u"date_from"_s, filter.dateFrom)
        .given(u"date_to"_s, filter.dateTo)
        .given(u"max_days"_s, filter.maxDays)
        .given(u"room_type_id"_s, filter.roomTypeId)
        .given(u"rate_plan_id"_s, filter.ratePlanId)
        .text(u"room_type_ids"_s, ids.join(u','))
        .pairs();
}

} // namespace

// Coroutines below build their bodies and queries before the co_await: GCC 12 rejects braced
// temporaries inside a co_await expression.

QCoro::Task<RatesData> PmsRepository::ratesGrid(QString showItem, RatesGridFilter filter)
{
    // showItem and filter are taken by value because a coroutine keeps copies of its value
    // parameters, while a reference could dangle once the caller moves on.
    const ApiQuery query = gridQuery(showItem, filter);
    const json::value data = co_await _get(u"/api/v1/pms/rates/grid"_s, query);
    co_return RatesData::fromJson(_m(data));
}

QCoro::Task<PmsRepository::RateCellsSaved> PmsRepository::saveRateCells(QList<json::object> cells)
{
    json::object body{{"cells", objectArray(cells)}};
    // An answer that does not say how many cells it saved is no sign that any was.
    const json::object data = _m(co_await _post(u"/api/v1/pms/rates/grid"_s, std::move(body)));
    // Filled by position: the dirty flag, then the saved count, then the skipped count. The two
    // counts are both integers, so exchanging them would go unnoticed.
    co_return RateCellsSaved{_flag(data, "has_dirty"), _requiredInt(data, "saved"),
                             _intOr0(data, "skipped")};
}

// Asks the server to work out availability for a date range. preview and markDirty are independent
// flags that stand next to each other, so check their order at the call site.
QCoro::Task<PmsRepository::AvailabilityRecalc>
PmsRepository::recalcAvailability(QString dateFrom, QString dateTo, QList<qint64> roomTypeIds,
                                  bool preview, bool markDirty)
{
    // An empty roomTypeIds is still sent as a list; what that selects is up to the server.
    json::object body{{"room_type_ids", idArray(roomTypeIds)},
                      {"date_from", toJson(dateFrom)},
                      {"date_to", toJson(dateTo)},
                      {"preview", preview},
                      {"mark_dirty", markDirty}};
    const QString path = u"/api/v1/pms/rates/recalculate"_s;
    // The limit is two minutes (120000 ms). Going through `_post` would leave no place for it in
    // the way the helper is called here, hence the direct call.
    const std::optional<std::chrono::milliseconds> limit = kLongRunLimit;
    const json::value data = co_await _api->post(path, _b(path, body), limit);
    co_return AvailabilityRecalc{_optionalList(data, "calculated"), _text(data, "message"),
                                 _intOr0(data, "updated")};
}

QCoro::Task<QString> PmsRepository::pushRatesToChannels()
{
    // The path is needed both to prepare the scoped body and to send the request. There is nothing
    // to choose here, so no body of our own is passed.
    const QString path = u"/api/v1/pms/rates/push"_s;
    const std::optional<std::chrono::milliseconds> limit = kLongRunLimit;
    co_return _text(co_await _api->post(path, _b(path), limit), "message");
}

QCoro::Task<json::value> PmsRepository::saveRatePlan(std::optional<qint64> id, json::object body)
{
    return _save(u"/api/v1/pms/rate-plans"_s, id, std::move(body));
}

QCoro::Task<json::value> PmsRepository::deleteRatePlan(qint64 id)
{
    return _delete(u"/api/v1/pms/rate-plans"_s + _id(id));
}

// The parameters narrow the log part by date and room type; the names of the query keys all begin
// with log_.
QCoro::Task<json::object> PmsRepository::pricingRules(QString logDateFrom, QString logDateTo,
                                                      qint64 logRoomType)
{
    co_return _m(co_await _get(pricingPath, ApiQueryBuilder()
                                                .text(u"log_date_from"_s, logDateFrom)
                                                .text(u"log_date_to"_s, logDateTo)
                                                .number(u"log_room_type"_s, logRoomType)
                                                .pairs()));
}

QCoro::Task<qint64> PmsRepository::savePricingRule(std::optional<qint64> id, json::object body)
{
    // The id comes from "rule_id" in the reply, the same pattern as saveRoomType with its own key.
    return _saveReturningId(pricingPath, id, std::move(body), "rule_id");
}

QCoro::Task<json::value> PmsRepository::deletePricingRule(qint64 id)
{
    return _delete(pricingPath + _id(id));
}

// The request does not say which state is wanted, so the caller should take the new state from the
// returned number and not assume it. The value is an integer, not a bool.
QCoro::Task<qint64> PmsRepository::togglePricingRule(qint64 id)
{
    co_return _intOr0(co_await _post(pricingPath + _id(id) + u"/toggle"_s), "is_active");
}

// The three settings are sent together every time, so a caller that changes one must also pass the
// current values of the other two.
QCoro::Task<json::value> PmsRepository::savePricingSchedule(bool autoEnabled, qint64 cronHour,
                                                            QString cronMode)
{
    return _post(pricingPath + u"/settings"_s, json::object{{"auto_enabled", autoEnabled},
                                                            {"cron_hour", cronHour},
                                                            {"cron_mode", toJson(cronMode)}});
}

// Starts a pricing run and returns the server's message only; the prices themselves are read
// separately with pricingForecast.
QCoro::Task<QString> PmsRepository::runPricingForecast(QString mode)
{
    json::object body{{"mode", toJson(mode)}};
    const QString path = pricingPath + u"/run"_s;
    const std::optional<std::chrono::milliseconds> limit = kLongRunLimit;
    const json::value data = co_await _api->post(path, _b(path, body), limit);
    co_return _text(data, "message");
}

// Reads the forecast of one room type. The currency is stored next to the days because it applies
// to the whole list.
QCoro::Task<PmsRepository::PriceForecast> PmsRepository::pricingForecast(qint64 roomTypeId)
{
    const json::value data = co_await _get(pricingPath + u"/forecast"_s + _id(roomTypeId));
    co_return PriceForecast{_text(data, "currency"), _requiredList(data, "days")};
}

// Limited to one room type and one date range per call. The dates are passed on as text without
// being compared.
QCoro::Task<QString> PmsRepository::applyPricing(qint64 roomTypeId, QString dateFrom,
                                                 QString dateTo)
{
    json::object body{
        {"room_type_id", roomTypeId}, {"date_from", toJson(dateFrom)}, {"date_to", toJson(dateTo)}};
    const QString path = pricingPath + u"/apply"_s;
    const std::optional<std::chrono::milliseconds> limit = kLongRunLimit;
    const json::value data = co_await _api->post(path, _b(path, body), limit);
    co_return _text(data, "message");
}

QCoro::Task<json::object> PmsRepository::channelManager()
{
    co_return _m(co_await _get(channelPath));
}

QCoro::Task<json::object> PmsRepository::channelConfig()
{
    co_return _m(co_await _get(channelPath + u"/config"_s));
}

QCoro::Task<json::value> PmsRepository::channelSaveProvider(QString provider)
{
    return _patch(channelPath + u"/provider"_s, providerBody(provider));
}

// The provider argument wins over a provider member already in fields: with fields {"provider":
// "a"} and the argument "b", "b" is sent. The object is taken by value, so the caller's copy is
// not changed.
QCoro::Task<json::object> PmsRepository::channelSaveCredentials(QString provider,
                                                                json::object fields)
{
    // An existing member keeps its place.
    fields.insert_or_assign("provider", toJson(provider));
    co_return _m(co_await _patch(channelPath + u"/credentials"_s, std::move(fields)));
}

QCoro::Task<json::object> PmsRepository::channelTest(QString provider)
{
    // providerBody is an ordinary call with no braces at this spot, which keeps it clear of the
    // GCC 12 limit on braced temporaries.
    co_return _m(co_await _post(channelPath + u"/test-connection"_s, providerBody(provider)));
}

QCoro::Task<json::object> PmsRepository::channelSync(QString provider)
{
    const QString path = channelPath + u"/sync-now"_s;
    // The sync is the one channel call here that gets the long limit; testing and fetching go
    // through `_post`.
    const std::optional<std::chrono::milliseconds> limit = kLongRunLimit;
    co_return _m(co_await _api->post(path, _b(path, providerBody(provider)), limit));
}

QCoro::Task<json::object> PmsRepository::channelFetchProperties(QString provider)
{
    co_return _m(co_await _post(channelPath + u"/fetch-properties"_s, providerBody(provider)));
}

// propertyId is text, the provider's own identifier for the property. It is not the integer id
// that channelRemoveProperty and its neighbours take.
QCoro::Task<json::object> PmsRepository::channelFetchRoomTypes(QString provider, QString propertyId)
{
    co_return _m(
        co_await _post(channelPath + u"/fetch-room-types"_s, propertyBody(provider, propertyId)));
}

QCoro::Task<json::object> PmsRepository::channelFetchRatePlans(QString provider, QString propertyId)
{
    co_return _m(
        co_await _post(channelPath + u"/fetch-rate-plans"_s, propertyBody(provider, propertyId)));
}

QCoro::Task<json::object> PmsRepository::channelMapping(QString provider, QString propertyId)
{
    const ApiQuery query{{u"provider"_s, provider}, {u"property_id"_s, propertyId}};
    co_return _m(co_await _get(channelPath + u"/mapping"_s, query));
}

QCoro::Task<json::value> PmsRepository::channelSaveMapping(QString provider, QString propertyId,
                                                           QList<json::object> mappings)
{
    json::object body = propertyBody(provider, propertyId);
    // Added to the provider and property keys, so the body ends up with three members: provider,
    // property_id and mappings.
    body["mappings"] = objectArray(mappings);
    return _put(channelPath + u"/mapping"_s, std::move(body));
}

QCoro::Task<json::value> PmsRepository::channelDeleteMapping(QString provider, qint64 roomTypeId,
                                                             QString propertyId)
{
    // A DELETE carries no query map, so the values are encoded into the path here; `_delete`
    // then appends the hotel id after them.
    const QByteArray query =
        ApiClient::encodeQuery({{u"provider"_s, provider},
                                {u"room_type_id"_s, QString::number(roomTypeId)},
                                {u"property_id"_s, propertyId}});
    // The path already contains the question mark, so whatever is appended later has to join with
    // an ampersand. fromLatin1 maps each byte to one character and so leaves the encoded text as
    // it is.
    return _delete(channelPath + u"/mapping?"_s + QString::fromLatin1(query));
}

QCoro::Task<json::value> PmsRepository::channelAddProperty(QString propertyId, QString propertyName,
                                                           qint64 pushDelay)
{
    return _post(channelPath + u"/properties"_s,
                 json::object{{"property_id", toJson(propertyId)},
                              {"property_name", toJson(propertyName)},
                              {"push_delay", pushDelay}});
}

// Here and in the toggle and webhook calls, id is the integer key of a property entry, not the
// text passed to channelAddProperty as propertyId.
QCoro::Task<json::value> PmsRepository::channelRemoveProperty(qint64 id)
{
    return _delete(channelPath + u"/properties"_s + _id(id));
}

QCoro::Task<json::value> PmsRepository::channelToggleProperty(qint64 id)
{
    return _post(channelPath + u"/properties"_s + _id(id) + u"/toggle"_s);
}

QCoro::Task<json::object> PmsRepository::channelRegisterWebhook(qint64 id)
{
    co_return _m(co_await _post(channelPath + u"/properties"_s + _id(id) + u"/webhook"_s));
}

QCoro::Task<json::object> PmsRepository::channelTestWebhook(qint64 id)
{
    co_return _m(co_await _post(channelPath + u"/properties"_s + _id(id) + u"/webhook-test"_s));
}

QCoro::Task<QList<json::object>> PmsRepository::channelLogs()
{
    // The number of entries is fixed at 100; callers have no way to ask for more or for a later
    // page.
    const ApiQuery query{{u"limit"_s, u"100"_s}};
    const json::value data = co_await _get(channelPath + u"/logs"_s, query);
    co_return _optionalList(data, "logs");
}

// Both values are sent even when one is empty. The two parameters are strings and the body lists
// them in the opposite order, so compare by key when editing.
QCoro::Task<json::object> PmsRepository::channelBeds24Connect(QString apiKey, QString inviteCode)
{
    json::object body{{"invite_code", toJson(inviteCode)}, {"api_key", toJson(apiKey)}};
    co_return _m(co_await _post(channelPath + u"/beds24/connect"_s, std::move(body)));
}

QCoro::Task<json::value> PmsRepository::channelBeds24Disconnect()
{
    return _post(channelPath + u"/beds24/disconnect"_s);
}
