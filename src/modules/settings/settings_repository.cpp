/*
 * Builds the path and body of a settings request, sends it through ApiClient and shapes the
 * answer. The sections with a save method use GET and POST on the same path, so general() and
 * saveGeneral() differ in method and body alone. Answers read by the caller pass through asMap, or
 * through strictObject for the staff and the system logs; the other writes hand back the raw JSON
 * value for settingsDone to judge. The calls need no order among them, since the ApiClient pointer
 * is all they share.
 */
#include "modules/settings/settings_repository.h"

#include "core/base/api_client.h"
#include "core/base/api_query.h"
#include "core/base/json_utils.h"
#include "core/base/strict_json.h"

using namespace Qt::StringLiterals;

namespace {

// `tail` comes without a leading slash, as the prefix ends in one: "ai/test" gives
// "/api/v1/settings/ai/test".
QString settingsPath(const QString &tail)
{
    return u"/api/v1/settings/"_s + tail;
}

// Here `tail` brings its own slash, or is empty for the record itself: ("staff", 7, "/toggle")
// gives "/api/v1/settings/staff/7/toggle", and ("staff", 7) ends at the id.
QString settingsRecordPath(const QString &collection, qint64 id, const QString &tail = {})
{
    return settingsPath(collection + u'/' + QString::number(id) + tail);
}

} // namespace

SettingsRepository::SettingsRepository(ApiClient &api) : _api(&api) {}

// The path is taken by value because this is a coroutine: callers pass a temporary that is gone
// while the request is still pending, so a reference parameter would dangle.
QCoro::Task<SettingsRepository::Object> SettingsRepository::_read(QString path)
{
    const json::value data = co_await _api->get(path);
    co_return asMap(data);
}

// For a POST whose answer the caller reads by member, such as the message of aiTest().
QCoro::Task<SettingsRepository::Object> SettingsRepository::_postRead(QString path, Object body)
{
    const json::value data = co_await _api->post(path, std::move(body));
    co_return asMap(data);
}

// The answer stays as it came: asMap would turn a list or a bare `true` into an empty object, and
// settingsDone would then take it for a success.
QCoro::Task<json::value> SettingsRepository::_post(QString path, Object body)
{
    json::value data = co_await _api->post(path, std::move(body));
    co_return data;
}

QCoro::Task<SettingsRepository::Object> SettingsRepository::general()
{
    return _read(settingsPath(u"general"_s));
}

QCoro::Task<json::value> SettingsRepository::saveGeneral(Object body)
{
    return _post(settingsPath(u"general"_s), std::move(body));
}

QCoro::Task<SettingsRepository::Object> SettingsRepository::currency()
{
    return _read(settingsPath(u"currency"_s));
}

// With (nullopt, "USD") the body is {"request_currency": "USD"}. A given but empty text is still
// sent, and with neither value an empty object is posted.
QCoro::Task<json::value> SettingsRepository::saveCurrency(std::optional<QString> currency,
                                                          std::optional<QString> requestCurrency)
{
    Object body;
    if (currency)
        body["currency"] = toJson(*currency);
    if (requestCurrency)
        body["request_currency"] = toJson(*requestCurrency);
    return _post(settingsPath(u"currency"_s), std::move(body));
}

QCoro::Task<SettingsRepository::Object> SettingsRepository::email()
{
    return _read(settingsPath(u"email"_s));
}

QCoro::Task<json::value> SettingsRepository::saveEmail(Object body)
{
    return _post(settingsPath(u"email"_s), std::move(body));
}

QCoro::Task<SettingsRepository::Object> SettingsRepository::payment()
{
    return _read(settingsPath(u"payment"_s));
}

QCoro::Task<json::value> SettingsRepository::savePayment(Object body)
{
    return _post(settingsPath(u"payment"_s), std::move(body));
}

// Not built on _read, because the answer goes through strictObject, labelled "staff", instead of
// asMap.
QCoro::Task<SettingsRepository::Object> SettingsRepository::staff()
{
    const QString path = settingsPath(u"staff"_s);
    const json::value data = co_await _api->get(path);
    co_return strictObject(data, "staff");
}

QCoro::Task<SettingsRepository::Object> SettingsRepository::staffCreate(Object body)
{
    return _postRead(settingsPath(u"staff"_s), std::move(body));
}

