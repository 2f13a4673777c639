#pragma once

// The server side of a whole session for the start-up, sign-in and home shell tests: the
// translations, sign-in, the module context, the menu and what the main window asks for once
// it shows (feed, version check, hotel list).

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "support/client_wait.h"
#include "support/task_wait.h"
#include "support/test_server.h"
#include "support/type_keys.h"

#include <QString>
#include <QTest>
#include <QWidget>

namespace appfixture {

using namespace Qt::StringLiterals;

inline const QString loginPath = u"/api/v1/auth/login"_s;
inline const QString logoutPath = u"/api/v1/auth/logout"_s;
inline const QString refreshPath = u"/api/v1/auth/refresh"_s;
inline const QString mePath = u"/api/v1/me"_s;
inline const QString modulesPath = u"/api/v1/modules"_s;
inline const QString menuPath = u"/api/v1/menu"_s;
inline const QString noConnection = u"Không kết nối được máy chủ."_s;
inline const QString unreadableAnswer = u"Không đọc được câu trả lời của máy chủ."_s;

inline json::object loginData()
{
    return json::object{{"access_token", "a1"},
                        {"refresh_token", "r1"},
                        {"user", json::object{{"id", 7}, {"name", "Trần Thị Lan"}}}};
}

// One top-level entry whose route no page claims, so the main window opens the web link page.
inline Reply menuReply(const char *label)
{
    json::object leaf{{"key", "demo"}, {"label", label}, {"route", "admin/demo/none"}};
    return Reply::ok(json::object{{"menu", json::array{leaf}}});
}

inline Reply modulesReply()
{
    return Reply::ok(json::object{{"modules", json::object{{"pms", true}}},
                                  {"permissions", json::array{"pms.bookings.view"}}});
}

// Vietnamese and English; English carries its own sign-in title.
inline std::optional<Reply> translations(const RecordedRequest &r)
{
    if (r.path != u"/api/v1/i18n")
        return std::nullopt;
    const QString code = r.queryValue(u"locale"_s);
    json::object strings;
    if (code == u"en") {
        strings.emplace("admin.app.login.title", "Admin sign-in");
        strings.emplace("admin.app.login.submit", "Sign in");
    }
    json::object data{
        {"version", "1"},
        {"locale", toJson(code)},
        {"locales", json::array{json::object{{"locale", "vi"}, {"name", "Tiếng Việt"}},
                                json::object{{"locale", "en"}, {"name", "English"}}}},
        {"strings", std::move(strings)}};
    return Reply::ok(data);
}

// Sends the answers the test held and waits until the client has read every answer it asked
// for: by then a request the last action started has reached the server and been answered.
inline void waitForQuiet(TestServer &server, ApiClient &api)
{
    server.release();
    QTRY_VERIFY(noAnswerOut(api));
}

// Everything a signed-in session asks for; tests script the paths they look at before this.
inline void scriptSession(TestServer &server)
{
    server.setFallback(translations);
    server.on("POST", loginPath, Reply::ok(loginData()));
    server.on("POST", logoutPath, Reply::ok());
    server.on("GET", mePath, Reply::ok(json::object{{"id", 7}, {"name", "Trần Thị Lan"}}));
    server.on("GET", modulesPath, modulesReply());
    server.on("GET", menuPath, menuReply("Trang thử"));
    server.on("GET", u"/api/v1/notifications"_s,
              Reply::ok(json::object{{"events", json::array{}}, {"next_after_id", 0}}));
    server.on("GET", u"/api/v1/app/version"_s, Reply::ok(json::object{{"latest", "1.0.17"}}));
    server.on("GET", u"/api/v1/pms/hotels"_s, Reply::ok(json::object{{"hotels", json::array{}}}));
}

} // namespace appfixture
