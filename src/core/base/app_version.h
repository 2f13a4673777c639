#pragma once

// The console's own version and the comparison the update check uses.
//
//   if (compareVersions(appVersion(), latest) < 0) ...   // a newer version exists

#include <QString>

// "1.0.17": the project version of the build.
QString appVersion();

// -1, 0 or 1. Each text is split at "."; the first three parts are read as whole numbers (a
// part that is not one, or is missing, counts as 0) and compared in order; later parts are
// ignored.
int compareVersions(const QString &a, const QString &b);
