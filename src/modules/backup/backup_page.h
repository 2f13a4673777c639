#pragma once

// The server backups: the list of kept backups (figures, download, delete) and the start of a
// new one. All backup work is done by the server; the page lists, starts, downloads and deletes.
//
//   new BackupPage(ctx, u"admin/backup/create"_s, repos.backup, 1);

#include "core/base/async.h"
#include "core/base/file_save.h"
#include "tenant/module_context.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class BackupRepository;
class ListFrame;
struct ListPage;
class QTabBar;
class QVBoxLayout;
class WebButton;

class BackupPage : public QWidget {
    Q_OBJECT
public:
    BackupPage(ModuleContext ctx, QString key, BackupRepository &repo, int initialTab = 0,
               SaveBytesFunction saveBytes = saveOwnerOnlyToDownloads, QWidget *parent = nullptr);
    ~BackupPage() override;

    // The size rule: bytes up to gigabytes, two decimals once divided.
    static QString _formatBytes(const boost::json::value &v);
    static QString _statusLabel(const QString &status);
    static QColor _statusColor(const QString &status);

    QTabBar *tabBar() const { return _bar; }
    int tab() const { return _tab; }
    // A backup start or a delete runs.
    bool running() const;

private:
    void _redraw();
    void _setTab(int index);
    QCoro::Task<> _runBackup();
    QCoro::Task<> _download(boost::json::object row);
    QCoro::Task<> _delete(boost::json::object row);
    QWidget *_dashboardTab(const ListPage &shown);
    QWidget *_rowActions(const boost::json::object &row);
    QWidget *_createTab();
    void _notice(const QString &text);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    BackupRepository *_repo;
    SaveBytesFunction _saveBytes;
    QTabBar *_bar = nullptr;
    QVBoxLayout *_contentLayout = nullptr;
    QWidget *_content = nullptr;

    int _tab = 0;
    ListFrame *_list = nullptr;
    ActionRunner *_actions = nullptr;
    std::optional<qint64> _downloadId;
    QString _type = QStringLiteral("full");
};
