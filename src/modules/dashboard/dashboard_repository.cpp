#include "modules/dashboard/dashboard_repository.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"

using namespace Qt::StringLiterals;

QCoro::Task<json::object> DashboardRepository::dashboard()
{
    std::optional<ApiQuery> query;
    if (_hotelId >= 1)
        query = ApiQuery{{u"hotel_id"_s, QString::number(_hotelId)}};
    // Nothing of `this` is touched after the wait: the session may end while it runs.
    ApiClient *api = _api;
    const json::value data = co_await api->get(u"/api/v1/dashboard"_s, std::move(query));
    co_return asMap(data);
}
