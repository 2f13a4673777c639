/*
 * Turns each call about departures, schedules, operations, resources, vendors and partner
 * statements into one HTTP request. Nearly every method builds a path with `_path` or
 * `tourResourcePath`, hands it to `_get`, `_post`, `_put`, `_delete` or `_save`, and returns that
 * helper's task without being a coroutine itself. `schedules` is the exception: it awaits the
 * client directly because it reads a list. The methods share nothing but the client pointer, and a
 * failure reaches the caller when the returned task is awaited.
 */
#include "modules/tour/tour_repository.h"

#include "core/base/api_client.h"
#include "core/base/api_query.h"
#include "core/base/json_utils.h"

using namespace Qt::StringLiterals;

namespace {

// "/api/v1/tour/resources/<type>", the type encoded as one segment, then the id when given.
QString tourResourcePath(const QString &type, std::optional<qint64> id = std::nullopt)
{
    // Encoding keeps a slash or question mark inside `type` from changing the shape of the path.
    // "guides" with id 7 gives "/api/v1/tour/resources/guides/7".
    QString path = u"/api/v1/tour/resources/"_s + ApiClient::pathSegment(type);
    if (id)
        path += u'/' + QString::number(*id);
    return path;
}

// "q" and "page" always, then "state", "from" and "to" when set.
QList<QPair<QString, QString>> tourDepartureQuery(qint64 page, const QString &q,
                                                  const QString &state, const QString &from,
                                                  const QString &to)
{
    return ApiQueryBuilder()
        .always(u"q"_s, q)
        .page(page)
        .text(u"state"_s, state)
        .text(u"from"_s, from)
        .text(u"to"_s, to)
        .pairs();
}

} // namespace

// ---- Departures ----

QCoro::Task<json::object> TourRepository::departures(qint64 page, QString q, QString state,
                                                     QString from, QString to)
{
    // The query is complete before the task exists, and `_get` takes it by value, so the
    // references `tourDepartureQuery` receives need not outlive this call.
    return _get(_path("departures"), tourDepartureQuery(page, q, state, from, to));
}

QCoro::Task<json::object> TourRepository::departureForm()
{
    // The collection may hold a fixed sub-path: this gives "/api/v1/tour/departures/form".
    return _get(_path("departures/form"));
}

QCoro::Task<json::object> TourRepository::departure(qint64 id)
{
    return _get(_path("departures", id));
}

QCoro::Task<json::object> TourRepository::saveDeparture(json::object body, Id id)
{
    // `patch` keeps its default, so id 7 means PUT "/api/v1/tour/departures/7" and no id means
    // POST "/api/v1/tour/departures".
    return _save("departures", std::move(body), id);
}

QCoro::Task<json::object> TourRepository::deleteDeparture(qint64 id)
{
    return _delete(_path("departures", id));
}

QCoro::Task<json::object> TourRepository::recalculateDepartureSlots(qint64 id)
{
    // Posts an empty object under the client's usual deadline; `recountDepartureSeats` sends the
    // same request with a longer one.
    return _post(_path("departures", id) + u"/recalculate-slots"_s);
}

// ---- Recurring schedules ----

QCoro::Task<QList<json::object>> TourRepository::schedules()
{
    // `_get` answers with an object, but this answer may be a bare list, so the raw value is
    // fetched. Keeping it in a local keeps it alive while `_rows` reads from it.
    const json::value data = co_await _api->get(_path("schedules"));
    // Both shapes are read: {"data": [...]} is unwrapped first, and a bare list goes to `_rows` as
    // it is.
    co_return _rows(data.is_object() ? member(data, "data") : data, "the schedules");
}

QCoro::Task<json::object> TourRepository::scheduleForm()
{
    return _get(_path("schedules/form"));
}

QCoro::Task<json::object> TourRepository::schedule(qint64 id)
{
    return _get(_path("schedules", id));
}

QCoro::Task<json::object> TourRepository::saveSchedule(json::object body, Id id)
{
    return _save("schedules", std::move(body), id);
}

QCoro::Task<json::object> TourRepository::deleteSchedule(qint64 id)
{
    return _delete(_path("schedules", id));
}

QCoro::Task<json::object> TourRepository::generateSchedule(Id scheduleId, int months)
{
    // `_post` takes no query, so `months` is written into the path. Schedule 4 with 3 months gives
    // "/api/v1/tour/schedules/4/generate?months=3"; without an id the "/4" falls away.
    return _post(_path("schedules", scheduleId) + u"/generate?months="_s + QString::number(months));
}

// ---- Operations of a departure ----

QCoro::Task<json::object> TourRepository::operations(qint64 page)
{
    return _get(_path("operations"), {{u"page"_s, QString::number(page)}});
}

