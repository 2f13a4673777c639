/*
 * Shows the images and amenities of one room type in two tabs and runs the changes made to them by
 * a user with the manage permission. AnswerFrame loads the content; each answer is stored in
 * `_data` and, unless there are unsaved ticks, refreshes `_selected`, after which _render()
 * rebuilds both tab bodies. Making an image the main one, deleting one and saving amenities go
 * through the ActionRunner, while the ways to add an image run as detached tasks with dialogs.
 * Image changes reload the content instead of patching widgets; saving amenities does not reload.
 */
#include "modules/pms/roomtypes/room_type_content_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/answer_frame.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/form_header.h"
#include "core/frames/list_parts.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/error_card.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/remote_image.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "modules/pms/engine/engine_dialog.h"
#include "modules/pms/pms_repository.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kContentImageWidth = 180;
// A card adds 96 pixels to this for its caption, badge and buttons, 216 in all.
constexpr int kContentImageHeight = 120;
constexpr int kContentAmenityWidth = 260;
constexpr QColor kContentTeal = argb(0xFF20C997);
constexpr char32_t kContentLinkGlyph = 0xF0C1;
constexpr char32_t kContentImagesGlyph = 0xF302;

// Puts the key under the page's own prefix: "anh" is looked up as "admin.app.room_content.anh".
QString contentText(const char *key, const char *fallback, const TParams &params = {})
{
    return t(u"admin.app.room_content."_s + QString::fromLatin1(key), QString::fromUtf8(fallback),
             params);
}

// Returns the scroll area and hands its inner layout back through `layout`, which must not be
// null. The constructor points it at a member, so that _render() can fill the tab later.
QWidget *contentScroll(QVBoxLayout **layout)
{
    auto *inner = new QWidget;
    *layout = new QVBoxLayout(inner);
    (*layout)->setContentsMargins(16, 16, 16, 16);
    (*layout)->setSpacing(12);
    auto *scroll = new QScrollArea;
    // Lets the content follow the width of the viewport, so the flow layouts inside can wrap their
    // rows.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(inner);
    return scroll;
}

// Null is accepted because the first render has no old body. Removing the parent takes the widget
// out of its layout at once, while the deletion waits for the event loop, so a handler of a button
// inside it can still finish.
void contentDiscard(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

} // namespace

