/*
 * Shows the tour picture library as one list whose rows are drawn as a grid, and lets users with
 * the manage permission upload and delete pictures. The list loads through the repository and has
 * _gridOf turn the rows into a new grid or an empty line. An upload runs through _uploads from the
 * pick to the closing reload, while a deletion goes through the list's own row deletion. What an
 * upload achieved is kept in _notice, which _render draws above the list.
 */
#include "modules/tour/media/media_page.h"

#include "core/base/api_failures.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/list_frame.h"
#include "core/kit/kit_label.h"
#include "core/kit/server_image.h"
#include "core/kit/ui_kit.h"
#include "modules/tour/media/media_grid.h"
#include "modules/tour/tour_repository.h"
#include "modules/tour/tour_ui.h"

#include <QBoxLayout>
#include <QLabel>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

QString mediaText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.tour_media."_s + key, fallback, params);
}

} // namespace

// Without a loader of its own the page uses the shared one. The runner's reload reads _list only
// when it is called, so the runner can be built before the list exists.
MediaPage::MediaPage(ModuleContext ctx, QString key, TourRepository &repo, PickFilesFunction pick,
                     ServerImageLoader *images, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo),
      _pickFiles(std::move(pick)), _images(images ? images : &ServerImageLoader::shared()),
      _uploads(new ActionRunner(this, [this] { return _list->load(); }))
{
    setObjectName(u"mediaPage"_s);
    QVBoxLayout *column = tourPageColumn(this);
    column->setSpacing(16);
    column->addWidget(new PageHeader(mediaText(u"title"_s, u"Thư viện ảnh"_s)));
    // Without the permission _uploadButton stays null, and the grid gets no delete badges either.
    if (_canManage()) {
        _uploadButton = new WebButton(mediaText(u"tai_len"_s, u"Tải ảnh lên"_s),
                                      [this] { _uploads->run([this] { return _upload(); }); },
                                      {.icon = Glyph::upload});
        _uploads->hold(_uploadButton);
        _uploadButton->setObjectName(u"mediaUpload"_s);
        _uploadButton->setAccessibleName(_uploadButton->label());
        column->addWidget(_uploadButton, 0, Qt::AlignLeft);
    }
    auto *messages = new QWidget;
    // The notice has a layout of its own above the list, so _render can swap it without disturbing
    // the order of the page column.
    _messages = new QVBoxLayout(messages);
    _messages->setContentsMargins(0, 0, 0, 0);
    column->addWidget(messages);

    // The qint64 argument is ignored, because mediaItems takes no page: one request brings the
    // rows and wholeList presents them as a complete list.
    _list = new ListFrame(
        [this](qint64) {
            return readAs<QList<json::object>>(_repo->mediaItems(), [](QList<json::object> items) {
                return wholeList(std::move(items));
            });
        },
        [this](const ListPage &shown) { return _gridOf(shown.rows); },
        {.card = WebCardOptions{.title = mediaText(u"danh_sach"_s, u"Ảnh trong thư viện"_s)}});
    _list->card()->setObjectName(u"mediaCard"_s);
    column->addWidget(_list);
    column->addStretch(1);
    _render();
    _list->reload();
}

MediaPage::~MediaPage()
{
    // A coroutine that resumes after this finds its watch expired and leaves without touching the
    // page.
    _life.end();
}

MediaGrid *MediaPage::grid() const
{
    return _grid;
}

bool MediaPage::_canManage() const
{
    return _ctx.can(u"tour.media.manage"_s);
}

// The failure part carries its own leading space and brackets, so it vanishes without a trace at
// zero: 2 uploaded and 0 failed reads "Đã tải lên 2 ảnh." in the fallback text.
QString MediaPage::_uploadedText(int uploaded, int failed)
{
    const QString failures =
        failed == 0 ? QString() : u" ("_s + QString::number(failed) + u" lỗi)"_s;
    return mediaText(u"uploaded"_s, u"Đã tải lên {uploaded} ảnh{failed}."_s,
                     {{u"uploaded"_s, uploaded}, {u"failed"_s, toJson(failures)}});
}

