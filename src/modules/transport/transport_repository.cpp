/*
 * Turns each transport operation into one HTTP request and its answer into a JSON object. The
 * public methods only choose a path and a body; _read sends the GETs, while _save and _delete work
 * out a path and end in _post. Both _read and _post pass the answer through _m, so the object
 * check is the same for all operations. The class keeps no state besides the pointer to the
 * client, which must outlive the repository and its running requests.
 */
#include "modules/transport/transport_repository.h"

#include "core/base/api_query.h"
#include "core/base/json_utils.h"
#include "core/base/strict_json.h"

using namespace Qt::StringLiterals;

namespace {

// `tail` comes without a leading slash, as the prefix ends in one.
QString transportPath(const QString &tail)
{
    return u"/api/v1/transport/"_s + tail;
}

// `resource` may have several segments: "bookings/items" with 12 gives
// "/api/v1/transport/bookings/items/12". The id is appended as it is; only _save gives values
// below 1 a meaning.
QString transportRecord(const QString &resource, qint64 id)
{
    return transportPath(resource) + u'/' + QString::number(id);
}

} // namespace

TransportRepository::TransportRepository(ApiClient &api) : _api(&api) {}

// An answer of the wrong kind throws here, inside the coroutine, so the error reaches the caller
// at its co_await.
boost::json::object TransportRepository::_m(const boost::json::value &data)
{
    return strictObject(data, "transport: data");
}

// Path and query are taken by value because the callers pass temporaries and return the task at
// once; the coroutine frame must own them while the request runs.
QCoro::Task<boost::json::object> TransportRepository::_read(QString path,
                                                            std::optional<ApiQuery> query)
{
    if (query && query->isEmpty())
        query.reset(); // no bare "?"
    co_return _m(co_await _api->get(std::move(path), std::move(query)));
}

QCoro::Task<boost::json::object> TransportRepository::_post(QString path, Object body)
{
    co_return _m(co_await _api->post(std::move(path), std::move(body)));
}

QCoro::Task<boost::json::object> TransportRepository::_save(QString resource, Object body,
                                                            qint64 id)
{
    // For "vehicles", id 0 or -1 posts to "/api/v1/transport/vehicles" and id 7 to
    // "/api/v1/transport/vehicles/7". An update is a POST too, so the path alone tells the two
    // apart.
    QString path = id < 1 ? transportPath(resource) : transportRecord(resource, id);
    co_return co_await _post(std::move(path), std::move(body));
}

// Takes a finished record path instead of a resource and an id, and appends the verb: vehicle 7 is
// deleted by a POST to "/api/v1/transport/vehicles/7/delete".
QCoro::Task<boost::json::object> TransportRepository::_delete(QString recordPath)
{
    // Temporaries stay out of the awaited expression (GCC 12 may destroy them twice).
    QString path = recordPath + u"/delete"_s;
    Object empty;
    co_return co_await _post(std::move(path), std::move(empty));
}

// ---- Bookings ----

QCoro::Task<boost::json::object> TransportRepository::bookings(std::optional<QString> status)
{
    // A missing status becomes an empty string, which the builder leaves out; _read then drops the
    // empty query and the plain path is requested. With "confirmed" the query is status=confirmed.
    return _read(transportPath(u"bookings"_s),
                 ApiQueryBuilder().text(u"status"_s, status.value_or(QString())).pairs());
}

// An id of 0 asks for the form data without naming a booking, since the builder then adds no pair.
QCoro::Task<boost::json::object> TransportRepository::bookingFormData(qint64 id)
{
    return _read(transportPath(u"bookings/form-data"_s),
                 ApiQueryBuilder().number(u"id"_s, id).pairs());
}

// Reads the same path that saveBooking posts to when it updates; only the HTTP method differs.
QCoro::Task<boost::json::object> TransportRepository::bookingDetail(qint64 id)
{
    return _read(transportRecord(u"bookings"_s, id));
}

QCoro::Task<boost::json::object> TransportRepository::saveBooking(Object body, qint64 id)
{
    return _save(u"bookings"_s, std::move(body), id);
}

// An id below 1 does not mean "new" here as it does in saveBooking: it would go into the path, so
// pass the id of a stored booking.
QCoro::Task<boost::json::object> TransportRepository::deleteBooking(qint64 id)
{
    return _delete(transportRecord(u"bookings"_s, id));
}

// The status has a path of its own beside saveBooking, and the body holds nothing else. The text
// is sent as given, without a check against known values.
QCoro::Task<boost::json::object> TransportRepository::setBookingStatus(qint64 id, QString status)
{
    Object body;
    body["status"] = toJsonString(status);
    return _post(transportRecord(u"bookings"_s, id) + u"/status"_s, std::move(body));
}

