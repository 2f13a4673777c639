#include "tenant/module_context.h"

ModuleContext::ModuleContext(boost::json::object user, QStringList permissions)
    : _user(std::move(user)), _permissions(std::move(permissions))
{
}

bool ModuleContext::can(const QString &key) const
{
    return _permissions.contains(key, Qt::CaseSensitive);
}
