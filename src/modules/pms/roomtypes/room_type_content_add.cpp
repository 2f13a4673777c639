/*
 * Adds images to a room type in three ways: from a local file, from a typed URL, or from the
 * photos the repository offers. Each way fills an EngineDialog, gives it a write function that
 * sends the data, and passes it to _afterDialog(), which opens it and reloads the page if the
 * server was changed. The ways that wait for something before the dialog check the page's lifetime
 * before they go on. The write functions run later, so they hold copies, guarded pointers or
 * shared state instead of references to locals.
 */
#include "modules/pms/roomtypes/room_type_content_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/remote_image.h"
#include "core/kit/web_button.h"
#include "modules/pms/engine/engine_dialog.h"
#include "modules/pms/pms_repository.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kGalleryPickWidth = 560;
constexpr int kGalleryPickHeight = 420;
constexpr int kGalleryPickColumns = 4;
constexpr int kGalleryPickSpacing = 8;

// Joins area and key into one translation key: "common" and "huy" give "admin.app.common.huy". The
// fallback is read as UTF-8 because it holds Vietnamese letters; the key parts are plain ASCII.
QString addImageText(const char *area, const char *key, const char *fallback,
                     const TParams &params = {})
{
    return t(u"admin.app."_s + QString::fromLatin1(area) + u'.' + QString::fromLatin1(key),
             QString::fromUtf8(fallback), params);
}

// A blank caption becomes no value instead of an empty string, so "   " is treated like a field
// left empty.
std::optional<QString> addImageCaption(const QString &caption)
{
    const QString trimmed = caption.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

} // namespace

// A square tile of the gallery: the picture cropped to fill it; chosen, a translucent blue
// layer with a white check mark in a circle.
class GalleryPickTile : public QAbstractButton {
public:
    // The picture and the overlay are children that each cover the whole tile, the overlay created
    // last so that it lies on top. Both let mouse events through, so a click anywhere on the tile
    // reaches the button itself.
    GalleryPickTile(const QString &pictureUrl, const QString &name, bool selected, int side)
        : _selected(selected)
    {
        setFixedSize(side, side);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(name);
        setCheckable(true);
        setChecked(selected);
        auto *picture = new RemoteImage(pictureUrl, RemoteImage::Fit::Cover, 4, this);
        picture->setObjectName(u"galleryPickPicture"_s);
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        picture->setGeometry(rect());
        _overlay = new QWidget(this);
        _overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
        _overlay->setGeometry(rect());
        // The overlay is a plain widget, so the tile paints it from eventFilter(); that way the
        // mark lies above the picture without a second widget class.
        _overlay->installEventFilter(this);
    }
    bool selected() const { return _selected; }
    // `_selected` steers the painting and the checked state follows it. A click has already
    // toggled the checked state by itself, so setting it here brings the two into line. The
    // overlay is a widget of its own and is asked to repaint itself.
    void setSelected(bool on)
    {
        _selected = on;
        setChecked(on);
        _overlay->update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!hasFocus())
            return;
        QPainter p(this);
        p.setPen(QPen(AppColor::primary, 2));
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An unselected tile falls through to the base class and its overlay stays clear, so the
        // picture shows unchanged.
        if (watched == _overlay && event->type() == QEvent::Paint && _selected) {
            QPainter p(_overlay);
            p.setRenderHint(QPainter::Antialiasing);
            p.fillRect(_overlay->rect(), QColor(0, 123, 255, 90));
            // The circle is 32 pixels wide and centred: on a tile of 130 it starts at 65 - 16 =
            // 49. The inset of 8 on each side leaves the check mark a square of 16.
            const QRectF circle(width() / 2.0 - 16, height() / 2.0 - 16, 32, 32);
            p.setPen(Qt::NoPen);
            p.setBrush(AppColor::primary);
            p.drawEllipse(circle);
            paintGlyph(p, circle.adjusted(8, 8, -8, -8), Glyph::check, Qt::white);
            return true;
        }
        return QAbstractButton::eventFilter(watched, event);
    }

private:
    bool _selected;
    QWidget *_overlay;
};