QWidget *MediaPage::_gridOf(const QList<json::object> &items)
{
    if (items.isEmpty()) {
        _grid = nullptr;
        return plainTextLabel(mediaText(u"trong"_s, u"Chưa có ảnh nào."_s), AppColor::secondary,
                              {.name = u"mediaEmpty"_s, .wrap = true});
    }
    _grid = new MediaGrid(*_images);
    _grid->setDeletable(_canManage());
    _grid->setItems(items);
    // The handler keeps its own copy of the rows this grid was built from, so an index means the
    // same picture the grid shows.
    connect(_grid, &MediaGrid::deleteRequested, this, [this, items](int index) {
        if (index >= 0 && index < items.size())
            _delete(items.at(index));
    });
    return _grid;
}

bool MediaPage::uploading() const
{
    return _uploads->busy();
}

QCoro::Task<> MediaPage::_upload()
{
    // Taken before the first await; after each pick or request it is checked before any member is
    // used again.
    const std::weak_ptr<void> alive = _life.watch();
    PickOptions options;
    options.extensions = QStringList{u"jpg"_s, u"jpeg"_s, u"png"_s, u"webp"_s, u"gif"_s};
    options.multiple = true;
    const QList<PickedFile> files = co_await _pickFiles(options);
    if (alive.expired() || files.isEmpty())
        co_return;
    int uploaded = 0;
    int failed = 0;
    for (const PickedFile &file : files) {
        const QString name = file.name;
        const QByteArray bytes = file.bytes;
        // The exception is stored rather than handled in the catch, so the lifetime check below
        // covers success and failure alike.
        std::exception_ptr failure;
        try {
            const json::object answer = co_await _repo->uploadMedia(name, bytes);
            Q_UNUSED(answer);
            ++uploaded;
        } catch (...) {
            failure = std::current_exception();
        }
        if (alive.expired())
            co_return;
        if (!failure)
            continue;
        // A picture that may have been stored is no failure to try again: the runner says so
        // and loads the library again; the pictures after it stay unsent.
        if (writeOutcome(failure).maybeDoneAnyway()) {
            // The rethrow skips the summary after the loop, so pictures already stored are
            // reported here. With five files, two stored, one refused and the fourth uncertain,
            // the notice counts 2 and 1, and the fifth is not sent.
            if (uploaded > 0) {
                _notice = _uploadedText(uploaded, failed);
                _render();
            }
            std::rethrow_exception(failure);
        }
        // A certain failure is only counted and the next file is still tried, so three refused
        // files end as 0 uploaded and 3 failed.
        ++failed;
    }
    _notice = _uploadedText(uploaded, failed);
    _render();
    co_await _list->load();
}

void MediaPage::_delete(const json::object &item)
{
    const TParams params{{u"name"_s, toJson(asStr(member(item, "name")))}};
    _list->deleteRow(
        {.question = mediaText(u"xoa_noi_dung"_s, u"Xóa ảnh \"{name}\"?"_s, params),
         .id = rowId(item),
         .remove = [this](qint64 id) -> QCoro::Task<> { co_await _repo->deleteMedia(id); }});
}

// Replaces the previous notice widget with a new one; with an empty notice the new one is hidden
// and takes no room in its layout.
void MediaPage::_render()
{
    dropTourWidgets({&_messagesShown});
    _messagesShown = new QWidget;
    auto *column = new QVBoxLayout(_messagesShown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (!_notice.isEmpty()) {
        auto *card = new WebCard(
            plainTextLabel(_notice, AppColor::success, {.name = u"mediaNotice"_s, .wrap = true}),
            {.accent = AppColor::success});
        card->setObjectName(u"mediaNoticeCard"_s);
        column->addWidget(card);
    }
    _messages->addWidget(_messagesShown);
    _messagesShown->setVisible(!_notice.isEmpty());
}
