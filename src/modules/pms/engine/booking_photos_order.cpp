/*
 * Lets the user put the gallery in order by dragging, and builds the row that the ordering lists
 * share. Starting the sort copies the gallery's ids into _order, the drag list writes each new
 * order back there, and saving sends it. The _sorting flag marks the mode, and _render is called
 * after each change of it.
 */
#include "modules/pms/engine/booking_photos_tab.h"

#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/icons.h"
#include "core/kit/remote_image.h"
#include "modules/pms/engine/booking_photos_parts.h"
#include "modules/pms/engine/photo_drag_list.h"
#include "modules/pms/pms_repository.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// A row of the ordering lists: drag mark, thumbnail, caption and what follows it.
QWidget *photoOrderRow(const std::optional<json::object> &photo, QWidget *trailing,
                       QWidget *underCaption)
{
    auto *row = new QFrame;
    row->setObjectName(u"photoOrderRow"_s);
    // The selector names the row, so its frame does not spread to the child labels.
    row->setStyleSheet(u"QFrame#photoOrderRow { background: white; border: 1px solid %1; "
                       "border-radius: 4px; }"_s.arg(AppColor::border.name()));
    // A photo that could not be found still gets a row, with a dash as caption and an empty
    // picture address.
    const QString caption = photo ? photoCaption(*photo, u"—"_s) : u"—"_s;
    row->setAccessibleName(caption);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(8, 6, 8, 6);
    line->setSpacing(0);
    auto *grip = new QLabel(faGlyph(PhotoGlyph::gripLines));
    grip->setFont(faFont(14));
    grip->setStyleSheet(u"color: #ADB5BD; border: none;"_s);
    line->addWidget(grip);
    line->addSpacing(8);
    auto *thumb = new RemoteImage(photo ? fieldText(*photo, "full_url") : QString(),
                                  RemoteImage::Fit::Cover, 3);
    thumb->setObjectName(u"orderThumb"_s);
    thumb->setFixedSize(90, 56);
    line->addWidget(thumb);
    line->addSpacing(10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *label = new ElidedLabel(caption);
    label->setObjectName(u"orderCaption"_s);
    label->setStyleSheet(u"border: none;"_s);
    texts->addWidget(label);
    if (underCaption)
        texts->addWidget(underCaption);
    // The stretch gives the texts all spare width, which pushes the trailing widget to the right
    // edge.
    line->addLayout(texts, 1);
    if (trailing)
        line->addWidget(trailing);
    return row;
}

// _order has to be filled before _render, since _sortList builds its rows from it. The selection
// is dropped on entering the mode.
void BookingPhotosTab::_startSort()
{
    _sorting = true;
    _selected.clear();
    _order.clear();
    for (const json::object &photo : _photos())
        _order.append(photoId(photo));
    _render();
}

// _order may keep the abandoned arrangement; _startSort fills it afresh from the gallery.
void BookingPhotosTab::_cancelSort()
{
    _sorting = false;
    _render();
}

QWidget *BookingPhotosTab::_sortList()
{
    auto *holder = new QWidget;
    holder->setObjectName(u"sortList"_s);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *hint =
        new QLabel(photoText("keo_tha_sap_xep", "Kéo thả để sắp xếp, rồi bấm \"Lưu thứ tự\"."));
    hint->setTextFormat(Qt::PlainText);
    hint->setStyleSheet(colorSheet(AppColor::secondary));
    column->addWidget(hint);
    column->addSpacing(8);
    // The drag list deals in ids alone, so its row builder needs this way back to the photo. The
    // builder captures a copy and does not depend on this function's locals.
    QHash<qint64, json::object> byId;
    for (const json::object &photo : _photos())
        byId.insert(photoId(photo), photo);
    auto *list = new PhotoDragList(
        _order,
        [byId](qint64 id, int place) {
            // Places count from zero: place 0 is shown as "#1".
            auto *position = new QLabel(u"#"_s + QString::number(place + 1));
            position->setObjectName(u"orderPosition"_s);
            position->setStyleSheet(
                u"color: %1; font-size: 11px; border: none;"_s.arg(AppColor::secondary.name()));
            const auto found = byId.constFind(id);
            QWidget *row = photoOrderRow(
                found != byId.cend() ? std::optional(*found) : std::nullopt, position, nullptr);
            row->setProperty("photoId", id);
            return row;
        },
        [this](const QList<qint64> &ids) { _order = ids; });
    list->setObjectName(u"orderList"_s);
    column->addWidget(list);
    return holder;
}

QCoro::Task<> BookingPhotosTab::_saveOrder()
{
    auto alive = _life.watch();
    const QString key = u"reorder"_s;
    // A copy for the write, so the ids sent stay fixed even if _order changes while the request
    // runs.
    const QList<qint64> ids = _order;
    const Write write = [this, ids] { return _repo->reorderBookingPhotos(ids); };
    const QString success = photoText("da_luu_thu_tu", "Đã lưu thứ tự ảnh.");
    const bool saved = co_await _run(key, write, success);
    // Sort mode ends on success alone; after a failure the mode and the arranged order remain for
    // another attempt.
    if (saved && !alive.expired()) {
        _sorting = false;
        _render();
    }
}