QCoro::Task<> RoomTypeContentPage::_uploadImage()
{
    auto alive = _life.watch();
    const QStringList extensions{u"gif"_s, u"jpg"_s, u"jpeg"_s, u"png"_s, u"webp"_s};
    const std::optional<PickedFile> file = co_await _pick(extensions);
    // Without a file no dialog opens. The lifetime is checked as well, because the page may close
    // while the file picker is open.
    if (!file || alive.expired())
        co_return;
    auto *dialog =
        new EngineDialog(u"contentUploadDialog"_s,
                         addImageText("room_content", "tai_anh_len", "Tải ảnh lên"), 460, window());
    auto *name = new ElidedLabel(file->name, {.color = AppColor::secondary, .small = true});
    name->setObjectName(u"uploadFileName"_s);
    dialog->body()->addWidget(name);
    dialog->body()->addSpacing(10);
    auto *caption = new QLineEdit;
    caption->setObjectName(u"uploadCaption"_s);
    dialog->body()->addWidget(formField(addImageText("common", "chu_thich", "Chú thích"), caption));
    auto *primary = new QCheckBox(addImageText("room_content", "anh_chinh", "Ảnh chính"));
    primary->setObjectName(u"uploadPrimary"_s);
    dialog->body()->addSpacing(8);
    dialog->body()->addWidget(primary);
    dialog->buttons()->addStretch(1);
    dialog->addTextButton(addImageText("common", "huy", "Hủy"), QDialog::Rejected)
        ->setObjectName(u"uploadCancel"_s);
    dialog->addSaveButton(addImageText("common", "tai_len", "Tải lên"))
        ->setObjectName(u"uploadConfirm"_s);
    // A QPointer becomes null once its field is destroyed; the write function then sends no
    // caption and leaves the image not marked as main.
    QPointer<QLineEdit> captionGuard(caption);
    QPointer<QCheckBox> primaryGuard(primary);
    const qint64 id = _roomTypeId;
    // The write function captures these values instead of referring to this coroutine's locals. Qt
    // shares the data between copies, so the picture's bytes are not duplicated.
    const QByteArray bytes = file->bytes;
    const QString fileName = file->name;
    dialog->setCreates();
    dialog->setWrite([this, id, bytes, fileName, captionGuard, primaryGuard] {
        const std::optional<QString> text =
            addImageCaption(captionGuard ? captionGuard->text() : QString());
        const bool isPrimary = primaryGuard && primaryGuard->isChecked();
        // The answer to the upload is not used, since the reload in _afterDialog() brings the new
        // image into the page.
        return answerNotNeeded(_repo.uploadRoomTypeImage(id, bytes, text, fileName, isPrimary));
    });
    co_await _afterDialog(dialog);
}

QCoro::Task<> RoomTypeContentPage::_addByUrl()
{
    auto alive = _life.watch();
    auto *dialog = new EngineDialog(
        u"contentUrlDialog"_s, addImageText("room_content", "them_anh_url", "Thêm ảnh bằng URL"),
        460, window());
    auto *address = new QLineEdit;
    address->setObjectName(u"urlAddress"_s);
    dialog->body()->addWidget(
        formField(addImageText("room_content", "url_anh", "URL ảnh"), address));
    dialog->body()->addSpacing(10);
    auto *caption = new QLineEdit;
    caption->setObjectName(u"urlCaption"_s);
    dialog->body()->addWidget(formField(addImageText("common", "chu_thich", "Chú thích"), caption));
    auto *primary = new QCheckBox(addImageText("room_content", "anh_chinh", "Ảnh chính"));
    primary->setObjectName(u"urlPrimary"_s);
    dialog->body()->addSpacing(8);
    dialog->body()->addWidget(primary);
    dialog->buttons()->addStretch(1);
    dialog->addTextButton(addImageText("common", "huy", "Hủy"), QDialog::Rejected)
        ->setObjectName(u"urlCancel"_s);
    dialog->addSaveButton(addImageText("common", "them", "Thêm"))->setObjectName(u"urlConfirm"_s);
    address->setFocus();
    QPointer<QLineEdit> addressGuard(address);
    QPointer<QLineEdit> captionGuard(caption);
    QPointer<QCheckBox> primaryGuard(primary);
    const qint64 id = _roomTypeId;
    dialog->setCreates();
    dialog->setWrite([this, id, addressGuard, captionGuard, primaryGuard]() -> QCoro::Task<> {
        const QString url = addressGuard ? addressGuard->text().trimmed() : QString();
        // The address is trimmed first, so spaces alone count as empty. The exception leaves
        // before the repository is called, and no request is made.
        if (url.isEmpty())
            throw ApiException(addImageText("room_content", "nhap_url_anh", "Nhập URL ảnh."));
        const std::optional<QString> text =
            addImageCaption(captionGuard ? captionGuard->text() : QString());
        const bool isPrimary = primaryGuard && primaryGuard->isChecked();
        // The call takes a list, so the single address goes in as a list of one; the gallery
        // passes its whole selection to the same call.
        return answerNotNeeded(_repo.addRoomTypeImages(id, {url}, text, isPrimary));
    });
    co_await _afterDialog(dialog);
}