// An empty `pick` falls back to pickLocalFile, so _uploadImage() can call `_pick` without a check.
RoomTypeContentPage::RoomTypeContentPage(PmsRepository &repo, ModuleContext ctx, qint64 roomTypeId,
                                         QString name, PickFileFunction pick, QWidget *parent)
    : QWidget(parent), _repo(repo), _ctx(std::move(ctx)), _roomTypeId(roomTypeId),
      _name(std::move(name)), _pick(pick ? std::move(pick) : PickFileFunction(pickLocalFile)),
      _actions(new ActionRunner(this, [this] { return _load(); }))
{
    setObjectName(u"roomTypeContentPage"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    const QString title =
        contentText("noi_dung_phong", "Nội dung: {name}", {{u"name"_s, toJson(_name)}});
    column->addWidget(new FormHeader(title, [this] { closePage(this); }));
    // The tabs stay across answers (the one open stays open); each answer fills them anew.
    _tabs = new QTabWidget;
    _tabs->setObjectName(u"roomContentTabs"_s);
    _tabs->addTab(contentScroll(&_imagesLayout), contentText("anh", "Ảnh"));
    _tabs->addTab(contentScroll(&_amenitiesLayout), contentText("tien_nghi", "Tiện nghi"));
    _frame = new AnswerFrame(
        [this] {
            return answerShown(
                _repo.roomTypeContent(_roomTypeId), [this](const json::object &data) {
                    // Ticks the user changed and has not saved survive a reload after an image
                    // change.
                    if (!_ticksChanged) {
                        // A key that appears twice in the answer is kept once, the same rule
                        // _tick() follows when it adds one.
                        _selected.clear();
                        if (const auto *keys = member(data, "selected_amenities").if_array())
                            for (const json::value &k : *keys)
                                if (!_selected.contains(asStr(k)))
                                    _selected.append(asStr(k));
                    }
                    // Stored before _render(), because both tabs are built from `_data`.
                    _data = data;
                    return _render();
                });
        },
        {.errorView = [this](const QString &message) -> QWidget * {
             auto *slot = new QWidget;
             auto *around = new QVBoxLayout(slot);
             around->setContentsMargins(16, 16, 16, 16);
             // `_frame` is read when the callback runs, by which time the constructor has assigned
             // it.
             around->addWidget(errorCard(message, [this] { _frame->reload(); }));
             return slot;
         },
         .spinnerView = [] { return loadingSpinnerRow(40); },
         .body = _tabs});
    column->addWidget(_frame, 1);
    // The first load starts only after `_frame` is assigned and in the layout, since the error
    // view refers to it.
    _frame->reload();
}

RoomTypeContentPage::~RoomTypeContentPage()
{
    // Coroutines still waiting find their watch expired and stop before they use the page.
    _life.end();
}

bool RoomTypeContentPage::_canManage() const
{
    return _ctx.can(u"pms.room_types.manage"_s);
}

void RoomTypeContentPage::_start(QCoro::Task<> task)
{
    // No caller awaits these tasks, so an error that escapes one is shown as a notice. The
    // lifetime goes along because the error handler uses `this`.
    runDetached(
        std::move(task), [this](const QString &m) { showSnack(this, m, {.error = true}); }, &_life);
}

// Gives an empty list before the first answer and skips entries that are not objects.
QList<json::object> RoomTypeContentPage::_images() const
{
    QList<json::object> out;
    if (_data)
        if (const auto *list = member(*_data, "images").if_array())
            for (const json::value &v : *list)
                if (const auto *o = v.if_object())
                    out.append(*o);
    return out;
}

QCoro::Task<> RoomTypeContentPage::_load()
{
    return _frame->load();
}

bool RoomTypeContentPage::saving() const
{
    return _actions->busy();
}

// Runs one write and, if asked, reloads afterwards. An exception from the write passes to the
// caller before the reload, so true means the write went through. It is returned even when the
// page has closed meanwhile, so a caller that goes on to use the page checks the lifetime itself.
QCoro::Task<bool> RoomTypeContentPage::_run(Write action, bool reload)
{
    auto alive = _life.watch();
    // `action` is a by-value parameter and lives in this coroutine's frame, so what it captured
    // lasts through the wait.
    QCoro::Task<json::value> task = action();
    co_await std::move(task);
    if (!alive.expired() && reload)
        co_await _load();
    co_return true;
}

QCoro::Task<> RoomTypeContentPage::_afterDialog(EngineDialog *dialog)
{
    auto alive = _life.watch();
    const DialogEnd end = co_await openSavingDialog(dialog);
    // The lifetime is checked first because _load() needs the page. A dialog that ended without a
    // change on the server, such as a cancelled one, costs no reload.
    if (alive.expired() || !end.changedServer())
        co_return;
    co_await _load();
}

QWidget *RoomTypeContentPage::_render()
{
    contentDiscard(_imagesBody);
    contentDiscard(_amenitiesBody);
    // The old save button belongs to the body just discarded. _amenitiesTab() sets the pointer
    // again only for a user who may manage.
    _saveButton.clear();
    _imagesBody = _imagesTab();
    _imagesLayout->addWidget(_imagesBody);
    _amenitiesBody = _amenitiesTab();
    _amenitiesLayout->addWidget(_amenitiesBody);
    return _tabs;
}

QWidget *RoomTypeContentPage::_imagesTab()
{
    auto *body = new QWidget;
    body->setObjectName(u"contentImages"_s);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Without the permission the add buttons and the buttons on the cards are not built at all,
    // whereas the amenity boxes stay visible but disabled.
    if (_canManage()) {
        auto *buttons = new QWidget;
        auto *flow = new FlowLayout(8, 8, buttons);
        flow->setContentsMargins(0, 0, 0, 0);
        auto add = [flow](WebButton *b, const QString &name) {
            b->setObjectName(name);
            b->setAccessibleName(b->label());
            flow->addWidget(b);
        };
        // The three add buttons start detached tasks and do not pass through `_actions`, which is
        // what saving() asks.
        add(new WebButton(contentText("tai_anh_len", "Tải ảnh lên"),
                          [this] { _start(_uploadImage()); },
                          {.icon = Glyph::upload, .color = AppColor::success}),
            u"contentUpload"_s);
        add(new WebButton(contentText("them_anh_url", "Thêm ảnh bằng URL"),
                          [this] { _start(_addByUrl()); },
                          {.icon = kContentLinkGlyph, .color = AppColor::primary}),
            u"contentAddUrl"_s);
        add(new WebButton(contentText("chon_tu_thu_vien", "Chọn từ thư viện"),
                          [this] { _start(_pickFromGallery()); },
                          {.icon = kContentImagesGlyph, .color = kContentTeal}),
            u"contentFromGallery"_s);
        column->addWidget(buttons);
    }
    const QList<json::object> images = _images();
    if (images.isEmpty()) {
        auto *empty = new QLabel(contentText("chua_co_anh", "Chưa có ảnh nào."));
        empty->setObjectName(u"contentNoImages"_s);
        empty->setAlignment(Qt::AlignCenter);
        empty->setStyleSheet(colorSheet(AppColor::secondary));
        column->addWidget(empty);
    } else {
        auto *cards = new QWidget;
        auto *flow = new FlowLayout(12, 12, cards);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const json::object &image : images)
            flow->addWidget(_imageCard(image));
        column->addWidget(cards);
    }
    column->addStretch(1);
    return body;
}

