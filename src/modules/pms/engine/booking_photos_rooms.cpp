/*
 * Shows how many photos each room type has and lets the user choose and order them. The room
 * dialog edits a shared working list of photo objects: removing, dragging and adding from the
 * gallery change that list, and saving sends its ids in order. Adding opens a second dialog on
 * top, the chooser, which returns ids that _addToRoom merges into the working list. Rows are
 * rebuilt from the list by a shared refill function, and guarded pointers cover dialogs that close
 * while something is still pending.
 */
#include "modules/pms/engine/booking_photos_tab.h"

#include "core/base/api_client.h"
#include "core/desktop/notices.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/empty_layout.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/remote_image.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/pms/engine/booking_photos_parts.h"
#include "modules/pms/engine/engine_dialog.h"
#include "modules/pms/engine/photo_drag_list.h"
#include "modules/pms/pms_repository.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The content width; the dialogs are opened 48 wider, at 768.
constexpr int kRoomPhotosWidth = 720;
constexpr int kRoomPhotosHeight = 460;
constexpr QColor kChooserChosen = AppColor::primary;
constexpr QColor kChooserBorder = AppColor::border;

QLabel *roomPhotosGrey(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(colorSheet(AppColor::secondary));
    return label;
}

} // namespace

// One photo of the gallery chooser: the picture in a box whose border shows the choice. Where
// one photo is chosen, Enter on a tile chooses it, as a click does.
class PhotoChooserTile : public QAbstractButton {
public:
    PhotoChooserTile(const json::object &photo, bool chosen, bool picksOnEnter)
        : _chosen(chosen), _picksOnEnter(picksOnEnter)
    {
        setFixedSize(120, 90);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(photoCaption(photo, u"#"_s + QString::number(photoId(photo))));
        auto *image =
            new RemoteImage(fieldText(photo, "full_url"), RemoteImage::Fit::Cover, 0, this);
        // Lets clicks pass through the picture, which covers most of the tile, to the button
        // beneath.
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Inset by 3 on each side, the width of the thicker border: 120 - 6 = 114 and 90 - 6 = 84.
        // The picture thus does not cover the border in either state.
        image->setGeometry(3, 3, 114, 84);
    }
    bool chosen() const { return _chosen; }
    // Changes the look alone; the caller keeps the list of chosen ids and passes its result here.
    void setChosen(bool on)
    {
        _chosen = on;
        update();
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // The keypad's Enter arrives with KeypadModifier set, so that bit is masked out; with Ctrl
        // or Shift held, the key takes the normal path.
        if (_picksOnEnter && enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
            // Accepting keeps the key from travelling on to the dialog, where Enter could press a
            // default button.
            event->accept();
            // Emits clicked, so keyboard and mouse run the same handler.
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
    // Fills the whole tile with the border colour, then a white box inset by the border width.
    // Chosen, 3 pixels of colour remain around 114 x 84 of white; otherwise 1 pixel remains around
    // 118 x 88, and the picture stands 2 pixels clear of it.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const int w = _chosen ? 3 : 1;
        p.setPen(Qt::NoPen);
        p.setBrush(_chosen ? kChooserChosen : kChooserBorder);
        p.drawRect(rect());
        p.setBrush(Qt::white);
        p.drawRect(rect().adjusted(w, w, -w, -w));
        // This override replaces the base class painting, so the focus mark has to be drawn here.
        if (hasFocus()) {
            p.setPen(QPen(AppColor::text, 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            // An outline drawn with a 1 pixel pen reaches one pixel past the rectangle's width and
            // height; the adjustment keeps it inside the tile.
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    bool _chosen;
    bool _picksOnEnter;
};

// Counts come from the gallery's photos, by looking for the room type's id in each photo's
// "room_type_ids".
QWidget *BookingPhotosTab::_roomsCard()
{
    const QList<json::object> photos = _photos();
    QList<WebRow> rows;
    for (const json::object &room : _rooms()) {
        const qint64 id = photoId(room);
        qint64 count = 0;
        for (const json::object &photo : photos)
            if (const auto *ids = member(photo, "room_type_ids").if_array())
                for (const json::value &v : *ids)
                    if (asInt(v).value_or(0) == id) {
                        ++count;
                        // Counts a photo once even when its list repeats the id: [5, 5] adds 1 to
                        // room type 5.
                        break;
                    }
        WebCell action;
        // Without the right to manage, the cell stays empty, but it is still added so the row
        // keeps its three columns.
        if (_canManage) {
            auto *choose = new WebButton(photoText("chon_anh", "Chọn ảnh"),
                                         [this, room] { _start(_assignRoom(room)); },
                                         {.icon = PhotoGlyph::images, .outlined = true});
            choose->setObjectName(u"chooseRoomPhotos_"_s + QString::number(id));
            choose->setAccessibleName(choose->label() + u": "_s + asStr(member(room, "name")));
            action = WebCell::widget(choose);
        }
        rows.append({WebCell::plain(asStr(member(room, "name")), {}, QFont::Bold),
                     QString::number(count), action});
    }
    auto *table = new WebTable(
        {{photoText("loai_phong", "Loại phòng"), 4},
         {photoText("so_anh", "Số ảnh"), 2},
         {QString(), 3}},
        std::move(rows),
        {.emptyText = photoText("chua_co_loai_phong", "Khách sạn chưa có loại phòng nào.")});
    table->setObjectName(u"roomsTable"_s);
    auto *card =
        new WebCard(table, {.title = photoText("anh_theo_loai_phong", "Ảnh theo loại phòng"),
                            .icon = PhotoGlyph::bed,
                            .padding = {}});
    card->setObjectName(u"roomsCard"_s);
    return card;
}

// Fetches the room type's photos first and opens the dialog once they have arrived. The room type
// is taken by value because the coroutine outlives the click that started it.
QCoro::Task<> BookingPhotosTab::_assignRoom(json::object roomType)
{
    auto alive = _life.watch();
    const qint64 id = photoId(roomType);
    const QString name = asStr(member(roomType, "name"));
    json::object answer;
    try {
        answer = co_await _repo->roomTypePhotos(id);
    } catch (const ApiException &e) {
        // The notice uses the tab as its parent, so it is shown only while the tab still exists.
        if (!alive.expired())
            showSnack(this, e.message(), {.error = true});
        co_return;
    }
    if (alive.expired())
        co_return;
    // The one state of this dialog. Row builders, remove buttons, dragging, adding and saving
    // share it by pointer, so a change made by one is seen by the others.
    auto working = std::make_shared<QList<json::object>>(photoList(member(answer, "photos")));

    auto *dialog =
        new EngineDialog(u"roomPhotosDialog"_s,
                         photoText("anh_cua_phong", "Ảnh của {name}", {{u"name"_s, toJson(name)}}),
                         kRoomPhotosWidth + 48, window(), kRoomPhotosHeight);
    QVBoxLayout *body = dialog->body();
    body->addWidget(roomPhotosGrey(photoText(
        "keo_de_sap_xep", "Kéo thả để sắp xếp — ảnh đầu tiên là ảnh đại diện của phòng.")));
    body->addSpacing(8);
    // Holds just what a refill replaces, so the hint above it stays in place.
    auto *area = new QWidget;
    area->setObjectName(u"roomPhotosArea"_s);
    auto *areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    body->addWidget(area, 1);
    body->addStretch(1);

    // The function hands itself to the remove buttons, so it lives in a shared holder and captures
    // that holder weakly; a strong capture would be a cycle that is not freed. This coroutine and
    // the add button's callback hold it strongly.
    auto refill = std::make_shared<std::function<void()>>();
    QPointer<QWidget> areaGuard(area);
    // The frame does not watch the rows: each change of the set counts as input.
    QPointer<EngineDialog> edited(dialog);
    *refill = [working, areaGuard, edited, refill = std::weak_ptr(refill)] {
        // A queued refill can run after the dialog has gone; then there is nothing left to fill.
        if (!areaGuard)
            return;
        auto *areaLayout = static_cast<QVBoxLayout *>(areaGuard->layout());
        emptyLayout(areaLayout);
        if (working->isEmpty()) {
            auto *empty = roomPhotosGrey(photoText("chua_co_anh", "Thư viện chưa có ảnh nào."));
            empty->setObjectName(u"roomPhotosEmpty"_s);
            empty->setAlignment(Qt::AlignCenter);
            empty->setMinimumHeight(120);
            areaLayout->addWidget(empty);
            return;
        }
        QList<qint64> ids;
        for (const json::object &photo : *working)
            ids.append(photoId(photo));
        auto *list = new PhotoDragList(
            ids,
            [working, refill, edited](qint64 photo, int place) {
                // Looked up when the row is built and not captured beforehand, because the working
                // list may have changed since the ids were collected.
                std::optional<json::object> found;
                for (const json::object &p : *working)
                    if (photoId(p) == photo)
                        found = p;
                auto *remove = new QPushButton(faIcon(Glyph::xmark, AppColor::secondary), {});
                remove->setObjectName(u"removeRoomPhoto"_s);
                const QString tip = photoText("go_khoi_nhom", "Gỡ khỏi nhóm");
                remove->setToolTip(tip);
                remove->setAccessibleName(tip);
                remove->setFlat(true);
                remove->setFixedSize(28, 28);
                QObject::connect(remove, &QPushButton::clicked, remove,
                                 [working, refill, edited, photo] {
                                     // Compares ids and not places, so the button still removes
                                     // its own photo after rows have been dragged.
                                     working->removeIf([photo](const json::object &p) {
                                         return photoId(p) == photo;
                                     });
                                     if (edited)
                                         edited->markEdited();
                                     // The refill clears the layout that holds the clicked button,
                                     // so it is queued to run after the click handler has
                                     // returned. The strong pointer in the queued call keeps the
                                     // function alive until then.
                                     if (auto again = refill.lock())
                                         QMetaObject::invokeMethod(
                                             qApp, [again] { (*again)(); }, Qt::QueuedConnection);
                                 });
                QLabel *mark = nullptr;
                // The first place is the room's main photo. If that photo is removed, the refill
                // gives the mark to the one that moves up.
                if (place == 0) {
                    mark = new QLabel(photoText("anh_dai_dien", "Ảnh đại diện"));
                    mark->setObjectName(u"mainPhotoMark"_s);
                    mark->setStyleSheet(u"color: %1; font-size: 11px; border: none;"_s.arg(
                        AppColor::warning.name()));
                }
                QWidget *row = photoOrderRow(found, remove, mark);
                row->setProperty("photoId", photo);
                return row;
            },
            [working, edited](const QList<qint64> &order) {
                if (edited)
                    edited->markEdited();
                // Puts the photo objects into the order of the ids: a list with ids 1, 2, 3 and a
                // new order of 3, 1, 2 becomes 3, 1, 2. An id without a matching object is
                // skipped, and the break takes the first match.
                QList<json::object> sorted;
                for (qint64 photo : order)
                    for (const json::object &p : std::as_const(*working))
                        if (photoId(p) == photo) {
                            sorted.append(p);
                            break;
                        }
                *working = sorted;
            });
        list->setObjectName(u"roomPhotosList"_s);
        areaLayout->addWidget(list);
    };
    (*refill)();

    const QString pickTitle =
        photoText("chon_anh_cho", "Chọn ảnh cho {label}", {{u"label"_s, toJson(name)}});
    QPointer<QWidget> over(dialog);
    dialog
        ->addActionButton(
            photoText("them_tu_thu_vien", "Thêm từ thư viện"),
            [this, working, refill, pickTitle, over] {
                // The callback passed on runs after an accepted choice, so confirming the chooser
                // counts as an edit even if the same photos stay ticked.
                _start(_addToRoom(
                    working,
                    [refill, over] {
                        if (auto *form = qobject_cast<SavingDialog *>(over.data()))
                            form->markEdited();
                        (*refill)();
                    },
                    pickTitle, over));
            },
            PhotoGlyph::imagePlus)
        ->setObjectName(u"roomAddFromGallery"_s);
    dialog->buttons()->addStretch(1);
    dialog->addTextButton(commonText("huy", "Hủy"), QDialog::Rejected)
        ->setObjectName(u"roomPhotosCancel"_s);
    dialog->addSaveButton(commonText("luu", "Lưu"))->setObjectName(u"roomPhotosSave"_s);
    // Sends the whole list in its current order and not the differences; with all rows removed,
    // that is an empty list.
    dialog->setWrite([this, id, working] {
        QList<qint64> ids;
        for (const json::object &photo : std::as_const(*working))
            ids.append(photoId(photo));
        return answerNotNeeded(_repo->setRoomTypePhotos(id, std::move(ids)));
    });
    const DialogEnd end = co_await openSavingDialog(dialog);
    if (alive.expired())
        co_return;
    co_await _afterDialog(end, photoText("da_luu_anh_phong", "Đã lưu ảnh của loại phòng."));
}

// Shares ownership of the working list, so it stays valid while the chooser is open even if the
// room dialog closes. It is changed after an accepted choice and left alone on a cancel.
QCoro::Task<> BookingPhotosTab::_addToRoom(std::shared_ptr<QList<json::object>> working,
                                           std::function<void()> refill, QString title,
                                           QPointer<QWidget> over)
{
    auto alive = _life.watch();
    QList<qint64> initial;
    for (const json::object &photo : std::as_const(*working))
        initial.append(photoId(photo));
    // The chooser opens on top of the room dialog, so without that dialog there is nothing to open
    // it over.
    QWidget *parent = over.data();
    if (!parent)
        co_return;
    const std::optional<QList<qint64>> chosen =
        co_await _choosePhotos(initial, true, title, parent);
    // No value means the chooser was cancelled. The room dialog is checked again, since it may
    // have closed during the wait.
    if (!chosen || alive.expired() || !over)
        co_return;
    QHash<qint64, json::object> lookup;
    for (const json::object &photo : _photos())
        lookup.insert(photoId(photo), photo);
    // Removing first and appending afterwards keeps the arranged order of the photos that stay.
    // With 1, 2, 3 in the list and 1, 3, 9 chosen, 2 goes and 9 joins the end, giving 1, 3, 9.
    working->removeIf([&chosen](const json::object &p) { return !chosen->contains(photoId(p)); });
    for (qint64 id : *chosen) {
        const bool present = std::any_of(working->cbegin(), working->cend(),
                                         [id](const json::object &p) { return photoId(p) == id; });
        // A new photo needs its object from the gallery, so an id the gallery does not know is
        // passed over. Photos already in the list need no lookup.
        if (!present && lookup.contains(id))
            working->append(lookup.value(id));
    }
    refill();
}

// Returns no value on cancel, which differs from an empty list: that means the user accepted with
// nothing ticked. With `multiple` false, a click on a tile is itself the answer and closes the
// dialog.
QCoro::Task<std::optional<QList<qint64>>>
BookingPhotosTab::_choosePhotos(QList<qint64> initial, bool multiple, QString title, QWidget *over)
{
    // Starts from the caller's ids. An id that has no tile in the gallery cannot be unticked and
    // so stays in the result.
    auto set = std::make_shared<QList<qint64>>(initial);
    auto *dialog =
        new EngineDialog(u"photoChooser"_s, title, kRoomPhotosWidth + 48, over, kRoomPhotosHeight);
    const QList<json::object> photos = _photos();
    if (photos.isEmpty()) {
        auto *empty = roomPhotosGrey(photoText("chua_co_anh", "Thư viện chưa có ảnh nào."));
        empty->setObjectName(u"chooserEmpty"_s);
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(kRoomPhotosHeight - 20);
        dialog->body()->addWidget(empty);
    } else {
        auto *grid = new QWidget;
        grid->setObjectName(u"chooserGrid"_s);
        auto *flow = new FlowLayout(8, 8, grid);
        flow->setContentsMargins(0, 0, 0, 0);
        QPointer<EngineDialog> guard(dialog);
        for (const json::object &photo : photos) {
            const qint64 id = photoId(photo);
            // Enter picks a tile in single choice alone; with several choices the key is left to
            // the normal handling.
            auto *tile = new PhotoChooserTile(photo, set->contains(id), !multiple);
            tile->setObjectName(u"chooserTile_"_s + QString::number(id));
            QObject::connect(tile, &QAbstractButton::clicked, tile,
                             [tile, set, id, multiple, guard] {
                                 // The id is stored before done(), because the result is read from
                                 // the set once the dialog has ended.
                                 if (!multiple) {
                                     *set = QList<qint64>{id};
                                     if (guard)
                                         guard->done(QDialog::Accepted);
                                     return;
                                 }
                                 // Unticking and ticking again moves a photo to the end, so newly
                                 // chosen ones come back in the order they were ticked.
                                 if (set->contains(id))
                                     set->removeAll(id);
                                 else
                                     set->append(id);
                                 tile->setChosen(set->contains(id));
                             });
            flow->addWidget(tile);
        }
        dialog->body()->addWidget(grid);
        dialog->body()->addStretch(1);
    }
    dialog->buttons()->addStretch(1);
    dialog->addTextButton(commonText("huy", "Hủy"), QDialog::Rejected)
        ->setObjectName(u"chooserCancel"_s);
    // Single choice needs no save button, as the click already accepts.
    if (multiple)
        dialog->addFilledButton(commonText("luu", "Lưu"), QDialog::Accepted)
            ->setObjectName(u"chooserSave"_s);
    const int result = co_await openEngineDialog(dialog);
    // Covers each way of closing other than accepting; ticks made until then are dropped with the
    // set.
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    co_return *set;
}