QCoro::Task<> RoomTypeContentPage::_pickFromGallery()
{
    auto alive = _life.watch();
    QList<json::object> photos;
    try {
        // The photos are fetched before the dialog is built, so a failed request ends in a notice
        // and no dialog appears.
        const json::object answer = co_await _repo.bookingPhotos();
        if (alive.expired())
            co_return;
        // An answer without a "photos" array, or with entries that are not objects, adds nothing;
        // with no photo left the dialog shows the text for an empty library.
        if (const auto *list = member(answer, "photos").if_array())
            for (const json::value &v : *list)
                if (const auto *o = v.if_object())
                    photos.append(*o);
    } catch (const ApiException &e) {
        // The request may also fail after the page has closed, and the notice needs the page.
        if (!alive.expired())
            showSnack(this, e.message(), {.error = true});
        co_return;
    }
    // Shared by the tiles, the button label, the check and the write function, and kept alive by
    // whichever of them still holds it. The addresses stay in the order they were clicked; one
    // removed and chosen again moves to the end.
    auto chosen = std::make_shared<QStringList>();
    auto *dialog =
        new EngineDialog(u"contentGalleryDialog"_s,
                         addImageText("room_content", "chon_tu_thu_vien", "Chọn từ thư viện"),
                         kGalleryPickWidth + 48, window(), kGalleryPickHeight);
    // The tiles are built before the save button exists, so their handlers share this pointer,
    // which is filled further down, and test it before use.
    auto confirm = std::make_shared<QPointer<WebButton>>();
    auto label = [chosen] {
        return addImageText("room_content", "them_da_chon", "Thêm ảnh đã chọn ({n})",
                            {{u"n"_s, qint64(chosen->size())}});
    };
    if (photos.isEmpty()) {
        auto *empty = new QLabel(addImageText("room_content", "thu_vien_trong", "Thư viện trống."));
        empty->setObjectName(u"galleryPickEmpty"_s);
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(kGalleryPickHeight - 20);
        dialog->body()->addWidget(empty);
    } else {
        auto *grid = new QWidget;
        auto *layout = new QGridLayout(grid);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(kGalleryPickSpacing);
        // The width left after 16 pixels and the three gaps is divided among four columns: (560 -
        // 16 - 24) / 4 = 130.
        const int side =
            (kGalleryPickWidth - 16 - kGalleryPickSpacing * (kGalleryPickColumns - 1)) /
            kGalleryPickColumns;
        for (qsizetype i = 0; i < photos.size(); ++i) {
            const json::object &photo = photos.at(i);
            // This is the address that is sent if the tile is chosen, and it also names a tile
            // without a caption. The picture itself is loaded from "full_url".
            QString address = fieldText(photo, "image_url");
            if (address.isEmpty())
                address = fieldText(photo, "full_url");
            const QString caption = fieldText(photo, "caption");
            auto *tile = new GalleryPickTile(fieldText(photo, "full_url"),
                                             caption.isEmpty() ? address : caption,
                                             chosen->contains(address), side);
            tile->setObjectName(u"galleryPick_"_s + QString::number(i));
            // The tile is the context of its own connection, so the captured pointer is valid
            // whenever the handler runs.
            QObject::connect(tile, &QAbstractButton::clicked, tile,
                             [tile, chosen, address, confirm, label] {
                                 if (chosen->contains(address))
                                     chosen->removeAll(address);
                                 else
                                     chosen->append(address);
                                 // The list decides, not the button's own toggle, so the mark
                                 // shown matches what would be sent.
                                 tile->setSelected(chosen->contains(address));
                                 if (*confirm) {
                                     (*confirm)->setLabel(label());
                                     (*confirm)->setAccessibleName(label());
                                     (*confirm)->setEnabled(!chosen->isEmpty());
                                 }
                             });
            // Fills row by row: photo 5, counted from 0, lands in row 1, column 1.
            layout->addWidget(tile, int(i / kGalleryPickColumns), int(i % kGalleryPickColumns));
        }
        dialog->body()->addWidget(grid);
        dialog->body()->addStretch(1);
    }
    dialog->buttons()->addStretch(1);
    dialog->addTextButton(addImageText("common", "huy", "Hủy"), QDialog::Rejected)
        ->setObjectName(u"galleryPickCancel"_s);
    *confirm = dialog->addSaveButton(label());
    (*confirm)->setObjectName(u"galleryPickConfirm"_s);
    (*confirm)->setEnabled(!chosen->isEmpty());
    // Nothing picked: the button stays, and says nothing.
    dialog->setCheck([chosen] { return !chosen->isEmpty(); });
    const qint64 id = _roomTypeId;
    dialog->setCreates();
    // `*chosen` is read when the write runs and so holds the final choice. No caption and no main
    // flag are passed here, unlike in the other two dialogs.
    dialog->setWrite(
        [this, id, chosen] { return answerNotNeeded(_repo.addRoomTypeImages(id, *chosen)); });
    co_await _afterDialog(dialog);
}
