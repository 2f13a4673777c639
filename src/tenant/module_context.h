#pragma once

// The signed-in user and the permission keys, made once per home shell load and never changed.
// Pages ask `can` before they offer an action.
//
//   if (ctx.can(u"pms.rates.manage"_s)) toolbar->addWidget(saveButton);
//   header->setUserName(asStr(member(ctx.user(), "name")));

#include <QString>
#include <QStringList>
#include <boost/json/object.hpp>

class ModuleContext {
public:
    ModuleContext() = default;
    ModuleContext(boost::json::object user, QStringList permissions);

    // The record of "/api/v1/me" as it arrived.
    const boost::json::object &user() const { return _user; }
    const QStringList &permissions() const { return _permissions; }
    // Exact, case-sensitive membership.
    bool can(const QString &key) const;

private:
    boost::json::object _user;
    QStringList _permissions;
};
