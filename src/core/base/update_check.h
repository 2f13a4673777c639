#pragma once

// Asks the server which console version is current. The home shell runs it in the background
// after each successful load and shows showUpdateDialog (core/desktop/update_dialog.h) when it
// yields.
//
//   if (auto update = co_await checkAppUpdate(api); update && alive)
//       showUpdateDialog(window, *update);

#include <QString>
#include <boost/json/array.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiClient;

struct AppUpdate {
    QString latest;
    QString downloadUrl;        // may be empty
    bool force = false;         // the own version is below the lowest supported one
    boost::json::array changes; // the change notes as the server sent them
};

// The update when the server's newest version (Windows first, else the top level) is above
// appVersion(); none otherwise. Never fails: every failure yields none.
QCoro::Task<std::optional<AppUpdate>> checkAppUpdate(ApiClient *api);
