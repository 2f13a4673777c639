#pragma once

// The transport module's data access: bookings, fleet, pricing, content and settings. Every
// operation sends one request under "/api/v1/transport" (reads GET, every write POST) through
// the one shared ApiClient and hands back the answer's data as an object. Making one sends
// nothing.
//
//   TransportRepository repo(api);
//   json::object page = co_await repo.bookings(u"confirmed"_s);
//   co_await repo.saveVehicle(body, 0);     // below 1 creates, otherwise updates that id
//   co_await repo.deleteVehicle(7);          // bodiless writes send {}
//
// Data that is null reads as an empty object; data of another kind fails with MalformedAnswer
// (an ApiException whose message says the answer could not be read).

#include "core/base/api_client.h"

#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class TransportRepository {
public:
    using Object = boost::json::object;

    explicit TransportRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

    // ---- Bookings ----
    // `status` is sent only when given and not empty.
    QCoro::Task<Object> bookings(std::optional<QString> status = std::nullopt);
    // `id` is sent only above 0.
    QCoro::Task<Object> bookingFormData(qint64 id);
    QCoro::Task<Object> bookingDetail(qint64 id);
    QCoro::Task<Object> saveBooking(Object body, qint64 id);
    QCoro::Task<Object> deleteBooking(qint64 id);
    QCoro::Task<Object> setBookingStatus(qint64 id, QString status);
    QCoro::Task<Object> createBookingInvoice(qint64 id);
    QCoro::Task<Object> addPassenger(qint64 bookingId, Object body);
    QCoro::Task<Object> deletePassenger(qint64 passengerId);
    QCoro::Task<Object> addBookingItem(qint64 bookingId, Object body);
    QCoro::Task<Object> deleteBookingItem(qint64 itemId);

    // ---- Fleet ----
    QCoro::Task<Object> vehicles();
    // The type choices of the vehicle form.
    QCoro::Task<Object> vehicleTypes();
    QCoro::Task<Object> saveVehicle(Object body, qint64 id);
    QCoro::Task<Object> deleteVehicle(qint64 id);
    // The vehicle type records.
    QCoro::Task<Object> vehicleTypeList();
    QCoro::Task<Object> saveVehicleType(Object body, qint64 id);
    QCoro::Task<Object> deleteVehicleType(qint64 id);
    QCoro::Task<Object> drivers();
    QCoro::Task<Object> saveDriver(Object body, qint64 id);
    QCoro::Task<Object> deleteDriver(qint64 id);

    // ---- Customers and places ----
    QCoro::Task<Object> customers();
    QCoro::Task<Object> saveCustomer(Object body, qint64 id);
    QCoro::Task<Object> deleteCustomer(qint64 id);
    QCoro::Task<Object> locations();
    QCoro::Task<Object> saveLocation(Object body, qint64 id);
    QCoro::Task<Object> deleteLocation(qint64 id);

    // ---- Pricing ----
    QCoro::Task<Object> priceLists();
    QCoro::Task<Object> savePriceList(Object body, qint64 id);
    QCoro::Task<Object> deletePriceList(qint64 id);
    QCoro::Task<Object> priceListDetail(qint64 id);
    // New and edited items alike; the body's `item_id` tells them apart.
    QCoro::Task<Object> savePriceListItem(qint64 priceListId, Object body);
    QCoro::Task<Object> deletePriceListItem(qint64 itemId);
    QCoro::Task<Object> extras();
    QCoro::Task<Object> saveExtra(Object body, qint64 id);
    QCoro::Task<Object> deleteExtra(qint64 id);
    QCoro::Task<Object> coupons();
    QCoro::Task<Object> saveCoupon(Object body, qint64 id);
    QCoro::Task<Object> deleteCoupon(qint64 id);

    // ---- Public pages ----
    QCoro::Task<Object> transportServices();
    QCoro::Task<Object> saveTransportService(Object body, qint64 id);
    QCoro::Task<Object> deleteTransportService(qint64 id);
    QCoro::Task<Object> transportRoutes();
    QCoro::Task<Object> saveTransportRoute(Object body, qint64 id);
    QCoro::Task<Object> deleteTransportRoute(qint64 id);
    QCoro::Task<Object> transportFaqs();
    QCoro::Task<Object> saveTransportFaq(Object body, qint64 id);
    QCoro::Task<Object> deleteTransportFaq(qint64 id);
    QCoro::Task<Object> transportTestimonials();
    QCoro::Task<Object> saveTransportTestimonial(Object body, qint64 id);
    QCoro::Task<Object> deleteTransportTestimonial(qint64 id);

    // ---- Settings ----
    QCoro::Task<Object> transportSettings();
    QCoro::Task<Object> saveTransportSettings(Object body);

private:
    // The data of an answer as an object: null gives an empty one, another kind throws.
    static Object _m(const boost::json::value &data);
    // The three rules every record shares, and the one POST they end in.
    QCoro::Task<Object> _read(QString path, std::optional<ApiQuery> query = std::nullopt);
    QCoro::Task<Object> _save(QString resource, Object body, qint64 id);
    QCoro::Task<Object> _delete(QString recordPath);
    QCoro::Task<Object> _post(QString path, Object body = {});

    ApiClient *_api;
};
