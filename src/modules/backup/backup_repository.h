#pragma once

// The server backups' data access.
// It holds the one shared ApiClient; making one sends nothing.
//
//   BackupRepository repo(auth.api());
//   json::object d = co_await repo.dashboard();

#include "core/base/api_client.h"

#include <QString>
#include <boost/json/object.hpp>
#include <chrono>
#include <qcoro/qcorotask.h>

class BackupRepository {
public:
    using Object = boost::json::object;

    // A backup runs on the server before it answers: minutes with a large database.
    static constexpr std::chrono::milliseconds runTimeout{15 * 60 * 1000};

    explicit BackupRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

    QCoro::Task<Object> dashboard();
    QCoro::Task<Object> run(QString type);
    QCoro::Task<DownloadedFile> download(qint64 id);
    QCoro::Task<> remove(qint64 id);

private:
    static Object _m(const boost::json::value &v);

    ApiClient *_api;
};
