/*
 * Builds the card for the hotel's logo, cover image and favicon and carries out changes to them.
 * _brandingCard makes one tile per image from the loaded data, and the tile's buttons start one of
 * three coroutines through _actions. The coroutines first wait for the user to pick or confirm,
 * stop if nothing was chosen or the tab has gone, and then pass a key, a write and a success text
 * to _run.
 */
#include "modules/pms/engine/booking_photos_tab.h"

#include "core/desktop/file_pick.h"
#include "core/frames/action_runner.h"
#include "core/frames/confirm_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/remote_image.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "modules/pms/engine/booking_photos_parts.h"
#include "modules/pms/pms_repository.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// type identifies the image throughout: it is the member read from the branding data, the end of
// the object names and the value given to the repository.
struct BrandingType {
    const char *type;
    const char *labelKey; // null: a fixed text
    const char *label;
};

// The tiles follow this order. The cover has a translated label; the other two use their fixed
// text.
const BrandingType kBrandingTypes[] = {
    {"logo", nullptr, "Logo"},
    {"cover", "anh_bia", "Ảnh bìa"},
    {"favicon", nullptr, "Favicon"},
};

} // namespace

QWidget *BookingPhotosTab::_brandingCard()
{
    // Without loaded data this is an empty object, and the loop below still makes the three tiles.
    const json::object branding = _data ? photoMap(member(*_data, "branding")) : json::object{};
    auto *body = new QWidget;
    auto *flow = new FlowLayout(18, 14, body);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const BrandingType &b : kBrandingTypes) {
        const QString label =
            b.labelKey ? photoText(b.labelKey, b.label) : QString::fromUtf8(b.label);
        flow->addWidget(
            _brandTile(QString::fromLatin1(b.type), label, photoMap(member(branding, b.type))));
    }
    auto *card =
        new WebCard(body, {.title = photoText("logo_anh_bia_favicon", "Logo, ảnh bìa & favicon"),
                           .icon = PhotoGlyph::stamp});
    card->setObjectName(u"brandingCard"_s);
    return card;
}

// entry is read while the tile is built and is not kept. The button callbacks copy type and label,
// so they do not depend on the loaded data staying in place.
QWidget *BookingPhotosTab::_brandTile(const QString &type, const QString &label,
                                      const json::object &entry)
{
    auto *tile = new QWidget;
    tile->setObjectName(u"brandTile_"_s + type);
    tile->setFixedWidth(230);
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *title = new QLabel(label);
    title->setTextFormat(Qt::PlainText);
    title->setFont(kitFont(14, QFont::Bold));
    column->addWidget(title);
    column->addSpacing(6);
    auto *frame = new QFrame;
    frame->setObjectName(u"brandPreviewFrame"_s);
    frame->setFixedHeight(110);
    // The selector names the frame so that border and background do not spread to the widgets
    // inside it.
    frame->setStyleSheet(u"QFrame#brandPreviewFrame { background: #F8F9FA; border: 1px solid "
                         "%1; border-radius: 4px; }"_s.arg(AppColor::border.name()));
    auto *inside = new QVBoxLayout(frame);
    // Leaves room for the border of one pixel, which the image could otherwise cover.
    inside->setContentsMargins(1, 1, 1, 1);
    auto *preview = new RemoteImage(fieldText(entry, "full_url"), RemoteImage::Fit::Contain, 4);
    preview->setObjectName(u"brandPreview"_s);
    inside->addWidget(preview);
    column->addWidget(frame);
    if (_canManage) {
        column->addSpacing(6);
        // The three buttons take two rows of the tile's width: upload and gallery, then removal.
        auto *buttons = new QVBoxLayout;
        buttons->setSpacing(4);
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        buttons->addLayout(row);
        // The click goes to the runner, which starts the coroutine. type is copied at each step
        // and taken by value, because the coroutine goes on after the lambda has returned.
        auto *upload = new WebButton(
            photoText("tai_len", "Tải lên"),
            [this, type] { _actions->run([this, type] { return _uploadBranding(type); }); },
            {.icon = Glyph::upload});
        upload->setObjectName(u"brandUpload_"_s + type);
        // Adds the image's name, as in "Tải lên: Logo", because the three tiles repeat the same
        // button texts.
        upload->setAccessibleName(upload->label() + u": "_s + label);
        // The same string that the three coroutines hand to _run, such as brand:logo; a change to
        // one has to be made in the others.
        upload->setProperty("photoBusyKey", u"brand:"_s + type);
        row->addWidget(upload);
        auto *gallery = new WebButton(
            photoText("tu_thu_vien", "Từ thư viện"),
            [this, type, label] {
                _actions->run([this, type, label] { return _brandingFromGallery(type, label); });
            },
            {.icon = PhotoGlyph::images, .outlined = true});
        gallery->setObjectName(u"brandGallery_"_s + type);
        gallery->setAccessibleName(gallery->label() + u": "_s + label);
        row->addWidget(gallery);
        row->addStretch(1);
        // Removal is offered when the entry has a path; the preview above goes by full_url
        // instead.
        if (!asStr(member(entry, "path")).isEmpty()) {
            auto *remove = new WebButton(
                photoText("go", "Gỡ"),
                [this, type, label] {
                    _actions->run([this, type, label] { return _clearBranding(type, label); });
                },
                {.icon = Glyph::xmark, .color = AppColor::danger, .outlined = true});
            remove->setObjectName(u"brandRemove_"_s + type);
            remove->setAccessibleName(remove->label() + u": "_s + label);
            auto *second = new QHBoxLayout;
            second->addWidget(remove);
            second->addStretch(1);
            buttons->addLayout(second);
        }
        column->addLayout(buttons);
    }
    return tile;
}

