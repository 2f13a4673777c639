#pragma once

// The context a page of the route table is built with, for tests that open pages on their own,
// outside the main window: choosing another menu entry from such a page goes nowhere.
//
//   QWidget *page = entry->build(routePageContext(ctx, node, entry->key, repos, hotel, tick));

#include "shell/route_context.h"

inline RouteContext routePageContext(const ModuleContext &ctx, const MenuNode &node,
                                     const QString &key, SessionRepositories &repos,
                                     HotelSelection &hotel, EventCounter &tick)
{
    return RouteContext{.ctx = ctx,
                        .node = node,
                        .key = key,
                        .url = std::nullopt,
                        .repos = repos,
                        .hotel = hotel,
                        .tick = tick,
                        .goToRoute = [](const QString &) {}};
}
