#pragma once

// The home dashboard's data: one request, scoped to the current hotel. The main window makes
// one per session and keeps its hotel id in step with the hotel selection.
//
//   DashboardRepository dash(api);
//   dash.setHotelId(7);
//   json::object data = co_await dash.dashboard();   // GET /api/v1/dashboard?hotel_id=7

#include <boost/json/object.hpp>
#include <qcoro/qcorotask.h>

class ApiClient;

class DashboardRepository {
public:
    explicit DashboardRepository(ApiClient &api) : _api(&api) {}

    // The current hotel; 0 means none is chosen.
    qint64 hotelId() const { return _hotelId; }
    void setHotelId(qint64 id) { _hotelId = id; }

    // The envelope's data as an object (anything else gives an empty one). Failures are the
    // ApiException of ApiClient.
    QCoro::Task<boost::json::object> dashboard();

private:
    ApiClient *_api;
    qint64 _hotelId = 0;
};
