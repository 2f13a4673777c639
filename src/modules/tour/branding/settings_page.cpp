/*
 * Shows the logo and favicon of the public tour pages and lets permitted staff replace or remove
 * them. State lives in one slot per picture: the stored name, its loaded image and a picked file
 * not yet sent. `_load` fills the stored names, `_fetchStored` gets the pictures, and `_render`
 * rebuilds the widgets from the slots after each change. Saving and removing go through the
 * `_writes` runner and load the settings again afterwards; picking a file just changes the slot.
 */
#include "modules/tour/branding/settings_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/kit/elided_label.h"
#include "core/kit/error_card.h"
#include "core/kit/kit_label.h"
#include "core/kit/server_image.h"
#include "core/kit/ui_kit.h"
#include "modules/tour/tour_repository.h"
#include "modules/tour/tour_ui.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t kBrandingBrokenGlyph = 0xF03E;
constexpr int kBrandingLogoHeight = 60;
constexpr int kBrandingLogoMaxWidth = 360;
constexpr int kBrandingFaviconSide = 32;

QString brandingText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.tour_settings."_s + key, fallback);
}

// A picture at its shown size, or the grey broken-image mark when there is none; framed when
// asked. Painted, so a redraw of the page costs no decoding.
class BrandingPicture : public QWidget {
public:
    // Image pixels are divided by the screen's ratio to get the widget's size: 720x120 at ratio 2
    // shows as 360x60, and a frame adds 6 on each side for 372x72. Without a picture the widget is
    // a square of the box's height, so 60x60 for the logo.
    BrandingPicture(const QImage &image, bool broken, QSize box, bool framed,
                    QWidget *parent = nullptr)
        : QWidget(parent), _image(image), _broken(broken), _framed(framed)
    {
        const qreal dpr = devicePixelRatioF();
        QSize shown = broken || image.isNull() ? QSize(box.height(), box.height())
                                               : (QSizeF(image.size()) / dpr).toSize();
        // Cuts width and height separately, so the ratio may be lost here; painting restores it by
        // fitting the image inside. At least 8x8 remains, which keeps a tiny picture visible.
        shown = shown.boundedTo(box).expandedTo(QSize(8, 8));
        const int pad = framed ? 6 : 0;
        setFixedSize(shown + QSize(2 * pad, 2 * pad));
    }
    bool broken() const { return _broken; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QRectF area = rect();
        if (_framed) {
            QPainterPath frame;
            // Moved in by half a pixel because a 1 wide pen is centred on its path; on the edge
            // itself, half of the line would be cut off.
            frame.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
            p.setPen(QPen(AppColor::border, 1));
            p.setBrush(Qt::white);
            p.drawPath(frame);
            // The same 6 the constructor added as padding; both must change together.
            area = area.adjusted(6, 6, -6, -6);
        }
        if (_broken) {
            paintGlyph(p, area, kBrandingBrokenGlyph, AppColor::secondary);
            return;
        }
        // A null image that isn't broken is one still loading: just the frame is painted.
        if (!_image.isNull()) {
            QSizeF size = QSizeF(_image.size()) / devicePixelRatioF();
            // Fits the image into the area with its ratio kept: 100x50 in an area of 60x60 becomes
            // 60x30, and the target below centres it.
            size.scale(area.size(), Qt::KeepAspectRatio);
            const QRectF target(area.center() - QPointF(size.width(), size.height()) / 2, size);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(target, _image);
        }
    }

private:
    QImage _image;
    bool _broken;
    bool _framed;
};

// `end` may be null, as it is for staff who can't remove the picture. The stretch keeps both
// widgets at the left.
QWidget *brandingRow(QWidget *picture, QWidget *end)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(picture, 0, Qt::AlignVCenter);
    if (end)
        line->addWidget(end, 0, Qt::AlignVCenter);
    line->addStretch(1);
    return row;
}

} // namespace

