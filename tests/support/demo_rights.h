#pragma once

// The demo's own signed-in user with the rights its fixtures give, and the hotel they mark as
// the default: demo tests open pages as the demo opens them, never with rights of their own.
//
//   auto *page = new EstimatesPage(demoContext(), u"admin/crm/estimates"_s, repo);
//   pms.setHotelId(demoDefaultHotel());

#include "core/base/json_utils.h"
#include "support/fixture_store.h"
#include "tenant/module_context.h"

#include <QFile>
#include <QStringList>

// A file of the demo's fixtures; null when it cannot be read as JSON.
inline json::value demoFixtureFile(const QString &relative)
{
    QFile f(FixtureStore::demoFixturesDir() + u'/' + relative);
    if (!f.open(QIODevice::ReadOnly))
        return nullptr;
    return parseJson(f.readAll()).value_or(nullptr);
}

// The user of GET /api/v1/me and the permission keys of GET /api/v1/modules.
inline ModuleContext demoContext()
{
    QStringList rights;
    const json::value modules = demoFixtureFile(QStringLiteral("GET/api/v1/modules.json"));
    if (const json::array *keys = member(modules, "permissions").if_array())
        for (const json::value &key : *keys)
            rights << asStr(key);
    return ModuleContext(asMap(demoFixtureFile(QStringLiteral("GET/api/v1/me.json"))), rights);
}

// The hotel of GET /api/v1/pms/hotels marked as the default; 0 when none is.
inline qint64 demoDefaultHotel()
{
    const json::value hotels = demoFixtureFile(QStringLiteral("GET/api/v1/pms/hotels.json"));
    for (const json::object &hotel : asList(member(hotels, "hotels")))
        if (asInt(member(hotel, "is_default")).value_or(0) == 1)
            return asInt(member(hotel, "id")).value_or(0);
    return 0;
}
