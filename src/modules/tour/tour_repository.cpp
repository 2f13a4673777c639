/*
 * Turns the tour pages' calls into requests under /api/v1/tour/ and checks the shape of what comes
 * back. A typical method only picks a path with its query or body and hands over to _get, _post,
 * _put, _patch or _delete, which await the ApiClient and pass the answer through _m to get a JSON
 * object. Saves of records share _save, where the presence of an id decides between creating and
 * changing. Answers that hold plain lists of records are read through _rows instead.
 */
#include "modules/tour/tour_repository.h"

#include "core/base/api_client.h"
#include "core/base/api_query.h"
#include "core/base/clamped.h"
#include "core/base/json_utils.h"
#include "core/base/malformed.h"
#include "core/base/strict_json.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// A JSON number cut towards zero, held within the range of qint64; `fallback` for null.
qint64 tourPageNumber(const json::value &v, const char *key, qint64 fallback)
{
    if (v.is_null())
        return fallback;
    // No conversion is tried: a page sent as the text "2" is refused, not read as 2.
    if (!v.is_number())
        throw MalformedAnswer(std::string("tour page: \"") + key + "\" is not a number");
    // A number for which wholeNumber gives no result falls back just as null does.
    return wholeNumber(v).value_or(fallback);
}

} // namespace

qint64 tourPageCount(qint64 total, qint64 perPage)
{
    return pageCountOf(total, perPage);
}

TourPage TourPage::fromJson(const json::object &map)
{
    TourPage p;
    const json::value &items = member(map, "items");
    // Null items make an empty page, while any other value that is not an array is refused.
    if (!items.is_null()) {
        if (!items.is_array())
            throw MalformedAnswer("tour page: \"items\" is not a list");
        for (const json::value &row : items.get_array()) {
            // One bad row refuses the whole page; skipping it would leave fewer rows than the
            // server sent without anyone noticing.
            if (!row.is_object())
                throw MalformedAnswer("tour page: a row is not an object");
            p.items.append(row.get_object());
        }
    }
    // Each number has its own fallback: an answer with null in all three reads as total 0, page 1
    // and 15 rows per page.
    p.total = tourPageNumber(member(map, "total"), "total", 0);
    p.page = tourPageNumber(member(map, "page"), "page", 1);
    p.perPage = tourPageNumber(member(map, "per_page"), "per_page", 15);
    return p;
}

// Keeps the address of `api`, not a copy, so the client has to outlive the repository and its
// running tasks.
TourRepository::TourRepository(ApiClient &api) : _api(&api) {}

// ---- The frame every operation goes through ----

QString TourRepository::_path(const char *collection, Id id)
{
    // `collection` goes in unencoded and may hold slashes, so it must be a fixed text, never user
    // input. The id is tested for presence, not value: _path("bookings/tour", 7) gives
    // /api/v1/tour/bookings/tour/7, and an id of 0 would be appended too.
    QString path = u"/api/v1/tour/"_s + QString::fromLatin1(collection);
    if (id)
        path += u'/' + QString::number(*id);
    return path;
}

json::object TourRepository::_m(const json::value &data)
{
    return strictObject(data, "tour answer");
}

QList<json::object> TourRepository::_rows(const json::value &data, const char *what)
{
    QList<json::object> rows;
    // Null counts as an empty list; any other value that is not an array throws, with `what`
    // naming the list in the message.
    if (data.is_null())
        return rows;
    if (!data.is_array())
        throw MalformedAnswer(std::string("tour answer: ") + what + " is not a list");
    rows.reserve(qsizetype(data.get_array().size()));
    for (const json::value &row : data.get_array()) {
        if (!row.is_object())
            throw MalformedAnswer(std::string("tour answer: a row of ") + what +
                                  " is not an object");
        rows.append(row.get_object());
    }
    return rows;
}

// The arguments are taken by value because callers such as tours() return the task without
// awaiting it, when their own locals and temporaries are already gone; the coroutine needs copies
// of its own. Nothing is caught here, so a failed request surfaces where the task is awaited. The
// four write helpers below work the same way.
QCoro::Task<json::object> TourRepository::_get(QString path, Query query)
{
    std::optional<ApiQuery> q;
    if (!query.isEmpty()) // no bare "?"
        q = std::move(query);
    co_return _m(co_await _api->get(std::move(path), std::move(q)));
}

QCoro::Task<json::object> TourRepository::_post(QString path, json::object body)
{
    co_return _m(co_await _api->post(std::move(path), std::move(body)));
}

