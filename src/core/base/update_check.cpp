/*
 * Fetches the server's version answer and turns it into an AppUpdate when it names a version above
 * the running one. The request and the reading sit in one try block, so an exception from either
 * ends as "no update".
 */
#include "core/base/update_check.h"

#include "core/base/api_client.h"
#include "core/base/app_version.h"
#include "core/base/json_utils.h"

using namespace Qt::StringLiterals;

namespace {

QString firstNonEmpty(const json::value &preferred, const json::value &fallback)
{
    const QString text = asStr(preferred);
    return text.isEmpty() ? asStr(fallback) : text;
}

// None when the answer offers nothing newer, or is of the wrong shape.
std::optional<AppUpdate> updateFrom(const json::value &answer)
{
    const json::object data = asMap(answer);
    const json::object windows = asMap(member(asMap(member(data, "platforms")), "windows"));

    AppUpdate update;
    update.latest = firstNonEmpty(member(windows, "latest"), member(data, "latest"));
    // An equal version counts as nothing newer, and so does an answer without a version.
    if (update.latest.isEmpty() || compareVersions(appVersion(), update.latest) >= 0)
        return std::nullopt;
    update.downloadUrl = firstNonEmpty(member(windows, "url"), member(data, "download_url"));
    const QString lowest = asStr(member(data, "min_supported"));
    // Without a lowest supported version the update stays optional.
    update.force = !lowest.isEmpty() && compareVersions(appVersion(), lowest) < 0;

    const json::value &changes = member(data, "changes");
    // Missing notes leave the list empty, but notes of another type discard the whole update.
    if (const json::array *list = changes.if_array())
        update.changes = *list;
    else if (!changes.is_null())
        return std::nullopt;
    return update;
}

} // namespace

QCoro::Task<std::optional<AppUpdate>> checkAppUpdate(ApiClient *api)
{
    try {
        const json::value answer = co_await api->get(u"/api/v1/app/version"_s);
        co_return updateFrom(answer);
    } catch (...) {
        // A background check: its failures are never shown.
    }
    co_return std::nullopt;
}