QWidget *RoomTypeContentPage::_imageCard(const json::object &image)
{
    // An image without a readable id gets 0, in its object name here as in the requests.
    const qint64 id = asInt(member(image, "id")).value_or(0);
    auto *card = new QFrame;
    card->setObjectName(u"contentImage_"_s + QString::number(id));
    // One height for every card, so the rows line up whatever each card holds.
    card->setFixedSize(kContentImageWidth, kContentImageHeight + 96);
    // The selector names this one card, so the border does not spread to the labels inside, which
    // are frames too. The object name must therefore be set before this line.
    card->setStyleSheet(u"QFrame#%1 { background: white; border: 1px solid %2; "
                        "border-radius: 4px; }"_s.arg(card->objectName(), AppColor::border.name()));
    auto *column = new QVBoxLayout(card);
    // The one-pixel margin keeps the picture from covering the card's border.
    column->setContentsMargins(1, 1, 1, 6);
    column->setSpacing(4);
    const QString full = fieldText(image, "full_url");
    auto *picture = new RemoteImage(full.isEmpty() ? fieldText(image, "image_url") : full,
                                    RemoteImage::Fit::Cover);
    picture->setObjectName(u"contentPicture"_s);
    picture->setFixedHeight(kContentImageHeight);
    column->addWidget(picture);
    const QString captionText = fieldText(image, "caption");
    auto *caption = new ElidedLabel(captionText.isEmpty() ? u"-"_s : captionText);
    caption->setObjectName(u"contentCaption"_s);
    caption->setStyleSheet(u"border: none; padding: 0 6px;"_s);
    column->addWidget(caption);
    const bool primary = asFlag(member(image, "is_primary"));
    if (primary) {
        auto *badge = new WebBadge(contentText("anh_chinh", "Ảnh chính"), AppColor::success);
        badge->setObjectName(u"contentPrimaryBadge"_s);
        auto *line = new QHBoxLayout;
        line->setContentsMargins(6, 0, 6, 0);
        line->addWidget(badge);
        line->addStretch(1);
        column->addLayout(line);
    }
    // Takes up the height left in the fixed-size card, so the buttons sit at the bottom whether or
    // not there is a badge.
    column->addStretch(1);
    if (_canManage()) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(6, 0, 6, 0);
        if (!primary) {
            auto *main = new QPushButton(contentText("dat_anh_chinh", "Đặt ảnh chính"));
            main->setObjectName(u"contentMakeMain"_s);
            main->setFlat(true);
            main->setCursor(Qt::PointingHandCursor);
            main->setStyleSheet(u"QPushButton { color: %1; border: none; font-size: 12px; }"_s.arg(
                AppColor::primary.name()));
            // The image is copied into both lambdas, because `image` refers to an entry of a list
            // local to _imagesTab() that is gone by the time of a click.
            connect(main, &QPushButton::clicked, this,
                    [this, image] { _actions->run([this, image] { return _makeMain(image); }); });
            // Each render makes new buttons, so each one has to be handed to the runner again.
            _actions->hold(main);
            row->addWidget(main);
        }
        row->addStretch(1);
        const QString tip = contentText("xoa_anh", "Xoá ảnh");
        auto *remove = new WebButton(
            QString(),
            [this, image] { _actions->run([this, image] { return _deleteImage(image); }); },
            {.icon = Glyph::trash, .color = AppColor::danger});
        _actions->hold(remove);
        remove->setObjectName(u"contentDelete"_s);
        // The button shows only an icon, so the tooltip and the accessible name carry its text.
        remove->setToolTip(tip);
        remove->setAccessibleName(tip);
        row->addWidget(remove);
        column->addLayout(row);
    }
    return card;
}

