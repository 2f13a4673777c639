/*
 * Turns the page's backup work into requests below one API path, sent through the shared
 * ApiClient. The answers of the dashboard and of a start have to pass _m as JSON objects, while a
 * download hands on the file it got. Nothing but the client pointer is kept between calls.
 */
#include "modules/backup/backup_repository.h"

#include "core/base/json_utils.h"
#include "core/base/strict_json.h"

using namespace Qt::StringLiterals;

namespace {

QString backupPath(const QString &tail)
{
    return u"/api/v1/backup"_s + tail;
}

// Id 7 with the tail "/download" gives "/api/v1/backup/7/download"; without a tail it gives
// "/api/v1/backup/7".
QString backupRecordPath(qint64 id, const QString &tail = {})
{
    return backupPath(u'/' + QString::number(id) + tail);
}

} // namespace

// Only a pointer is kept, so the client has to outlive the repository.
BackupRepository::BackupRepository(ApiClient &api) : _api(&api) {}

BackupRepository::Object BackupRepository::_m(const boost::json::value &v)
{
    return strictObject(v, "backup");
}

QCoro::Task<BackupRepository::Object> BackupRepository::dashboard()
{
    const QString path = backupPath(u"/dashboard"_s);
    const boost::json::value data = co_await _api->get(path);
    co_return _m(data);
}

QCoro::Task<BackupRepository::Object> BackupRepository::run(QString type)
{
    const QString path = backupPath(u"/run"_s);
    boost::json::object body;
    body["backup_type"] = toJson(type);
    // The limit is 900000 ms, a quarter of an hour.
    const std::optional<std::chrono::milliseconds> limit = runTimeout;
    const boost::json::value data = co_await _api->post(path, std::move(body), limit);
    co_return _m(data);
}

QCoro::Task<DownloadedFile> BackupRepository::download(qint64 id)
{
    const QString path = backupRecordPath(id, u"/download"_s);
    DownloadedFile file = co_await _api->getBytes(path);
    co_return file;
}

QCoro::Task<> BackupRepository::remove(qint64 id)
{
    const QString path = backupRecordPath(id);
    co_await _api->del(path);
}
