#pragma once

// The tour module's image library: a grid of the pictures the server keeps, an upload of
// several files in one run, and the deletion of single pictures.
//
//   new MediaPage(ctx, key, repo);                 // route "admin/tour/media"
//   new MediaPage(ctx, key, repo, fakePickFiles);  // tests pick without a dialog

#include "core/base/async.h"
#include "core/desktop/file_pick.h"
#include "tenant/module_context.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <qcoro/qcorotask.h>

class ActionRunner;
class ListFrame;
class MediaGrid;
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

    // The grid of the pictures shown; none while the library is empty or loading.
    MediaGrid *grid() const;
    // An upload (its pick, its requests and the reload after them) runs.
    bool uploading() const;
    // "Đã tải lên 3 ảnh (1 lỗi)."
    static QString _uploadedText(int uploaded, int failed);

private:
    QWidget *_gridOf(const QList<boost::json::object> &items);
    QCoro::Task<> _upload();
    void _delete(const boost::json::object &item);
    void _render();
    bool _canManage() const;

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    TourRepository *_repo;
    PickFilesFunction _pickFiles;
    ServerImageLoader *_images;
    // The upload: one at a time, from the pick until the list has loaded again.
    ActionRunner *_uploads;
    QString _notice;
    WebButton *_uploadButton = nullptr;
    QVBoxLayout *_messages;
    QWidget *_messagesShown = nullptr;
    ListFrame *_list;
    QPointer<MediaGrid> _grid;
};
