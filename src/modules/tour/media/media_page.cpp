#include "modules/tour/media/media_page.h"

#include "core/api_client.h"
#include "core/error_card.h"
#include "core/i18n.h"
#include "core/json_utils.h"
#include "core/loading_spinner.h"
#include "core/notices.h"
#include "core/question_dialog.h"
#include "core/server_image.h"
#include "core/ui_kit.h"
#include "modules/tour/media/media_grid.h"
#include "modules/tour/tour_repository.h"
#include "modules/tour/tour_ui.h"

#include <QBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

QString mediaText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.tour_media."_s + key, fallback, params);
}

QLabel *mediaLabel(const QString &text, const QColor &color, const QString &name)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

MediaPage::MediaPage(ModuleContext ctx, QString key, TourRepository &repo, PickFilesFunction pick,
                     ServerImageLoader *images, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _pickFiles(std::move(pick))
{
    setObjectName(u"mediaPage"_s);
    QVBoxLayout *column = tourPageColumn(this);
    column->setSpacing(16);
    column->addWidget(new PageHeader(mediaText(u"title"_s, u"Thư viện ảnh"_s)));
    if (_canManage()) {
        _uploadButton = new WebButton(mediaText(u"tai_len"_s, u"Tải ảnh lên"_s),
                                      [this] { _start(_upload()); }, {.icon = Glyph::upload});
        _uploadButton->setObjectName(u"mediaUpload"_s);
        _uploadButton->setAccessibleName(_uploadButton->label());
        column->addWidget(_uploadButton, 0, Qt::AlignLeft);
    }
    auto *messages = new QWidget;
    _messages = new QVBoxLayout(messages);
    _messages->setContentsMargins(0, 0, 0, 0);
    column->addWidget(messages);

    auto *body = new QWidget;
    auto *inside = new QVBoxLayout(body);
    inside->setContentsMargins(0, 0, 0, 0);
    _spinner = centredLoadingBar();
    inside->addWidget(_spinner);
    _empty = mediaLabel(mediaText(u"trong"_s, u"Chưa có ảnh nào."_s), AppColor::secondary,
                        u"mediaEmpty"_s);
    inside->addWidget(_empty);
    _grid = new MediaGrid(images ? *images : ServerImageLoader::shared());
    _grid->setDeletable(_canManage());
    connect(_grid, &MediaGrid::deleteRequested, this, [this](int index) {
        if (index >= 0 && index < _items.size())
            _start(_delete(_items.at(index)));
    });
    inside->addWidget(_grid);
    auto *card = new WebCard(body, {.title = mediaText(u"danh_sach"_s, u"Ảnh trong thư viện"_s)});
    card->setObjectName(u"mediaCard"_s);
    column->addWidget(card);
    column->addStretch(1);
    _render();
    _start(_load());
}

MediaPage::~MediaPage()
{
    _life.end();
}

bool MediaPage::_canManage() const
{
    return _ctx.can(u"tour.media.manage"_s);
}

void MediaPage::_start(QCoro::Task<> task)
{
    runDetached(
        std::move(task), [this](const QString &m) { showSnack(this, m, {.error = true}); }, &_life);
}

QString MediaPage::_uploadedText(int uploaded, int failed)
{
    const QString failures =
        failed == 0 ? QString() : u" ("_s + QString::number(failed) + u" lỗi)"_s;
    return mediaText(u"uploaded"_s, u"Đã tải lên {uploaded} ảnh{failed}."_s,
                     {{u"uploaded"_s, uploaded}, {u"failed"_s, toJson(failures)}});
}

QCoro::Task<> MediaPage::_load()
{
    const std::weak_ptr<void> alive = _life.watch();
    QList<json::object> items;
    try {
        items = co_await _repo->mediaItems();
    } catch (const ApiException &e) {
        if (alive.expired())
            co_return;
        _error = e.message();
        _loading = false;
        _render();
        co_return;
    }
    if (alive.expired())
        co_return;
    _items = std::move(items);
    _loading = false;
    _grid->setItems(_items);
    _render();
}

QCoro::Task<> MediaPage::_upload()
{
    if (_uploading)
        co_return;
    const std::weak_ptr<void> alive = _life.watch();
    PickOptions options;
    options.extensions = QStringList{u"jpg"_s, u"jpeg"_s, u"png"_s, u"webp"_s, u"gif"_s};
    options.multiple = true;
    const QList<PickedFile> files = co_await _pickFiles(options);
    if (alive.expired() || files.isEmpty())
        co_return;
    const BusyScope busy(alive, [this](bool on) {
        _uploading = on;
        _render();
    });
    int uploaded = 0;
    int failed = 0;
    for (const PickedFile &file : files) {
        const QString name = file.name;
        const QByteArray bytes = file.bytes;
        try {
            const json::object answer = co_await _repo->uploadMedia(name, bytes);
            Q_UNUSED(answer);
            ++uploaded;
        } catch (const ApiException &) {
            ++failed;
        }
        if (alive.expired())
            co_return;
    }
    _notice = _uploadedText(uploaded, failed);
    _render();
    co_await _load();
}

QCoro::Task<> MediaPage::_delete(json::object item)
{
    if (_deleting)
        co_return;
    const std::weak_ptr<void> alive = _life.watch();
    const QString name = asStr(member(item, "name"));
    const QString title = t(u"admin.app.common.xac_nhan_xoa"_s, u"Xác nhận xóa"_s);
    const TParams params{{u"name"_s, toJson(name)}};
    const QString message = mediaText(u"xoa_noi_dung"_s, u"Xóa ảnh \"{name}\"?"_s, params);
    const QString yes = t(u"admin.app.common.xoa"_s, u"Xóa"_s);
    const QString no = t(u"admin.app.common.huy"_s, u"Hủy"_s);
    _deleting = true;
    const bool confirmed = co_await askYesNo(this, title, message, yes, no);
    if (alive.expired())
        co_return;
    _deleting = false;
    if (!confirmed)
        co_return;
    const qint64 id = asInt(member(item, "id")).value_or(0);
    const BusyScope busy(alive, [this](bool on) { _deleting = on; });
    try {
        const json::object answer = co_await _repo->deleteMedia(id);
        Q_UNUSED(answer);
    } catch (const ApiException &e) {
        if (alive.expired())
            co_return;
        _error = e.message();
        _render();
        co_return;
    }
    if (alive.expired())
        co_return;
    co_await _load();
}

void MediaPage::_render()
{
    dropTourWidgets({&_messagesShown});
    _messagesShown = new QWidget;
    auto *column = new QVBoxLayout(_messagesShown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (!_error.isEmpty())
        column->addWidget(errorCard(_error));
    if (!_notice.isEmpty()) {
        auto *card = new WebCard(mediaLabel(_notice, AppColor::success, u"mediaNotice"_s),
                                 {.accent = AppColor::success});
        card->setObjectName(u"mediaNoticeCard"_s);
        column->addWidget(card);
    }
    _messages->addWidget(_messagesShown);
    _messagesShown->setVisible(!_error.isEmpty() || !_notice.isEmpty());
    if (_uploadButton)
        _uploadButton->setEnabled(!_uploading);
    _spinner->setVisible(_loading);
    _empty->setVisible(!_loading && _items.isEmpty());
    _grid->setVisible(!_loading && !_items.isEmpty());
}
