#pragma once

// The signed-in user and the permission keys, fetched from the server.
//
//   TenantRepository tenant(auth.api());
//   ModuleContext ctx = co_await tenant.fetchModuleContext();
//
// Failures: ApiException for the request, MalformedAnswer for an answer of the wrong shape.

#include "tenant/module_context.h"

#include <boost/json/object.hpp>
#include <qcoro/qcorotask.h>

class ApiClient;

class TenantRepository {
public:
    explicit TenantRepository(ApiClient &api);

    // The `data` object of GET "/api/v1/me".
    QCoro::Task<boost::json::object> fetchMe();
    // "/api/v1/me", then "/api/v1/modules", one after the other.
    QCoro::Task<ModuleContext> fetchModuleContext();

private:
    ApiClient *_api;
};