// The runner gets two callbacks: one loads the settings again, the other puts a failure's message
// into `_error` and redraws. That message stays on the page until a load succeeds, since `_load`
// is what clears it.
TourSettingsPage::TourSettingsPage(ModuleContext ctx, QString key, TourRepository &repo,
                                   PickFileFunction pick, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _pickFile(std::move(pick)), _writes(new ActionRunner(
                                      this, [this] { return _load(); },
                                      [this](const QString &message) {
                                          _error = message;
                                          _render();
                                      }))
{
    setObjectName(u"tourSettingsPage"_s);
    QVBoxLayout *column = tourPageColumn(this);
    column->setSpacing(16);
    column->addWidget(new PageHeader(brandingText(u"title"_s, u"Cài đặt"_s)));
    auto *host = new QWidget;
    _content = new QVBoxLayout(host);
    _content->setContentsMargins(0, 0, 0, 0);
    column->addWidget(host);
    column->addStretch(1);
    // Draws the page without pictures first, then starts loading. `_content` has to exist by now
    // because `_render` adds to it.
    _render();
    _start(_load());
}

TourSettingsPage::~TourSettingsPage()
{
    // Waiting coroutines are cut off by the lifetime. The image requests are cancelled as well,
    // because their callbacks hold `this` and don't check it.
    _life.end();
    ServerImageLoader::shared().cancel(_logo.ticket);
    ServerImageLoader::shared().cancel(_favicon.ticket);
}

// Covers what runs through the runner, so saves and removals with their reload. The first load and
// an open file picker don't count.
bool TourSettingsPage::saving() const
{
    return _writes->busy();
}

bool TourSettingsPage::_canManage() const
{
    return _ctx.can(u"tour.settings.manage"_s);
}

// Goes by the file name alone, not by the content. "logo.final.PNG" is cut after the last dot and
// lowered to "png", giving image/png. A name without a dot is compared as a whole, so "logo" ends
// as the general binary type.
QString TourSettingsPage::_mime(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString ext = (dot < 0 ? fileName : fileName.mid(dot + 1)).toLower();
    if (ext == u"png")
        return u"image/png"_s;
    if (ext == u"jpg" || ext == u"jpeg")
        return u"image/jpeg"_s;
    if (ext == u"webp")
        return u"image/webp"_s;
    if (ext == u"svg")
        return u"image/svg+xml"_s;
    if (ext == u"ico")
        return u"image/x-icon"_s;
    return u"application/octet-stream"_s;
}

// For work that writes nothing: the first load and the file picker. It bypasses the runner, and a
// failure that escapes the task shows as a snack message.
void TourSettingsPage::_start(QCoro::Task<> task)
{
    runDetached(
        std::move(task), [this](const QString &m) { showSnack(this, m, {.error = true}); }, &_life);
}

QCoro::Task<> TourSettingsPage::_load()
{
    const std::weak_ptr<void> alive = _life.watch();
    json::object answer;
    try {
        answer = co_await _repo->tourSettings();
    } catch (const ApiException &e) {
        if (alive.expired())
            co_return;
        // The slots are left as they were, so after a failed reload the last known pictures stay
        // under the error card.
        _error = e.message();
        _render();
        co_return;
    }
    if (alive.expired())
        co_return;
    json::object settings = answer;
    // The settings may sit in a "data" object or directly in the answer; anything but an object
    // under "data" is ignored.
    if (const json::value *data = answer.if_contains("data"); data && data->is_object())
        settings = data->as_object();
    // An empty name means nothing is stored: `_fetchStored` then requests nothing and
    // `_imageBlock` leaves the picture out.
    _logo.stored = asStr(member(settings, "logo"));
    _favicon.stored = asStr(member(settings, "favicon"));
    _error.clear();
    // Fetched again after every write: a new file may keep the old name.
    _fetchStored(Kind::Logo);
    _fetchStored(Kind::Favicon);
    _render();
}

// Puts the slot back to "loading" (no ticket, null image, not failed) and requests the picture
// again. The earlier request is cancelled first; its late result could otherwise replace the newer
// picture.
void TourSettingsPage::_fetchStored(Kind kind)
{
    Slot &slot = _slot(kind);
    ServerImageLoader &loader = ServerImageLoader::shared();
    loader.cancel(slot.ticket);
    slot.ticket = 0;
    slot.image = {};
    slot.failed = false;
    if (slot.stored.isEmpty())
        return;
    const QString address = _repo->brandingUrl(slot.stored);
    const QUrl url(address);
    // The size is asked for in device pixels so the picture stays sharp: at ratio 1.5 the logo's
    // 360x60 box becomes 540x90.
    const qreal dpr = devicePixelRatioF();
    const QSize box = kind == Kind::Logo ? QSize(kBrandingLogoMaxWidth, kBrandingLogoHeight)
                                         : QSize(kBrandingFaviconSide, kBrandingFaviconSide);
    slot.ticket = loader.load(url, (QSizeF(box) * dpr).toSize(), ImageFit::Contain, this,
                              [this, kind](const QImage &image) {
                                  Slot &s = _slot(kind);
                                  // The request is over, so no later cancel should use its ticket.
                                  // A null image marks the slot failed, which is drawn as the
                                  // broken mark.
                                  s.ticket = 0;
                                  s.image = image;
                                  s.failed = image.isNull();
                                  _render();
                              });
}

// Keeps the file in memory; nothing is sent before `_save`. Closing the picker without a choice
// leaves an earlier pick in place.
QCoro::Task<> TourSettingsPage::_pick(Kind kind)
{
    const std::weak_ptr<void> alive = _life.watch();
    const QStringList extensions{u"jpg"_s, u"jpeg"_s, u"png"_s, u"webp"_s, u"ico"_s, u"svg"_s};
    std::optional<PickedFile> file = co_await _pickFile(extensions);
    if (alive.expired() || !file)
        co_return;
    _slot(kind).picked = std::move(file);
    // Redrawing brings up the preview and builds the save button anew, now enabled.
    _render();
}

// Sends just the slots with a picked file; the fields of the other keep their defaults. With
// nothing picked it ends without a request.
QCoro::Task<> TourSettingsPage::_save()
{
    if (!_logo.picked && !_favicon.picked)
        co_return;
    const std::weak_ptr<void> alive = _life.watch();
    TourBrandingFiles files;
    if (_logo.picked) {
        // Copied and not moved: when the server refuses the save, the pick is still there for
        // another try.
        files.logo = _logo.picked->bytes;
        files.logoName = _logo.picked->name;
        files.logoMime = _mime(_logo.picked->name);
    }
    if (_favicon.picked) {
        files.favicon = _favicon.picked->bytes;
        files.faviconName = _favicon.picked->name;
        files.faviconMime = _mime(_favicon.picked->name);
    }
    // A failure goes to the runner, which loads the settings again after one that may have been
    // done.
    co_await _repo->saveTourSettings(std::move(files));
    if (alive.expired())
        co_return;
    // Dropped before the reload, so the redraw shows the stored pictures without previews. Should
    // that reload fail, the picks stay dropped, as they are already saved.
    _dropPicked();
    co_await _load();
}

// Removes the stored picture only; a file picked for the same slot stays picked. A failure goes to
// the runner, as in `_save`.
QCoro::Task<> TourSettingsPage::_remove(Kind kind)
{
    const std::weak_ptr<void> alive = _life.watch();
    const QString which = kind == Kind::Logo ? u"logo"_s : u"favicon"_s;
    co_await _repo->removeTourBranding(which);
    if (alive.expired())
        co_return;
    co_await _load();
}

void TourSettingsPage::_dropPicked()
{
    _logo.picked.reset();
    _favicon.picked.reset();
}

// Throws away the shown widgets and builds new ones from the members. Whatever must outlive a
// redraw belongs in the slots or `_error`, not in a widget.
void TourSettingsPage::_render()
{
    dropTourWidgets({&_shown});
    _shown = new QWidget;
    auto *column = new QVBoxLayout(_shown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    _content->addWidget(_shown);
    // The card is added on top and the rest is still drawn, so the user can try again from the
    // same page.
    if (!_error.isEmpty())
        column->addWidget(errorCard(_error));

    auto *body = new QWidget;
    auto *inner = new QVBoxLayout(body);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(16);
    inner->addWidget(kitLabel(
        brandingText(u"branding_hint"_s,
                     u"Logo và favicon riêng cho trang danh sách/chi tiết Tour công khai — nếu để "
                     u"trống, hệ thống dùng logo chung của tài khoản (nếu có) và tên thương hiệu "
                     u"dạng chữ."_s),
        12, AppColor::secondary, QFont::Normal, {.wrap = true}));
    auto *blocks = new QHBoxLayout;
    blocks->setSpacing(24);
    blocks->addWidget(_imageBlock(Kind::Logo), 1, Qt::AlignTop);
    blocks->addWidget(_imageBlock(Kind::Favicon), 1, Qt::AlignTop);
    inner->addLayout(blocks);
    if (_canManage()) {
        auto *save = new WebButton(brandingText(u"luu"_s, u"Lưu cài đặt"_s),
                                   [this] {
                                       // Files that may have been stored are not sent again.
                                       _writes->run([this] { return _save(); },
                                                    {.whenMaybeDone = [this] { _dropPicked(); }});
                                   },
                                   {.icon = Glyph::floppyDisk, .color = AppColor::primary});
        save->setObjectName(u"brandingSave"_s);
        save->setAccessibleName(save->label());
        // Off until at least one file is picked. Each change of a pick is followed by a redraw,
        // which sets this again.
        save->setEnabled(_logo.picked || _favicon.picked);
        _writes->hold(save);
        inner->addWidget(save, 0, Qt::AlignLeft);
    }
    auto *card = new WebCard(
        body, {.title = brandingText(u"branding"_s, u"Thương hiệu trang Tour công khai"_s)});
    card->setObjectName(u"brandingCard"_s);
    column->addWidget(card);
}

// Stacks the stored picture, the preview of a picked file, the pick button and the hint. Stored
// picture and preview can show together, so the user sees old and new before saving.
QWidget *TourSettingsPage::_imageBlock(Kind kind)
{
    const bool logo = kind == Kind::Logo;
    const QString prefix = logo ? u"logo"_s : u"favicon"_s;
    Slot &slot = _slot(kind);
    auto *block = new QWidget;
    block->setObjectName(prefix + u"Block"_s);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(kitLabel(logo ? brandingText(u"logo"_s, u"Logo"_s)
                                    : brandingText(u"favicon"_s, u"Favicon"_s),
                               14, {}, QFont::DemiBold, {.wrap = true}));
    const QSize box = logo ? QSize(kBrandingLogoMaxWidth, kBrandingLogoHeight)
                           : QSize(kBrandingFaviconSide, kBrandingFaviconSide);
    if (!slot.stored.isEmpty()) {
        // While the picture loads, the image is null and not failed, which gives an empty framed
        // square. The object name tells a broken picture from the others.
        auto *stored = new BrandingPicture(slot.image, slot.failed, box, true);
        stored->setObjectName(prefix + (slot.failed ? u"StoredBroken"_s : u"Stored"_s));
        stored->setAccessibleName(slot.stored);
        stored->setToolTip(slot.stored);
        // Stays null without the permission; `brandingRow` then shows the picture alone.
        WebButton *remove = nullptr;
        if (_canManage()) {
            remove = new WebButton(
                brandingText(u"go_bo"_s, u"Gỡ bỏ"_s),
                [this, kind] { _writes->run([this, kind] { return _remove(kind); }); },
                {.icon = Glyph::trash, .color = AppColor::danger, .outlined = true});
            remove->setObjectName(prefix + u"Remove"_s);
            remove->setAccessibleName(remove->label() + u' ' + prefix);
            _writes->hold(remove);
        }
        column->addWidget(brandingRow(stored, remove));
    }
    if (slot.picked) {
        const QSize previewBox = logo ? QSize(kBrandingLogoMaxWidth, kBrandingLogoHeight)
                                      : QSize(kBrandingFaviconSide, kBrandingFaviconSide);
        const qreal dpr = devicePixelRatioF();
        // Decoded from the picked bytes on this computer, at the same box and ratio as the stored
        // picture. Bytes that can't be decoded give a null image and so the broken mark.
        const QImage preview = ServerImageLoader::decode(
            slot.picked->bytes, (QSizeF(previewBox) * dpr).toSize(), ImageFit::Contain);
        auto *picture = new BrandingPicture(preview, preview.isNull(), previewBox, false);
        picture->setObjectName(prefix + u"Preview"_s);
        auto *name = new ElidedLabel(slot.picked->name, {.color = AppColor::secondary});
        name->setObjectName(prefix + u"PickedName"_s);
        column->addWidget(picture, 0, Qt::AlignLeft);
        column->addWidget(name);
    }
    if (_canManage()) {
        // Started with `_start`, since picking writes nothing. The button is still handed to the
        // runner below, together with save and remove.
        auto *pick = new WebButton(brandingText(u"chon_anh"_s, u"Chọn ảnh"_s),
                                   [this, kind] { _start(_pick(kind)); },
                                   {.icon = Glyph::upload, .color = AppColor::secondary});
        pick->setObjectName(prefix + u"Pick"_s);
        pick->setAccessibleName(pick->label() + u' ' + prefix);
        _writes->hold(pick);
        column->addWidget(pick, 0, Qt::AlignLeft);
    }
    column->addWidget(kitLabel(
        logo ? brandingText(u"logo_hint"_s, u"Nên dùng ảnh nền trong suốt, cao khoảng 60-100px."_s)
             : brandingText(u"favicon_hint"_s,
                            u"Ảnh vuông, khuyến nghị 32x32px hoặc 64x64px (.ico/.png/.svg)."_s),
        12, AppColor::secondary, QFont::Normal, {.wrap = true}));
    return block;
}
