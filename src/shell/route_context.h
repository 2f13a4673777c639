#pragma once

// What the route table hands to a page factory: everything of the main window that a page may
// be built with. The references live as long as the main window; a factory takes what its page
// needs and keeps nothing else.
//
//   [](const RouteContext &c) { return new ContactsPage(c.ctx, c.key, c.repos.crm); }
//   [](const RouteContext &c) { return new RatesPage(c.ctx, c.key, c.repos.pms, c.url); }
//   [](const RouteContext &c) {
//       return new DashboardPage(c.ctx, c.goToRoute, c.tick, c.repos.pms);
//   }

#include <QString>
#include <functional>
#include <optional>

class HotelSelection;
class ModuleContext;
class EventCounter;
struct MenuNode;
struct SessionRepositories;

struct RouteContext {
    const ModuleContext &ctx;
    // The selected menu entry and its route key (the page key of most pages).
    const MenuNode &node;
    QString key;
    // The entry's web address; none when the menu gives none.
    std::optional<QString> url;
    SessionRepositories &repos;
    HotelSelection &hotel;
    // The hotel event counter.
    EventCounter &tick;
    // Selects the menu leaf that carries a route key; a key no leaf carries is ignored.
    std::function<void(const QString &routeKey)> goToRoute;
};