// Without a body argument _post sends its default, an empty object.
QCoro::Task<boost::json::object> TransportRepository::createBookingInvoice(qint64 id)
{
    return _post(transportRecord(u"bookings"_s, id) + u"/invoice"_s);
}

// The booking must already be stored, as its id is part of the path: booking 12 gives
// "bookings/12/passengers".
QCoro::Task<boost::json::object> TransportRepository::addPassenger(qint64 bookingId, Object body)
{
    return _post(transportRecord(u"bookings"_s, bookingId) + u"/passengers"_s, std::move(body));
}

// Takes the passenger's own id, not the booking's: passenger 5 is deleted at
// "bookings/passengers/5/delete".
QCoro::Task<boost::json::object> TransportRepository::deletePassenger(qint64 passengerId)
{
    return _delete(transportRecord(u"bookings/passengers"_s, passengerId));
}

// Adds only; an item's id has no place in this path.
QCoro::Task<boost::json::object> TransportRepository::addBookingItem(qint64 bookingId, Object body)
{
    return _post(transportRecord(u"bookings"_s, bookingId) + u"/items"_s, std::move(body));
}

// Like deletePassenger, addresses the item by its own id under a path that names no booking.
QCoro::Task<boost::json::object> TransportRepository::deleteBookingItem(qint64 itemId)
{
    return _delete(transportRecord(u"bookings/items"_s, itemId));
}

// ---- Fleet ----

QCoro::Task<boost::json::object> TransportRepository::vehicles()
{
    return _read(transportPath(u"vehicles"_s));
}

// "vehicles/types" is a different path from the "vehicle-types" that vehicleTypeList,
// saveVehicleType and deleteVehicleType share.
QCoro::Task<boost::json::object> TransportRepository::vehicleTypes()
{
    return _read(transportPath(u"vehicles/types"_s));
}

QCoro::Task<boost::json::object> TransportRepository::saveVehicle(Object body, qint64 id)
{
    return _save(u"vehicles"_s, std::move(body), id);
}

QCoro::Task<boost::json::object> TransportRepository::deleteVehicle(qint64 id)
{
    return _delete(transportRecord(u"vehicles"_s, id));
}

QCoro::Task<boost::json::object> TransportRepository::vehicleTypeList()
{
    return _read(transportPath(u"vehicle-types"_s));
}

// A saved type goes to "vehicle-types", so a vehicle form that has already read vehicleTypes()
// must read it again to see the change.
QCoro::Task<boost::json::object> TransportRepository::saveVehicleType(Object body, qint64 id)
{
    return _save(u"vehicle-types"_s, std::move(body), id);
}

QCoro::Task<boost::json::object> TransportRepository::deleteVehicleType(qint64 id)
{
    return _delete(transportRecord(u"vehicle-types"_s, id));
}

QCoro::Task<boost::json::object> TransportRepository::drivers()
{
    return _read(transportPath(u"drivers"_s));
}

// The id travels in the path and is not added to the body; the same holds for the other methods
// built on _save.
QCoro::Task<boost::json::object> TransportRepository::saveDriver(Object body, qint64 id)
{
    return _save(u"drivers"_s, std::move(body), id);
}

QCoro::Task<boost::json::object> TransportRepository::deleteDriver(qint64 id)
{
    return _delete(transportRecord(u"drivers"_s, id));
}

// ---- Customers and places ----

QCoro::Task<boost::json::object> TransportRepository::customers()
{
    return _read(transportPath(u"customers"_s));
}

QCoro::Task<boost::json::object> TransportRepository::saveCustomer(Object body, qint64 id)
{
    return _save(u"customers"_s, std::move(body), id);
}

// Returns the answer's data like a read does; null data arrives as an empty object, so an empty
// result is no sign of failure.
QCoro::Task<boost::json::object> TransportRepository::deleteCustomer(qint64 id)
{
    return _delete(transportRecord(u"customers"_s, id));
}

QCoro::Task<boost::json::object> TransportRepository::locations()
{
    return _read(transportPath(u"locations"_s));
}

QCoro::Task<boost::json::object> TransportRepository::saveLocation(Object body, qint64 id)
{
    return _save(u"locations"_s, std::move(body), id);
}

QCoro::Task<boost::json::object> TransportRepository::deleteLocation(qint64 id)
{
    return _delete(transportRecord(u"locations"_s, id));
}

// ---- Pricing ----

QCoro::Task<boost::json::object> TransportRepository::priceLists()
{
    return _read(transportPath(u"price-lists"_s));
}

