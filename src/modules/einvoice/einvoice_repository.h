#pragma once

// The data access of electronic invoice providers and their log.
// It holds the one shared ApiClient; making one sends nothing.
//
//   EinvoiceRepository repo(auth.api());
//   json::object overview = co_await repo.dashboard();

#include <boost/json/object.hpp>
#include <qcoro/qcorotask.h>

class ApiClient;

class EinvoiceRepository {
public:
    using Object = boost::json::object;

    explicit EinvoiceRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

    // Each answer as an object; a missing one is empty.
    QCoro::Task<Object> dashboard();
    QCoro::Task<Object> settings();
    QCoro::Task<Object> saveSettings(Object body);
    QCoro::Task<Object> logs();

private:
    ApiClient *_api;
};
