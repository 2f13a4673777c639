/*
 * Turns two server answers into a `ModuleContext`, checking the shape of each before using it.
 * `fetchModuleContext` builds on `fetchMe`, and an exception from either request ends it with no
 * context made.
 */
#include "tenant/tenant_repository.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/base/malformed.h"

using namespace Qt::StringLiterals;

TenantRepository::TenantRepository(ApiClient &api) : _api(&api) {}

QCoro::Task<json::object> TenantRepository::fetchMe()
{
    json::value data = co_await _api->get(u"/api/v1/me"_s);
    if (!data.is_object())
        throw MalformedAnswer("/api/v1/me: the user is not an object");
    co_return std::move(data.get_object());
}

QCoro::Task<ModuleContext> TenantRepository::fetchModuleContext()
{
    json::object user = co_await fetchMe();
    const json::value data = co_await _api->get(u"/api/v1/modules"_s);
    // `modules` is only checked for its shape; the context is made from the user and `permissions`
    // alone.
    if (!member(data, "modules").is_object())
        throw MalformedAnswer("/api/v1/modules: `modules` is not an object");
    const json::value &keys = member(data, "permissions");
    if (!keys.is_array())
        throw MalformedAnswer("/api/v1/modules: `permissions` is not a list");
    // Keys keep the server's order and any duplicates, which do not change a membership test.
    QStringList permissions;
    permissions.reserve(static_cast<qsizetype>(keys.get_array().size()));
    for (const json::value &key : keys.get_array())
        permissions.append(asStr(key));
    co_return ModuleContext(std::move(user), std::move(permissions));
}