QCoro::Task<boost::json::object> TransportRepository::savePriceList(Object body, qint64 id)
{
    return _save(u"price-lists"_s, std::move(body), id);
}

QCoro::Task<boost::json::object> TransportRepository::deletePriceList(qint64 id)
{
    return _delete(transportRecord(u"price-lists"_s, id));
}

// Reads one list by id, whereas priceLists reads the collection path.
QCoro::Task<boost::json::object> TransportRepository::priceListDetail(qint64 id)
{
    return _read(transportRecord(u"price-lists"_s, id));
}

// Bypasses _save because the id in the path is the list's, even when an item is edited: list 3
// always gives "price-lists/3/items".
QCoro::Task<boost::json::object> TransportRepository::savePriceListItem(qint64 priceListId,
                                                                        Object body)
{
    return _post(transportRecord(u"price-lists"_s, priceListId) + u"/items"_s, std::move(body));
}

// Needs the item's id alone; passing the list's id would address another record.
QCoro::Task<boost::json::object> TransportRepository::deletePriceListItem(qint64 itemId)
{
    return _delete(transportRecord(u"price-lists/items"_s, itemId));
}

QCoro::Task<boost::json::object> TransportRepository::extras()
{
    return _read(transportPath(u"extras"_s));
}

QCoro::Task<boost::json::object> TransportRepository::saveExtra(Object body, qint64 id)
{
    return _save(u"extras"_s, std::move(body), id);
}

QCoro::Task<boost::json::object> TransportRepository::deleteExtra(qint64 id)
{
    return _delete(transportRecord(u"extras"_s, id));
}

QCoro::Task<boost::json::object> TransportRepository::coupons()
{
    return _read(transportPath(u"coupons"_s));
}

// The body is passed on unread, so checks on a coupon's fields belong to the caller or the server.
QCoro::Task<boost::json::object> TransportRepository::saveCoupon(Object body, qint64 id)
{
    return _save(u"coupons"_s, std::move(body), id);
}

QCoro::Task<boost::json::object> TransportRepository::deleteCoupon(qint64 id)
{
    return _delete(transportRecord(u"coupons"_s, id));
}

// ---- Public pages ----

QCoro::Task<boost::json::object> TransportRepository::transportServices()
{
    return _read(transportPath(u"services"_s));
}

// The longer method name does not show in the path, which is plain "services" under the module's
// prefix.
QCoro::Task<boost::json::object> TransportRepository::saveTransportService(Object body, qint64 id)
{
    return _save(u"services"_s, std::move(body), id);
}

QCoro::Task<boost::json::object> TransportRepository::deleteTransportService(qint64 id)
{
    return _delete(transportRecord(u"services"_s, id));
}

QCoro::Task<boost::json::object> TransportRepository::transportRoutes()
{
    return _read(transportPath(u"routes"_s));
}

QCoro::Task<boost::json::object> TransportRepository::saveTransportRoute(Object body, qint64 id)
{
    return _save(u"routes"_s, std::move(body), id);
}

QCoro::Task<boost::json::object> TransportRepository::deleteTransportRoute(qint64 id)
{
    return _delete(transportRecord(u"routes"_s, id));
}

QCoro::Task<boost::json::object> TransportRepository::transportFaqs()
{
    return _read(transportPath(u"faqs"_s));
}

// As in _save, 0 creates at "faqs" and 4 updates at "faqs/4".
QCoro::Task<boost::json::object> TransportRepository::saveTransportFaq(Object body, qint64 id)
{
    return _save(u"faqs"_s, std::move(body), id);
}

QCoro::Task<boost::json::object> TransportRepository::deleteTransportFaq(qint64 id)
{
    return _delete(transportRecord(u"faqs"_s, id));
}

QCoro::Task<boost::json::object> TransportRepository::transportTestimonials()
{
    return _read(transportPath(u"testimonials"_s));
}

QCoro::Task<boost::json::object> TransportRepository::saveTransportTestimonial(Object body,
                                                                               qint64 id)
{
    return _save(u"testimonials"_s, std::move(body), id);
}

QCoro::Task<boost::json::object> TransportRepository::deleteTransportTestimonial(qint64 id)
{
    return _delete(transportRecord(u"testimonials"_s, id));
}

// ---- Settings ----

QCoro::Task<boost::json::object> TransportRepository::transportSettings()
{
    return _read(transportPath(u"settings"_s));
}

// Settings are a single record: the read and the save share one path, no id is involved, and the
// save does not go through _save.
QCoro::Task<boost::json::object> TransportRepository::saveTransportSettings(Object body)
{
    return _post(transportPath(u"settings"_s), std::move(body));
}