// The id travels in the path and the changed fields in the body, sent with PUT where the saves of
// other sections use POST.
QCoro::Task<json::value> SettingsRepository::staffUpdate(qint64 id, Object body)
{
    const QString path = settingsRecordPath(u"staff"_s, id);
    json::value data = co_await _api->put(path, std::move(body));
    co_return data;
}

// The body is empty, so the request names the account but not the state wanted; the object in the
// answer is handed to the caller. moduleToggle, by contrast, sends the state.
QCoro::Task<SettingsRepository::Object> SettingsRepository::staffToggle(qint64 id)
{
    return _postRead(settingsRecordPath(u"staff"_s, id, u"/toggle"_s), Object{});
}

QCoro::Task<json::value> SettingsRepository::staffDelete(qint64 id)
{
    const QString path = settingsRecordPath(u"staff"_s, id);
    json::value data = co_await _api->del(path);
    co_return data;
}

QCoro::Task<SettingsRepository::Object> SettingsRepository::systemLogs(Filters filters, qint64 page)
{
    // A filter named `page` takes the page number's place, as a map of both would.
    ApiQueryBuilder query;
    // The page goes in first so that a filter of the same name finds it to replace: page 2 with a
    // filter ("page", "5") asks for page 5. Filters with an empty value are not dropped here.
    query.page(page);
    for (const auto &[name, value] : filters)
        query.replacing(name, value);
    const QString path = settingsPath(u"system-logs"_s);
    const json::value data = co_await _api->get(path, query.pairs());
    co_return strictObject(data, "system logs");
}

QCoro::Task<SettingsRepository::Object> SettingsRepository::ai()
{
    return _read(settingsPath(u"ai"_s));
}

QCoro::Task<json::value> SettingsRepository::saveAi(Object body)
{
    return _post(settingsPath(u"ai"_s), std::move(body));
}

// No settings are sent along, so values typed in the tab but not saved yet are not part of the
// test.
QCoro::Task<SettingsRepository::Object> SettingsRepository::aiTest()
{
    return _postRead(settingsPath(u"ai/test"_s), Object{});
}

QCoro::Task<json::value> SettingsRepository::aiUsePlatform()
{
    return _post(settingsPath(u"ai/use-platform"_s), Object{});
}

QCoro::Task<json::value> SettingsRepository::aiUseOwn()
{
    return _post(settingsPath(u"ai/use-own"_s), Object{});
}

QCoro::Task<SettingsRepository::Object> SettingsRepository::reminders()
{
    return _read(settingsPath(u"reminders"_s));
}

QCoro::Task<json::value> SettingsRepository::saveReminders(Object body)
{
    return _post(settingsPath(u"reminders"_s), std::move(body));
}

QCoro::Task<SettingsRepository::Object> SettingsRepository::modules()
{
    return _read(settingsPath(u"modules"_s));
}

// Sends the state wanted rather than a bare flip, with `is_active` as a JSON boolean and the
// module named by slug in the body, not by an id in the path.
QCoro::Task<json::value> SettingsRepository::moduleToggle(QString slug, bool isActive)
{
    Object body;
    body["slug"] = toJson(slug);
    body["is_active"] = isActive;
    return _post(settingsPath(u"modules/toggle"_s), std::move(body));
}

QCoro::Task<SettingsRepository::Object> SettingsRepository::languages()
{
    return _read(settingsPath(u"languages"_s));
}

QCoro::Task<json::value> SettingsRepository::languageStore(Object body)
{
    return _post(settingsPath(u"languages"_s), std::move(body));
}

QCoro::Task<json::value> SettingsRepository::languageToggle(qint64 id)
{
    return _post(settingsRecordPath(u"languages"_s, id, u"/toggle"_s), Object{});
}

QCoro::Task<json::value> SettingsRepository::languageSetDefault(qint64 id)
{
    return _post(settingsRecordPath(u"languages"_s, id, u"/default"_s), Object{});
}

QCoro::Task<json::value> SettingsRepository::languageDelete(qint64 id)
{
    return _post(settingsRecordPath(u"languages"_s, id, u"/delete"_s), Object{});
}

QCoro::Task<SettingsRepository::Object> SettingsRepository::themestyle()
{
    return _read(settingsPath(u"themestyle"_s));
}

QCoro::Task<json::value> SettingsRepository::saveThemestyle(Object body)
{
    return _post(settingsPath(u"themestyle"_s), std::move(body));
}
