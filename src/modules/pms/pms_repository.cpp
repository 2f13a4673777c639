/*
 * Sends the hotel module's requests through ApiClient and reads their answers. When a hotel is
 * selected, the request helpers add its "hotel_id" to the query, body or form fields, except on
 * paths under the unscoped prefix; a "hotel_id" given in those entries by the calling method wins.
 * Answers then go through small readers that either throw MalformedAnswer or fall back to an empty
 * value. Endpoint methods such as hotels() join a request helper to a reader.
 */
#include "modules/pms/pms_repository.h"

#include "core/base/json_utils.h"
#include "core/base/malformed.h"
#include "core/base/strict_json.h"
#include "modules/pms/pms_json_lists.h"

#include <string>

using namespace Qt::StringLiterals;

namespace {

const QString hotelKey = u"hotel_id"_s;
const QString unscopedPrefix = u"/api/v1/pms/hotels"_s;

// "hotel_id" first when scoped; the method's own entries follow in their order, its own
// "hotel_id" taking over the first place.
ApiQuery scopedPairs(bool scoped, qint64 hotelId, const ApiQuery &own)
{
    ApiQuery out;
    if (scoped)
        out.append({hotelKey, QString::number(hotelId)});
    for (const auto &entry : own) {
        // Overwriting in place keeps the key from being sent twice: with hotel 5, own entries
        // page=2 and hotel_id=9 give hotel_id=9, page=2. When `scoped` is set, the first entry is
        // the one appended above.
        if (scoped && entry.first == hotelKey)
            out.first().second = entry.second;
        else
            out.append(entry);
    }
    return out;
}

} // namespace

PmsRepository::PmsRepository(ApiClient &api) : _api(&api) {}

bool PmsRepository::_hotelScoped(const QString &path) const
{
    // An id below 1 means no hotel is selected. The prefix is compared as plain text, so
    // "/api/v1/pms/hotels/7" stays unscoped too.
    return _hotelId >= 1 && !path.startsWith(unscopedPrefix);
}

ApiQuery PmsRepository::_q(const QString &path, const ApiQuery &query) const
{
    return scopedPairs(_hotelScoped(path), _hotelId, query);
}

json::object PmsRepository::_b(const QString &path, const json::object &body) const
{
    json::object out;
    // Goes in before the body's own members so that they can override it: with hotel 5, a body
    // holding "hotel_id" 9 is sent with 9.
    if (_hotelScoped(path))
        out["hotel_id"] = _hotelId;
    // insert_or_assign keeps an existing member where it stands.
    for (const auto &m : body)
        out.insert_or_assign(m.key(), m.value());
    return out;
}

QCoro::Task<json::value> PmsRepository::_get(QString path, ApiQuery query)
{
    co_return co_await _api->get(path, _q(path, query));
}

QCoro::Task<json::value> PmsRepository::_post(QString path, std::optional<json::object> body)
{
    // A missing body is still sent as an object, either empty or holding just the hotel's id.
    co_return co_await _api->post(path, _b(path, body.value_or(json::object{})));
}

QCoro::Task<json::value> PmsRepository::_patch(QString path, std::optional<json::object> body)
{
    co_return co_await _api->patch(path, _b(path, body.value_or(json::object{})));
}

QCoro::Task<json::value> PmsRepository::_put(QString path, json::object body)
{
    co_return co_await _api->put(path, _b(path, body));
}

QCoro::Task<json::value> PmsRepository::_delete(QString path)
{
    // There is no body to hold the id, so it joins the path: for hotel 5, "/x" becomes
    // "/x?hotel_id=5" and "/x?a=1" becomes "/x?a=1&hotel_id=5".
    if (_hotelScoped(path))
        path += (path.contains(u'?') ? u'&' : u'?') + hotelKey + u'=' + QString::number(_hotelId);
    co_return co_await _api->del(path);
}

QCoro::Task<json::value> PmsRepository::_postFile(QString path, QByteArray bytes, QString fieldName,
                                                  QString fileName, ApiQuery fields)
{
    co_return co_await _api->postFile(path, bytes, fieldName, fileName,
                                      scopedPairs(_hotelScoped(path), _hotelId, fields));
}

QCoro::Task<DownloadedFile> PmsRepository::_getBytes(QString path, ApiQuery query)
{
    co_return co_await _api->getBytes(path, _q(path, query));
}

QCoro::Task<json::value> PmsRepository::_save(QString collection, std::optional<qint64> id,
                                              json::object body)
{
    // Only an absent id creates with POST; a present one, even 0, updates with PATCH under the
    // collection.
    if (id)
        co_return co_await _patch(collection + _id(*id), std::move(body));
    co_return co_await _post(collection, std::move(body));
}

QCoro::Task<qint64> PmsRepository::_saveReturningId(QString collection, std::optional<qint64> id,
                                                    json::object body, std::string idKey)
{
    if (id) {
        // The answer to an update is ignored because the id is already known; only a create must
        // answer with `idKey`.
        co_await _patch(collection + _id(*id), std::move(body));
        co_return *id;
    }
    const json::value data = co_await _post(collection, std::move(body));
    co_return _requiredInt(data, idKey);
}

QString PmsRepository::_id(qint64 id)
{
    return u'/' + QString::number(id);
}

QString PmsRepository::_seg(const QString &text)
{
    return u'/' + ApiClient::pathSegment(text);
}

json::object PmsRepository::_m(const json::value &data)
{
    return objectOrUnreadable(data, "hotel answer");
}

json::object PmsRepository::_memberMap(const json::value &data, std::string_view key)
{
    const json::value &v = member(data, key);
    if (!v.is_object())
        _malformed(quotedKey(key) + " is not an object");
    // Returned as a copy, so the result does not depend on `data` staying alive.
    return v.get_object();
}

QList<json::object> PmsRepository::_requiredList(const json::value &data, std::string_view key)
{
    const json::value &v = member(data, key);
    if (!v.is_array())
        _malformed(quotedKey(key) + " is not a list");
    QList<json::object> out;
    out.reserve(qsizetype(v.get_array().size()));
    for (const json::value &e : v.get_array()) {
        if (!e.is_object())
            _malformed(quotedKey(key) + " holds an entry that is not an object");
        out.append(e.get_object());
    }
    return out;
}

QList<json::object> PmsRepository::_optionalList(const json::value &data, std::string_view key)
{
    // Only absent and null are forgiven; a value of another type still reaches the strict reader
    // and throws.
    if (member(data, key).is_null())
        return {};
    return _requiredList(data, key);
}

QString PmsRepository::_text(const json::value &data, std::string_view key)
{
    return asStr(member(data, key));
}

qint64 PmsRepository::_intOr0(const json::value &data, std::string_view key)
{
    return asInt(member(data, key)).value_or(0);
}

qint64 PmsRepository::_requiredInt(const json::value &data, std::string_view key)
{
    // An absent key fails just like an unreadable value, whereas _intOr0 turns both into 0.
    const std::optional<qint64> v = asInt(member(data, key));
    if (!v)
        _malformed(quotedKey(key) + " is not a whole number");
    return *v;
}

bool PmsRepository::_flag(const json::value &data, std::string_view key)
{
    const json::value &v = member(data, key);
    return isJsonTrue(v);
}

void PmsRepository::_malformed(std::string_view what)
{
    throw MalformedAnswer("hotel answer: " + std::string(what));
}

QCoro::Task<QList<json::object>> PmsRepository::hotels()
{
    // This path matches the unscoped prefix, so the hotels are requested without "hotel_id" even
    // while one is selected.
    co_return _requiredList(co_await _get(u"/api/v1/pms/hotels"_s), "hotels");
}
