#pragma once

// Told of every key a ModuleContext is asked for, and whether it was held, while set: tests
// learn which keys the pages check. An empty function stops it.
//
//   observePermissionChecks([&](const QString &key, bool held) { if (!held) lacked << key; });

#include <QString>
#include <functional>

using PermissionCheckObserver = std::function<void(const QString &key, bool held)>;

void observePermissionChecks(PermissionCheckObserver observer);