QCoro::Task<json::object> TourRepository::_put(QString path, json::object body)
{
    co_return _m(co_await _api->put(std::move(path), std::move(body)));
}

QCoro::Task<json::object> TourRepository::_delete(QString path)
{
    co_return _m(co_await _api->del(std::move(path)));
}

QCoro::Task<json::object> TourRepository::_patch(QString path, json::object body)
{
    co_return _m(co_await _api->patch(std::move(path), std::move(body)));
}

// Not a coroutine itself: it chooses the request and returns that request's task. Without an id
// the body is posted to the collection and `patch` plays no part; with one it goes to the record's
// own address. So saveTour posts a new tour to /api/v1/tour/tours and sends a PATCH to
// /api/v1/tour/tours/12 for id 12.
QCoro::Task<json::object> TourRepository::_save(const char *collection, json::object body, Id id,
                                                bool patch)
{
    if (!id)
        return _post(_path(collection), std::move(body));
    if (patch)
        return _patch(_path(collection, id), std::move(body));
    return _put(_path(collection, id), std::move(body));
}

// ---- Tours ----

QCoro::Task<json::object> TourRepository::tours(qint64 page, QString q)
{
    // Both pairs go out on every call, so an empty search is sent as an empty `q`.
    return _get(_path("tours"), {{u"q"_s, q}, {u"page"_s, QString::number(page)}});
}

QCoro::Task<json::object> TourRepository::saveTour(json::object body, Id id)
{
    // The last argument asks for PATCH instead of PUT when there is an id.
    return _save("tours", std::move(body), id, true);
}

// Has the form tourDeleteAfterQuestion expects of its `remove`: an id in, a task with the answer
// object out.
QCoro::Task<json::object> TourRepository::deleteTour(qint64 id)
{
    return _delete(_path("tours", id));
}

// ---- Branding settings ----

QCoro::Task<json::object> TourRepository::tourSettings()
{
    return _get(_path("settings"));
}

QCoro::Task<json::object> TourRepository::saveTourSettings(TourBrandingFiles files)
{
    json::object body;
    // Adds one image under its prefix. Without bytes nothing is added, not even the name or type;
    // bytes that are set but empty still go out, as an empty text. A logo holding the three bytes
    // "abc" becomes logo_base64 "YWJj". The lambda works on `body` by reference, so both images
    // must be added before the body is moved into the request.
    const auto image = [&body](const char *prefix, const std::optional<QByteArray> &bytes,
                               const QString &name, const QString &mime) {
        if (!bytes)
            return;
        const std::string p(prefix);
        body[p + "_base64"] = toJson(QString::fromLatin1(bytes->toBase64()));
        if (!name.isEmpty())
            body[p + "_name"] = toJson(name);
        if (!mime.isEmpty())
            body[p + "_mime"] = toJson(mime);
    };
    image("logo", files.logo, files.logoName, files.logoMime);
    image("favicon", files.favicon, files.faviconName, files.faviconMime);
    return _post(_path("settings"), std::move(body));
}

QCoro::Task<json::object> TourRepository::removeTourBranding(QString kind)
{
    // `kind` ends the last segment of the address: "logo" gives /api/v1/tour/settings/remove-logo.
    return _post(_path("settings") + u"/remove-"_s + ApiClient::pathSegment(kind));
}

// Answers an empty string for an empty name and for "." and "..", which percent-encoding would
// leave as they are, so callers must be ready for no address. The files lie outside /api/v1/tour/,
// which is why _path is not used.
QString TourRepository::brandingUrl(const QString &fileName) const
{
    // One encoded segment: a name holding "/", "?", "#" or ".." cannot reach another address.
    if (fileName.isEmpty() || fileName == u"."_s || fileName == u".."_s)
        return {};
    return _api->baseAddress() + u"/uploads/tour/branding/"_s + ApiClient::pathSegment(fileName);
}

// ---- Dashboard and reports ----

QCoro::Task<json::object> TourRepository::dashboard()
{
    return _get(_path("dashboard"));
}

// Both bounds go out as the caller wrote them; neither their form nor their order is checked here.
QCoro::Task<json::object> TourRepository::reportSummary(QString from, QString to)
{
    return _get(_path("reports"),
                ApiQueryBuilder().text(u"from"_s, from).text(u"to"_s, to).pairs());
}

QCoro::Task<json::object> TourRepository::reportRevenue(int year)
{
    return _get(_path("reports/revenue"), {{u"year"_s, QString::number(year)}});
}

// ---- Tour bookings ----

