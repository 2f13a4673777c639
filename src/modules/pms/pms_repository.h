#pragma once

// The one client of the hotel endpoints under "/api/v1/pms/". Every request goes through the
// frame below, which scopes it to the current hotel: "hotel_id" first in the query (GET), the
// JSON body (POST, PATCH, PUT) or the form fields (upload), or appended to the path (DELETE).
// Nothing is scoped while `hotelId` is 0, nor anything under "/api/v1/pms/hotels".
//
//   PmsRepository pms(api);
//   pms.setHotelId(7);                                   // HotelSelection::select does this
//   QList<json::object> hotels = co_await pms.hotels();
//
// Failures: ApiException from ApiClient unchanged; MalformedAnswer (core/malformed.h) when an
// answer lacks a member its method requires.
//
// Adding an endpoint: declare it in the section of its area below and define it in that area's
// pms_repository_<area>.cpp through the frame only, for instance
//
//   QCoro::Task<json::object> PmsRepository::booking(qint64 id)
//   {
//       co_return _m(co_await _get(u"/api/v1/pms/bookings"_s + _id(id)));
//   }
//   QCoro::Task<QList<json::object>> PmsRepository::rooms(QString status)
//   {
//       const json::value data = co_await _get(u"/api/v1/pms/rooms"_s, {{u"status"_s, status}});
//       co_return _requiredList(data, "rooms");
//   }

#include "core/api_client.h"

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string_view>

class PmsRepository {
public:
    explicit PmsRepository(ApiClient &api);

    // The current hotel; 0 means none is chosen. Read whenever a request is built.
    qint64 hotelId() const { return _hotelId; }
    void setHotelId(qint64 id) { _hotelId = id; }

    ApiClient &api() const { return *_api; }

    // Hotels (never scoped): the tenant's hotels in server order.
    QCoro::Task<QList<boost::json::object>> hotels();

    // ---- Bookings and front desk (pms_repository_bookings.cpp) ----

    // ---- Rates, pricing and channels (pms_repository_rates.cpp) ----

    // ---- Booking engine and content (pms_repository_engine.cpp) ----

    // ---- Property setup, reports and reviews (pms_repository_property.cpp) ----

protected:
    // True when hotelId >= 1 and the path is not under "/api/v1/pms/hotels".
    bool _hotelScoped(const QString &path) const;
    // "hotel_id" first when scoped, then `query` over it; an own "hotel_id" keeps first place.
    ApiQuery _q(const QString &path, const ApiQuery &query = {}) const;
    // The same for a JSON body; the hotel id is a JSON integer.
    boost::json::object _b(const QString &path, const boost::json::object &body = {}) const;

    // The verbs; each returns the envelope's data as it comes.
    QCoro::Task<boost::json::value> _get(QString path, ApiQuery query = {});
    QCoro::Task<boost::json::value> _post(QString path,
                                          std::optional<boost::json::object> body = std::nullopt);
    QCoro::Task<boost::json::value> _patch(QString path,
                                           std::optional<boost::json::object> body = std::nullopt);
    QCoro::Task<boost::json::value> _put(QString path, boost::json::object body);
    QCoro::Task<boost::json::value> _delete(QString path);
    QCoro::Task<boost::json::value> _postFile(QString path, QByteArray bytes, QString fieldName,
                                              QString fileName, ApiQuery fields = {});
    // A file download (ApiClient::getBytes) with the query `_q` builds.
    QCoro::Task<DownloadedFile> _getBytes(QString path, ApiQuery query = {});

    // Create or update: POST to the collection without an id, PATCH to collection/id with one.
    QCoro::Task<boost::json::value> _save(QString collection, std::optional<qint64> id,
                                          boost::json::object body);
    // The same, yielding the new id (the required integer `idKey` of the answer) on create and
    // the given id on update.
    QCoro::Task<qint64> _saveReturningId(QString collection, std::optional<qint64> id,
                                         boost::json::object body, std::string idKey);

    // Path pieces: "/" and the id in decimal; "/" and a text from data encoded as one segment.
    static QString _id(qint64 id);
    static QString _seg(const QString &text);

    // Answer patterns. The "required" ones, `_m` and `_memberMap` fail with MalformedAnswer.
    static boost::json::object _m(const boost::json::value &data);
    static boost::json::object _memberMap(const boost::json::value &data, std::string_view key);
    static QList<boost::json::object> _requiredList(const boost::json::value &data,
                                                    std::string_view key);
    // Absent or null gives an empty list; anything else but a list of objects fails.
    static QList<boost::json::object> _optionalList(const boost::json::value &data,
                                                    std::string_view key);
    static QString _text(const boost::json::value &data, std::string_view key);
    static qint64 _intOr0(const boost::json::value &data, std::string_view key);
    static qint64 _requiredInt(const boost::json::value &data, std::string_view key);
    // True exactly when the member is JSON true.
    static bool _flag(const boost::json::value &data, std::string_view key);

    // The one place a malformed answer is raised.
    [[noreturn]] static void _malformed(std::string_view what);

private:
    ApiClient *_api;
    qint64 _hotelId = 0;
};