QCoro::Task<> BookingPhotosTab::_uploadBranding(QString type)
{
    // Taken before the first wait, while the tab still exists; after the wait it tells whether
    // members may still be used.
    auto alive = _life.watch();
    PickOptions options;
    options.multiple = false;
    const QList<PickedFile> files = co_await pickLocalFiles(options);
    // An empty list means there is nothing to upload. alive has to be tested before a member is
    // touched, since the tab can be destroyed while the picker is open.
    if (files.isEmpty() || alive.expired())
        co_return;
    const QString name = files.first().name;
    const QByteArray bytes = files.first().bytes;
    const QString key = u"brand:"_s + type;
    // The write is a function, so the request is made when _run calls it; it holds its own copies
    // of name and bytes.
    const Write write = [this, type, name, bytes] {
        return _repo->uploadBranding(type, name, bytes);
    };
    const QString success = photoText("da_cap_nhat", "Đã cập nhật.");
    co_await _run(key, write, success);
}

QCoro::Task<> BookingPhotosTab::_brandingFromGallery(QString type, QString label)
{
    auto alive = _life.watch();
    const QString title =
        photoText("chon_anh_cho", "Chọn ảnh cho {label}", {{u"label"_s, toJson(label)}});
    const QList<qint64> none;
    QWidget *over = window();
    const std::optional<QList<qint64>> chosen = co_await _choosePhotos(none, false, title, over);
    // No answer and an empty answer both end here without a write; first() below relies on this
    // check.
    if (!chosen || chosen->isEmpty() || alive.expired())
        co_return;
    // Optional because setBranding also accepts no id: a photo id assigns the image, while
    // std::nullopt in _clearBranding removes it.
    const std::optional<qint64> photo = chosen->first();
    const QString key = u"brand:"_s + type;
    const Write write = [this, type, photo] { return _repo->setBranding(type, photo); };
    const QString success = photoText("da_cap_nhat", "Đã cập nhật.");
    co_await _run(key, write, success);
}

QCoro::Task<> BookingPhotosTab::_clearBranding(QString type, QString label)
{
    auto alive = _life.watch();
    const QString title = photoText("go", "Gỡ");
    const QString question =
        photoText("go_hoi", "Gỡ {label} của khách sạn?", {{u"label"_s, toJson(label)}});
    const bool yes = co_await confirmDialog(this, title, question);
    // A yes is not enough: the tab may have closed while the dialog was open, so alive is checked
    // before _repo is reached.
    if (!yes || alive.expired())
        co_return;
    const QString key = u"brand:"_s + type;
    const Write write = [this, type] { return _repo->setBranding(type, std::nullopt); };
    const QString success = photoText("da_go", "Đã gỡ.");
    co_await _run(key, write, success);
}
