/*
 * Answers permission checks from the stored key list and reports each answer to one process-wide
 * observer, which does not affect the result.
 */
#include "tenant/module_context.h"

#include "tenant/permission_checks.h"

ModuleContext::ModuleContext(boost::json::object user, QStringList permissions)
    : _user(std::move(user)), _permissions(std::move(permissions))
{
}

namespace {

PermissionCheckObserver &checkObserver()
{
    static PermissionCheckObserver observer;
    return observer;
}

} // namespace

bool ModuleContext::can(const QString &key) const
{
    const bool held = _permissions.contains(key, Qt::CaseSensitive);
    // An empty function tests false, so nothing is called while no observer is set.
    if (const PermissionCheckObserver &observer = checkObserver())
        observer(key, held);
    return held;
}

void observePermissionChecks(PermissionCheckObserver observer)
{
    checkObserver() = std::move(observer);
}
