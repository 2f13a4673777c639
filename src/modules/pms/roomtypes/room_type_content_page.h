#pragma once

// The photos and amenities page of one room type, pushed as a full-window page from the room
// types page: its bar titled "Nội dung: {name}" and the two tabs "Ảnh" and "Tiện nghi". It
// never closes with true, so its opener reloads nothing after it.

#include "core/file_pick.h"
#include "tenant/module_context.h"

#include <QString>
#include <QWidget>

class PmsRepository;

class RoomTypeContentPage : public QWidget {
    Q_OBJECT
public:
    RoomTypeContentPage(PmsRepository &repo, ModuleContext ctx, qint64 roomTypeId, QString name,
                        PickFileFunction pick, QWidget *parent = nullptr);

    qint64 roomTypeId() const { return _roomTypeId; }

private:
    PmsRepository &_repo;
    ModuleContext _ctx;
    qint64 _roomTypeId;
    PickFileFunction _pick;
};