QCoro::Task<json::object> TourRepository::operation(qint64 id)
{
    return _get(_path("operations", id));
}

QCoro::Task<json::object> TourRepository::saveOperation(qint64 id, json::object body)
{
    // The id is required, so this can only replace an existing operation; there is no create
    // branch as in `_save`.
    return _put(_path("operations", id), std::move(body));
}

QCoro::Task<json::object> TourRepository::operationManifest(qint64 id)
{
    return _get(_path("operations", id) + u"/manifest"_s);
}

QCoro::Task<json::object> TourRepository::togglePassengerCheckin(qint64 passengerId)
{
    // The request names just the passenger and not the wanted check-in state, so the outcome is
    // the server's to decide.
    return _post(_path("operations/check-in", passengerId));
}

QCoro::Task<json::object> TourRepository::operationCosting(qint64 id)
{
    return _get(_path("operations", id) + u"/costing"_s);
}

QCoro::Task<json::object> TourRepository::saveOperationCost(qint64 operationId, json::object body)
{
    return _post(_path("operations", operationId) + u"/costs"_s, std::move(body));
}

QCoro::Task<json::object> TourRepository::deleteOperationCost(qint64 costId)
{
    // Takes the cost's own id, not the operation's: cost 5 is deleted at
    // "/api/v1/tour/operations/costs/5", although it was added under "/operations/<operation
    // id>/costs".
    return _delete(_path("operations/costs", costId));
}

QCoro::Task<json::object> TourRepository::assignOperationResource(qint64 operationId,
                                                                  json::object body)
{
    return _post(_path("operations", operationId) + u"/assign"_s, std::move(body));
}

QCoro::Task<json::object> TourRepository::unassignOperationResource(qint64 assignmentId)
{
    // As with costs, the id is that of the assignment, neither the operation's nor the resource's.
    return _delete(_path("operations/assignments", assignmentId));
}

QCoro::Task<json::object> TourRepository::operationVoucher(qint64 id)
{
    return _get(_path("operations", id) + u"/voucher"_s);
}

QCoro::Task<json::object> TourRepository::sendOperationVoucher(qint64 id, QString email)
{
    return _post(_path("operations", id) + u"/send-voucher"_s, {{"email", toJson(email)}});
}

// ---- Resources ----

QCoro::Task<json::object> TourRepository::operationResources(QString type)
{
    return _get(tourResourcePath(type));
}

QCoro::Task<json::object> TourRepository::saveOperationResource(QString type, json::object body,
                                                                Id id)
{
    // The verb is chosen here because `_save` takes a plain collection name, while `type` is a
    // runtime string that `tourResourcePath` has to encode.
    if (id)
        return _put(tourResourcePath(type, id), std::move(body));
    return _post(tourResourcePath(type), std::move(body));
}

QCoro::Task<json::object> TourRepository::deleteOperationResource(QString type, qint64 id)
{
    return _delete(tourResourcePath(type, id));
}

// ---- Vendors ----

QCoro::Task<json::object> TourRepository::vendors(qint64 page, QString q)
{
    // "q" is left out when empty, unlike in the departures query, which sends it regardless.
    return _get(_path("vendors"), ApiQueryBuilder().text(u"q"_s, q).page(page).pairs());
}

QCoro::Task<json::object> TourRepository::vendor(qint64 id)
{
    return _get(_path("vendors", id));
}

QCoro::Task<json::object> TourRepository::saveVendor(json::object body, Id id)
{
    return _save("vendors", std::move(body), id);
}

QCoro::Task<json::object> TourRepository::deleteVendor(qint64 id)
{
    return _delete(_path("vendors", id));
}

// ---- Reconciliation of partner statements ----

QCoro::Task<json::object> TourRepository::reconciliation()
{
    return _get(_path("reconciliation"));
}

QCoro::Task<json::object> TourRepository::reconciliationView(qint64 statementId)
{
    return _get(_path("reconciliation", statementId));
}

QCoro::Task<json::object> TourRepository::importReconciliation(QByteArray bytes, QString fileName,
                                                               std::optional<QString> providerLabel,
                                                               Id connectionId)
{
    // The file's bytes need not be valid UTF-8, which JSON text must be, so they travel as Base64.
    // That is pure ASCII, so the Latin-1 conversion loses nothing; 300 bytes become 400
    // characters.
    json::object body{{"csv_base64", toJson(QString::fromLatin1(bytes.toBase64()))},
                      {"filename", toJson(fileName)}};
    // An unset label or connection leaves its key out instead of sending null; a label that is set
    // but empty is still sent.
    if (providerLabel)
        body["provider_label"] = toJson(*providerLabel);
    if (connectionId)
        body["connection_id"] = *connectionId;
    return _post(_path("reconciliation/import"), std::move(body));
}
