#pragma once

// Answers requests from a folder of JSON files, one per method and path: the demo's data.
//
//   fixtures/GET/api/v1/me.json                 GET /api/v1/me
//   fixtures/GET/api/v1/i18n@locale=en.json     GET /api/v1/i18n?locale=en (more specific)
//   fixtures/GET/api/v1/pms/bookings/_.json     GET /api/v1/pms/bookings/17 (any number)
//   fixtures/POST/.../orders/open@table_id=12.json  a write whose JSON body holds "table_id": 12
//   fixtures/users/xem@songhan.vn/GET/...       the same, first, for that demo user
//
// A file holds the `data` of a success envelope, or {"envelope": body, "status": 409} for a
// whole body. Writes without a file succeed and change nothing; a GET without one is a 404.
// "{{today}}", "{{today+3}}" and "{{today-3}}" in a file, or in a variant's pairs, read as dates
// (yyyy-MM-dd) from the store's today (the console clock's, read at each request, unless one
// is given), so that what a page shows as today stays today; and
// "{{base}}" reads as the address the request came to ("http://127.0.0.1:8765").

#include "support/test_server.h"

#include <QDate>
#include <QHash>
#include <QString>

class FixtureStore {
public:
    explicit FixtureStore(const QString &root, QDate today = {});

    bool exists() const { return !_root.isEmpty(); }
    // The file answering `request`; empty when none, or when the path would leave the folder.
    QString fileFor(const RecordedRequest &request) const;
    Reply answer(const RecordedRequest &request) const;

    // The demo user of the request: the folder under users/ that its sign-in e-mail, refresh
    // token or bearer token belongs to; empty for the main demo user.
    QString userOf(const RecordedRequest &request) const;

    static bool isWrite(const QByteArray &method);
    // Without a day, the clock's today.
    static Reply replyFromFile(const QString &file, QDate today = {});
    // The file's text with its date marks read from `today`.
    static QByteArray withDates(QByteArray text, QDate today);
    // The demo's fixtures folder of this checkout, as the test run names it; empty when unset.
    static QString demoFixturesDir();

private:
    QString _fileUnder(const QString &methodDir, const RecordedRequest &request) const;
    void _readUsers();
    QDate _todayNow() const;

    QString _root;                        // canonical; empty when the folder does not exist
    QDate _today;                         // invalid: the clock's today at each request
    QHash<QString, QString> _userOfToken; // access and refresh tokens of each demo user
};
