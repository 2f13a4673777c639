#pragma once

// The tour module's image library: a grid of the pictures the server keeps, an upload of
// several files in one run, and the deletion of single pictures.
//
//   new MediaPage(ctx, key, repo);                 // route "admin/tour/media"
//   new MediaPage(ctx, key, repo, fakePickFiles);  // tests pick without a dialog

#include "core/async.h"
#include "core/file_pick.h"
#include "tenant/module_context.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <qcoro/qcorotask.h>

class MediaGrid;
class QLabel;
class QVBoxLayout;
class ServerImageLoader;
class TourRepository;
class WebButton;

class MediaPage : public QWidget {
    Q_OBJECT
public:
    MediaPage(ModuleContext ctx, QString key, TourRepository &repo,
              PickFilesFunction pick = pickLocalFiles, ServerImageLoader *images = nullptr,
              QWidget *parent = nullptr);
    ~MediaPage() override;

    MediaGrid *grid() const { return _grid; }
    bool uploading() const { return _uploading; }
    bool deleting() const { return _deleting; }
    // "Đã tải lên 3 ảnh (1 lỗi)."
    static QString _uploadedText(int uploaded, int failed);

private:
    QCoro::Task<> _load();
    QCoro::Task<> _upload();
    QCoro::Task<> _delete(boost::json::object item);
    void _start(QCoro::Task<> task);
    void _render();
    bool _canManage() const;

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    TourRepository *_repo;
    PickFilesFunction _pickFiles;
    QList<boost::json::object> _items;
    bool _loading = true;
    bool _uploading = false;
    bool _deleting = false;
    QString _error;
    QString _notice;
    WebButton *_uploadButton = nullptr;
    QVBoxLayout *_messages;
    QWidget *_messagesShown = nullptr;
    QWidget *_spinner;
    QLabel *_empty;
    MediaGrid *_grid;
};
