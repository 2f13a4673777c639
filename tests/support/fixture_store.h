#pragma once

// Answers requests from a folder of JSON files, one per method and path: the demo's data.
//
//   fixtures/GET/api/v1/me.json                 GET /api/v1/me
//   fixtures/GET/api/v1/i18n@locale=en.json     GET /api/v1/i18n?locale=en (more specific)
//   fixtures/GET/api/v1/pms/bookings/_.json     GET /api/v1/pms/bookings/17 (any number)
//
// A file holds the `data` of a success envelope, or {"envelope": body, "status": 409} for a
// whole body. Writes without a file succeed and change nothing; a GET without one is a 404.

#include "support/test_server.h"

#include <QString>

class FixtureStore {
public:
    explicit FixtureStore(const QString &root);

    bool exists() const { return !_root.isEmpty(); }
    // The file answering `request`; empty when none, or when the path would leave the folder.
    QString fileFor(const RecordedRequest &request) const;
    Reply answer(const RecordedRequest &request) const;

    static bool isWrite(const QByteArray &method);
    static Reply replyFromFile(const QString &file);
    // The demo's fixtures folder of this checkout, as the test run names it; empty when unset.
    static QString demoFixturesDir();

private:
    QString _root; // canonical; empty when the folder does not exist
};