QCoro::Task<json::object> TourRepository::bookings(qint64 page, QString q, QString status)
{
    return _get(_path("bookings"),
                ApiQueryBuilder().always(u"q"_s, q).page(page).text(u"status"_s, status).pairs());
}

QCoro::Task<json::object> TourRepository::bookingForm()
{
    // The fixed word `form` stands where booking() puts the id.
    return _get(_path("bookings/form"));
}

QCoro::Task<json::object> TourRepository::booking(qint64 id)
{
    return _get(_path("bookings", id));
}

QCoro::Task<json::object> TourRepository::saveBooking(json::object body, Id id)
{
    return _save("bookings", std::move(body), id);
}

QCoro::Task<json::object> TourRepository::deleteBooking(qint64 id)
{
    return _delete(_path("bookings", id));
}

QCoro::Task<json::object> TourRepository::changeBookingStatus(qint64 id, QString status)
{
    // The status has an address of its own, apart from saveBooking: booking 7 is posted to
    // /api/v1/tour/bookings/7/change-status. The text is not compared with a list of known
    // statuses here.
    return _post(_path("bookings", id) + u"/change-status"_s, {{"booking_status", toJson(status)}});
}

QCoro::Task<QList<json::object>> TourRepository::bookingDeparturesForTour(qint64 tourId)
{
    // The id sits in the middle of the path: tour 7 gives /api/v1/tour/bookings/tour/7/departures.
    const QString path = _path("bookings/tour", tourId) + u"/departures"_s;
    // Awaits the client directly, because _get would read the answer as an object and this one is
    // a list. A null answer gives no departures.
    co_return _rows(co_await _api->get(path), "the departures");
}

// ---- Travel agents ----

QCoro::Task<json::object> TourRepository::agents()
{
    return _get(_path("agents"));
}

QCoro::Task<json::object> TourRepository::saveAgent(json::object body, Id id)
{
    return _save("agents", std::move(body), id);
}

QCoro::Task<json::object> TourRepository::agentLedger(qint64 agentId)
{
    return _get(_path("agents", agentId) + u"/ledger"_s);
}

QCoro::Task<json::object> TourRepository::recordAgentPayment(qint64 agentId, QString notes,
                                                             double amount)
{
    // The amount is sent as given, so its sign and size are the caller's to check. Empty notes are
    // left out of the body, not sent as an empty text.
    json::object body{{"amount", amount}};
    if (!notes.isEmpty())
        body["notes"] = toJson(notes);
    return _post(_path("agents", agentId) + u"/payments"_s, std::move(body));
}

QCoro::Task<json::object> TourRepository::agentRates(qint64 agentId)
{
    return _get(_path("agents", agentId) + u"/rates"_s);
}

QCoro::Task<json::object> TourRepository::saveAgentRate(qint64 agentId, json::object body)
{
    return _post(_path("agents", agentId) + u"/rates"_s, std::move(body));
}

QCoro::Task<json::object> TourRepository::deleteAgentRate(qint64 rateId)
{
    // A rate is addressed by its own id, without its agent: rate 5 is /api/v1/tour/agents/rates/5,
    // whereas saving one goes through the agent's id. The two ids must not be mixed up, as both
    // are plain qint64 values.
    return _delete(_path("agents/rates", rateId));
}

// ---- Coupons ----

QCoro::Task<json::object> TourRepository::coupons(qint64 page)
{
    return _get(_path("coupons"), {{u"page"_s, QString::number(page)}});
}

QCoro::Task<json::object> TourRepository::coupon(qint64 id)
{
    return _get(_path("coupons", id));
}

QCoro::Task<json::object> TourRepository::saveCoupon(json::object body, Id id)
{
    return _save("coupons", std::move(body), id);
}

QCoro::Task<json::object> TourRepository::deleteCoupon(qint64 id)
{
    return _delete(_path("coupons", id));
}

// ---- Pricing rules ----

QCoro::Task<json::object> TourRepository::pricingRules()
{
    return _get(_path("pricing-rules"));
}

QCoro::Task<json::object> TourRepository::savePricingRule(json::object body, Id id)
{
    return _save("pricing-rules", std::move(body), id);
}

QCoro::Task<json::object> TourRepository::deletePricingRule(qint64 id)
{
    return _delete(_path("pricing-rules", id));
}

// ---- Partner distribution and the hub ----

QCoro::Task<json::object> TourRepository::distribution()
{
    return _get(_path("distribution"));
}

QCoro::Task<json::object> TourRepository::createDistribution(json::object body)
{
    return _post(_path("distribution"), std::move(body));
}

