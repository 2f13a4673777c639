#pragma once

// A signed-in session for main-window tests: a test server, the real ApiClient through an
// AuthRepository over an in-memory store (also the program's shared store), the feed, and
// the frame built over them and shown.

#include "auth/auth_repository.h"
#include "core/base/json_utils.h"
#include "core/base/key_value_store.h"
#include "core/desktop/notices.h"
#include "core/kit/menu.h"
#include "modules/pms/hotel_selection.h"
#include "notifications/notifications_feed.h"
#include "shell/app_shell.h"
#include "shell/sidebar.h"
#include "shell/sidebar_row.h"
#include "support/task_wait.h"
#include "support/test_server.h"

#include <QTest>
#include <memory>

namespace shelltest {

using namespace Qt::StringLiterals;

inline const QString hotelsPath = u"/api/v1/pms/hotels"_s;
inline const char *oneHotel = R"([{"id": 3, "name": "Sông Hàn", "is_default": 1}])";
inline const char *twoHotels =
    R"([{"id": 3, "name": "Sông Hàn", "is_default": 1}, {"id": 5, "name": "Hội An"}])";

inline json::value parsed(const char *text)
{
    return *parseJson(QByteArray(text));
}

inline QList<MenuNode> menuOf(const char *text)
{
    QList<MenuNode> nodes;
    for (const json::object &item : asList(parsed(text)))
        nodes.append(MenuNode::fromJson(item));
    return nodes;
}

inline Reply hotelList(const char *hotels)
{
    return Reply::ok(json::object{{"hotels", parsed(hotels)}});
}

struct Session {
    explicit Session(const char *hotels = oneHotel)
    {
        KeyValueStore::setShared(&store);
        server.on("GET", hotelsPath, hotelList(hotels));
        // The front-desk page that menus starting at the hotel open first.
        server.on("GET", u"/api/v1/pms/dashboard/today"_s,
                  Reply::ok(json::object{{"recent_bookings", json::array{}}}));
    }
    ~Session()
    {
        hideSnack();
        shell.reset();
        KeyValueStore::setShared(nullptr);
    }

    // Builds and shows the frame at `width`; `settled` is false until the hotel list arrived.
    AppShell &open(const char *menu, int width = 1200, ShellOpeners openers = {})
    {
        shell = std::make_unique<AppShell>(
            &auth, ModuleContext(json::object{{"id", 7}, {"name", "Nguyễn Thị Lan"}}, {}), &feed,
            menuOf(menu), std::move(openers));
        shell->resize(width, 700);
        shell->show();
        return *shell;
    }

    bool hotelLoaded() const { return shell && shell->hotelSelection().current() != 0; }

    SidebarRow *row(const QString &path) const { return shell->findChild<Sidebar *>()->row(path); }

    TestServer server;
    MemoryKeyValueStore store;
    AuthRepository auth{server.baseUrl(), &store};
    NotificationsFeed feed{auth.api()};
    std::unique_ptr<AppShell> shell;
};

} // namespace shelltest
