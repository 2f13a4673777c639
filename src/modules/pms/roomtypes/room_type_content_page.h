#pragma once

// The photos and amenities page of one room type, pushed as a full-window page from the room
// types page: its bar titled "Nội dung: {name}" and the two tabs "Ảnh" and "Tiện nghi". Images
// are added by upload, by address or from the booking engine's gallery; each image change
// reloads the content, keeping amenity ticks that are not saved yet. It never closes with
// true, so its opener reloads nothing after it.

#include "core/base/async.h"
#include "core/desktop/file_pick.h"
#include "tenant/module_context.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class PmsRepository;
class ActionRunner;
class AnswerFrame;
class EngineDialog;
class QLabel;
class QTabWidget;
class QVBoxLayout;
class WebButton;

class RoomTypeContentPage : public QWidget {
    Q_OBJECT
public:
    // `pick` defaults to pickLocalFile.
    RoomTypeContentPage(PmsRepository &repo, ModuleContext ctx, qint64 roomTypeId, QString name,
                        PickFileFunction pick, QWidget *parent = nullptr);
    ~RoomTypeContentPage() override;

    qint64 roomTypeId() const { return _roomTypeId; }
    const QStringList &selectedAmenities() const { return _selected; }
    // An image change or the amenities' save runs, or the reload after it.
    bool saving() const;

private:
    using Write = std::function<QCoro::Task<boost::json::value>()>;

    QCoro::Task<> _load();
    // Runs one change; a success reloads when `reload`. True on success.
    QCoro::Task<bool> _run(Write action, bool reload = true);
    // Opens an add dialog; the images load again once it may have added one.
    QCoro::Task<> _afterDialog(EngineDialog *dialog);
    void _start(QCoro::Task<> task);
    // The tabs' contents for the answer on hand.
    QWidget *_render();
    QWidget *_imagesTab();
    QWidget *_imageCard(const boost::json::object &image);
    QWidget *_amenitiesTab();
    void _tick(const QString &key, bool on);
    QList<boost::json::object> _images() const;
    bool _canManage() const;

    QCoro::Task<> _makeMain(boost::json::object image);
    QCoro::Task<> _deleteImage(boost::json::object image);
    QCoro::Task<> _saveAmenities();

    // Adding images (room_type_content_add.cpp).
    QCoro::Task<> _uploadImage();
    QCoro::Task<> _addByUrl();
    QCoro::Task<> _pickFromGallery();

    PageLifetime _life;
    PmsRepository &_repo;
    ModuleContext _ctx;
    qint64 _roomTypeId;
    QString _name;
    PickFileFunction _pick;

    // The answer on screen.
    std::optional<boost::json::object> _data;
    QStringList _selected;
    // The image changes and the amenities' save: one at a time, each until its reload answered.
    ActionRunner *_actions;
    // Ticks changed since they were loaded or saved: a reload after an image change keeps them.
    bool _ticksChanged = false;

    QTabWidget *_tabs = nullptr;
    QVBoxLayout *_imagesLayout = nullptr;
    QVBoxLayout *_amenitiesLayout = nullptr;
    AnswerFrame *_frame = nullptr;
    QPointer<QWidget> _imagesBody;
    QPointer<QWidget> _amenitiesBody;
    QPointer<WebButton> _saveButton;
};