QCoro::Task<json::object> TourRepository::revokeDistribution(qint64 id)
{
    // Revoking is a POST to the record's `revoke` address, not a DELETE of the record.
    return _post(_path("distribution", id) + u"/revoke"_s);
}

QCoro::Task<json::object> TourRepository::hub()
{
    return _get(_path("distribution/hub"));
}

QCoro::Task<json::object> TourRepository::createHubConnection(json::object body)
{
    return _post(_path("distribution/hub/connections"), std::move(body));
}

QCoro::Task<json::object> TourRepository::mapHubProduct(json::object body)
{
    return _post(_path("distribution/hub/map-product"), std::move(body));
}

QCoro::Task<json::object> TourRepository::resolveHubConflict(qint64 conflictId, QString status)
{
    // Conflict 4 is posted to /api/v1/tour/distribution/hub/conflicts/4/resolve, with the chosen
    // outcome in `status`.
    return _post(_path("distribution/hub/conflicts", conflictId) + u"/resolve"_s,
                 {{"status", toJson(status)}});
}

QCoro::Task<json::object> TourRepository::simulateHub(qint64 connectionId, json::object event)
{
    // The event is nested whole under one key, while the connection it concerns is named only by
    // the path.
    return _post(_path("distribution/hub/simulate", connectionId), {{"event", std::move(event)}});
}

// ---- Media library ----

QCoro::Task<QList<json::object>> TourRepository::mediaItems()
{
    // The raw answer is needed here, to tell null, which means no items, from a wrong shape.
    const json::value data = co_await _api->get(_path("media"));
    // An answer of another shape is unreadable, not an empty library.
    if (data.is_null())
        co_return QList<json::object>();
    if (!data.is_object())
        throw MalformedAnswer("tour answer: the media is not an object");
    // Null items inside the object also give an empty list, through _rows.
    co_return _rows(member(data, "items"), "the media items");
}

QCoro::Task<json::object> TourRepository::uploadMedia(QString fileName, QByteArray bytes)
{
    // The bytes travel as a file in the field `file`, whereas saveTourSettings puts its images
    // into the JSON body as base64.
    co_return _m(co_await _api->postFile(_path("media/upload"), std::move(bytes), u"file"_s,
                                         std::move(fileName)));
}

QCoro::Task<json::object> TourRepository::deleteMedia(qint64 id)
{
    return _delete(_path("media", id));
}

// ---- Locations ----

QCoro::Task<json::object> TourRepository::locations(qint64 page, QString q,
                                                    std::optional<QString> continent,
                                                    std::optional<QString> country)
{
    // An unset continent or country becomes an empty text, so from here on it cannot be told from
    // one the caller left empty.
    return _get(_path("locations"), ApiQueryBuilder()
                                        .text(u"q"_s, q)
                                        .text(u"continent"_s, continent.value_or(QString()))
                                        .text(u"country"_s, country.value_or(QString()))
                                        .page(page)
                                        .pairs());
}

QCoro::Task<json::object> TourRepository::location(qint64 id)
{
    return _get(_path("locations", id));
}

QCoro::Task<json::object> TourRepository::saveLocation(json::object body, Id id)
{
    return _save("locations", std::move(body), id);
}

QCoro::Task<json::object> TourRepository::deleteLocation(qint64 id)
{
    return _delete(_path("locations", id));
}

QCoro::Task<json::object> TourRepository::seedVnProvinces()
{
    // Sends no provinces and no body of its own; what gets added is up to the server.
    return _post(_path("locations/seed-vn-provinces"));
}

QCoro::Task<json::object> TourRepository::seedPopularLocations()
{
    return _post(_path("locations/seed-popular"));
}

// ---- Routes ----

QCoro::Task<json::object> TourRepository::routes(qint64 page, QString q, Id tourId)
{
    // The tour filter is handed over still optional, so here an unset tour is not turned into a
    // number such as 0.
    return _get(_path("routes"),
                ApiQueryBuilder().always(u"q"_s, q).page(page).given(u"tour_id"_s, tourId).pairs());
}

QCoro::Task<json::object> TourRepository::routeForm()
{
    return _get(_path("routes/form"));
}

QCoro::Task<json::object> TourRepository::route(qint64 id)
{
    return _get(_path("routes", id));
}

// Only the `id` argument decides between creating and changing; an id inside `body` is not looked
// at, here or in _save.
QCoro::Task<json::object> TourRepository::saveRoute(json::object body, Id id)
{
    return _save("routes", std::move(body), id);
}

QCoro::Task<json::object> TourRepository::deleteRoute(qint64 id)
{
    return _delete(_path("routes", id));
}