QWidget *RoomTypeContentPage::_amenitiesTab()
{
    auto *body = new QWidget;
    body->setObjectName(u"contentAmenities"_s);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const bool manage = _canManage();
    // `_data` is dereferenced without a check: _render() calls this only after an answer has been
    // stored.
    if (const auto *catalog = member(*_data, "catalog").if_object())
        for (const auto &group : *catalog) {
            // A group that is not an object is treated as an empty one and still gives a card,
            // without title or boxes.
            const json::object g =
                group.value().is_object() ? group.value().as_object() : json::object{};
            QString title = fieldText(g, "label_vi");
            if (title.isEmpty())
                title = fieldText(g, "label");
            auto *inner = new QWidget;
            auto *flow = new FlowLayout(8, 6, inner);
            flow->setContentsMargins(0, 0, 0, 0);
            if (const auto *items = member(g, "items").if_object())
                for (const auto &item : *items) {
                    const QString key = toQString(item.key());
                    const json::object o =
                        item.value().is_object() ? item.value().as_object() : json::object{};
                    // An item without a Vietnamese name shows its key, so it can still be told
                    // from the others.
                    QString label = fieldText(o, "name_vi");
                    if (label.isEmpty())
                        label = key;
                    auto *box = new QCheckBox(label);
                    box->setObjectName(u"amenity_"_s + key);
                    box->setFixedWidth(kContentAmenityWidth);
                    // The tick comes from `_selected`, not from `_data`, which is how unsaved
                    // ticks reappear after a reload.
                    box->setChecked(_selected.contains(key));
                    box->setEnabled(manage);
                    // `clicked` is not emitted by setChecked(), unlike `toggled`, so the calls
                    // here and in _tick() do not lead back into _tick().
                    connect(box, &QCheckBox::clicked, this,
                            [this, key](bool on) { _tick(key, on); });
                    flow->addWidget(box);
                }
            auto *card = new WebCard(inner, {.title = title});
            card->setObjectName(u"amenityGroup_"_s + toQString(group.key()));
            column->addWidget(card);
        }
    if (manage) {
        auto *save = new WebButton(contentText("luu_tien_nghi", "Lưu tiện nghi"),
                                   [this] { _actions->run([this] { return _saveAmenities(); }); },
                                   {.icon = Glyph::floppyDisk, .color = AppColor::primary});
        save->setObjectName(u"contentSaveAmenities"_s);
        save->setAccessibleName(save->label());
        _actions->hold(save);
        _saveButton = save;
        auto *line = new QHBoxLayout;
        line->addWidget(save);
        line->addStretch(1);
        column->addLayout(line);
    }
    column->addStretch(1);
    return body;
}

void RoomTypeContentPage::_tick(const QString &key, bool on)
{
    if (on && !_selected.contains(key))
        _selected.append(key);
    else if (!on)
        _selected.removeAll(key);
    // Any click sets the mark, even one that restores the saved state. While it is set, an answer
    // leaves `_selected` as it is.
    _ticksChanged = true;
    // A key listed in several groups shows the same tick everywhere.
    if (_amenitiesBody)
        for (QCheckBox *box : _amenitiesBody->findChildren<QCheckBox *>(u"amenity_"_s + key))
            box->setChecked(on);
}

// The image is taken by value, since a reference parameter could dangle once the coroutine waits.
QCoro::Task<> RoomTypeContentPage::_makeMain(json::object image)
{
    const qint64 id = asInt(member(image, "id")).value_or(0);
    const Write write = [this, id] { return _repo.setRoomTypeImagePrimary(id); };
    co_await _run(write);
}

QCoro::Task<> RoomTypeContentPage::_deleteImage(json::object image)
{
    auto alive = _life.watch();
    const QString title = contentText("xoa_anh", "Xoá ảnh");
    const QString question = contentText("xoa_anh_nay", "Xoá ảnh này?");
    const bool yes = co_await confirmDialog(this, title, question);
    // The page may close while the question is open; that ends the task without a request, just as
    // a "no" does.
    if (!yes || alive.expired())
        co_return;
    const qint64 id = asInt(member(image, "id")).value_or(0);
    const Write write = [this, id] { return _repo.deleteRoomTypeImage(id); };
    co_await _run(write);
}

QCoro::Task<> RoomTypeContentPage::_saveAmenities()
{
    auto alive = _life.watch();
    // A snapshot of what is sent, because the user can go on ticking while the request runs.
    const QStringList keys = _selected;
    const qint64 id = _roomTypeId;
    const Write write = [this, id, keys] { return _repo.saveRoomTypeAmenities(id, keys); };
    // No reload is asked for, since the boxes already show the ticks that were sent.
    const bool saved = co_await _run(write, false);
    if (alive.expired())
        co_return;
    if (saved) {
        // If "a, b" was sent and "c" was ticked meanwhile, the lists differ, the mark stays and a
        // later reload keeps "c". Order counts too: a key unticked and ticked again during the
        // wait moves to the end and can make the lists differ.
        if (_selected == keys)
            _ticksChanged = false;
        showSnack(this, contentText("da_luu_tien_nghi", "Đã lưu tiện nghi."));
    }
}
