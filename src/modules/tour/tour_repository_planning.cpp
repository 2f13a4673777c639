/*
 * Asks the server to recount a departure's seats and waits under its own longer deadline.
 */
#include "modules/tour/tour_repository.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

// A recount runs through every booking of the departure.
constexpr std::chrono::milliseconds kTourRecountLimit{120000};

} // namespace

QCoro::Task<json::object> TourRepository::recountDepartureSeats(qint64 id)
{
    const QString path = _path("departures", id) + u"/recalculate-slots"_s;
    const std::optional<json::object> body = json::object();
    const std::optional<std::chrono::milliseconds> limit = kTourRecountLimit;
    // Goes to the client directly because `_post` has no parameter for a deadline; `_m` then reads
    // the answer as `_post` callers expect, as an object.
    const json::value answer = co_await _api->post(path, body, limit);
    co_return _m(answer);
}
