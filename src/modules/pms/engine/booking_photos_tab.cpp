/*
 * Shows the photo gallery as selectable cards and holds what the whole tab runs on: loading, the
 * busy state and the messages. An answer passes through _frame, whose callback stores it in _data,
 * drops vanished ids from _selected and builds the page with _view; _photos, _rooms and _tags then
 * read from _data. A tick on a card goes to _toggleSelected, which updates _selected and then the
 * cards and gallery buttons in place, without a load. Writes set _busy while they run and load
 * again at the end, and the coroutines here test a watch from _life before they touch the tab
 * after a wait.
 */
#include "modules/pms/engine/booking_photos_tab.h"

#include "core/base/api_client.h"
#include "core/base/api_failures.h"
#include "core/desktop/file_pick.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/answer_frame.h"
#include "core/frames/dialog_end.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/empty_layout.h"
#include "core/kit/error_card.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "core/kit/remote_image.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "modules/pms/engine/booking_photos_parts.h"
#include "modules/pms/pms_repository.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QSet>
#include <QVBoxLayout>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The card is laid out by fixed numbers, so these three change together with paintEvent: the
// picture covers y 2 to 111, the caption 118 to 135 and the counts 139 to 154, which leaves 5
// pixels below in a height of 160.
constexpr int kPhotoCardWidth = 170;
constexpr int kPhotoCardImageHeight = 110;
constexpr int kPhotoCardHeight = 160;
constexpr QColor kPhotoSelectedBorder = AppColor::primary;
constexpr QColor kPhotoBorder = AppColor::border;
constexpr QColor kPhotoGrey = AppColor::secondary;

// Pairs the photo's JSON key, tested with asFlag, with the colour of the chip shown when it is
// set.
struct PhotoFlagLabel {
    const char *flag;
    QColor color;
};

QLabel *photoFlagChip(const QString &text, const QColor &color)
{
    // Made without a parent: the layout it is added to gives it one. Plain text keeps Qt from
    // reading markup in a translated label.
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(u"QLabel { background: %1; color: white; font-size: 10.5px; "
                         "padding: 1px 5px; border-radius: 3px; }"_s.arg(color.name()));
    return label;
}

} // namespace

// One photo of the gallery: its picture with the selection box and flag labels over it, the
// caption and the counts painted below, the border showing the selection.
class PhotoCard : public QWidget {
public:
    // `open` may be empty, and then neither mouse nor keys do anything on the card. `select` is
    // used only when canManage adds the tick box.
    PhotoCard(const json::object &photo, bool canManage, std::function<void()> open,
              std::function<void(bool)> select)
        : _caption(photoCaption(photo, u"—"_s)),
          _counts(photoText("the_phong", "{tags} thẻ · {rooms} phòng",
                            {{u"tags"_s, photoCount(photo, "tags")},
                             {u"rooms"_s, photoCount(photo, "room_type_ids")}})),
          _open(std::move(open))
    {
        setFixedSize(kPhotoCardWidth, kPhotoCardHeight);
        setAccessibleName(_caption);
        if (canManage) {
            // Without the right to manage, the card takes no keyboard focus, so neither the focus
            // ring nor keyPressEvent comes into play.
            setFocusPolicy(Qt::StrongFocus);
            setCursor(Qt::PointingHandCursor);
        }
        _image = new RemoteImage(fieldText(photo, "full_url"), RemoteImage::Fit::Cover, 0, this);
        _image->setObjectName(u"photoImage"_s);
        _image->setGeometry(2, 2, kPhotoCardWidth - 4, kPhotoCardImageHeight);
        // The layout sits on the picture, not on the card, so the box and the chips are children
        // of the image and are drawn over it.
        auto *overlay = new QVBoxLayout(_image);
        overlay->setContentsMargins(4, 4, 4, 4);
        if (canManage) {
            _box = new QCheckBox(_image);
            _box->setObjectName(u"photoSelect"_s);
            _box->setAccessibleName(photoText("chon_anh", "Chọn ảnh") + u": "_s + _caption);
            _box->setFixedSize(28, 28);
            _box->setStyleSheet(u"QCheckBox { background: rgba(255,255,255,0.85); "
                                "border-radius: 4px; padding-left: 6px; }"_s);
            // clicked fires for the user's own click and not for setChecked, so a selection set by
            // the tab does not come back here as a new request.
            QObject::connect(_box, &QCheckBox::clicked, _box,
                             [select = std::move(select)](bool on) { select(on); });
            overlay->addWidget(_box, 0, Qt::AlignLeft | Qt::AlignTop);
        }
        // The stretch pushes the chips to the bottom edge of the picture, also when there is no
        // box above them.
        overlay->addStretch(1);
        auto *flags = new QHBoxLayout;
        flags->setSpacing(3);
        // A photo can carry several flags at once; the chips then stand side by side in this
        // order.
        const PhotoFlagLabel labels[] = {{"is_logo", AppColor::info},
                                         {"is_cover", AppColor::warning},
                                         {"is_preferred", AppColor::success}};
        for (const PhotoFlagLabel &l : labels) {
            if (!asFlag(member(photo, l.flag)))
                continue;
            const QString text = std::string_view(l.flag) == "is_logo"    ? u"Logo"_s
                                 : std::string_view(l.flag) == "is_cover" ? photoText("bia", "Bìa")
                                                                          : u"★"_s;
            auto *chip = photoFlagChip(text, l.color);
            chip->setObjectName(u"photoFlag"_s);
            flags->addWidget(chip);
        }
        flags->addStretch(1);
        overlay->addLayout(flags);
    }

    QCheckBox *box() const { return _box; }
    const QString &caption() const { return _caption; }
    const QString &counts() const { return _counts; }
    bool isSelected() const { return _selected; }

    // Changes only what is shown; the tab's _selected stays the source, and _photoCard and
    // _refreshSelection pass its state in here.
    void setSelected(bool on)
    {
        _selected = on;
        if (_box) {
            // Keeps the box's toggled signal from going out for a change that did not come from
            // the user.
            const QSignalBlocker block(_box);
            _box->setChecked(on);
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so the rectangle is pulled in by half its width to keep
        // the whole stroke inside the widget: 1 pixel for the selected border of 2, half a pixel
        // for the plain one.
        const qreal w = _selected ? 2 : 1;
        p.setPen(QPen(_selected ? kPhotoSelectedBorder : kPhotoBorder, w));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), 4, 4);
        const QRect text(8, kPhotoCardImageHeight + 8, width() - 16, 18);
        p.setPen(AppColor::text);
        p.setFont(kitFont(13));
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(_caption, Qt::ElideRight, text.width()));
        p.setPen(kPhotoGrey);
        p.setFont(kitFont(11));
        // QRect::bottom() is the last row inside, not the one after it: the caption has top 118
        // and height 18, so bottom() is 135 and the counts start at 139.
        const QRect small(8, text.bottom() + 4, width() - 16, 16);
        p.drawText(small, Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(_counts, Qt::ElideRight, small.width()));
        if (hasFocus()) {
            p.setPen(QPen(AppColor::primary, 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 3, 3);
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release outside the card cancels the press, as on an ordinary button.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            _open)
            _open();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // The same keys that press a button open the card; other keys go on to the base class.
        if (_open && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                      event->key() == Qt::Key_Space)) {
            _open();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    // The dashed ring is painted from hasFocus(), so both focus events must ask for a repaint.
    void focusInEvent(QFocusEvent *event) override
    {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }

private:
    QString _caption;
    QString _counts;
    std::function<void()> _open;
    RemoteImage *_image = nullptr;
    QCheckBox *_box = nullptr;
    bool _selected = false;
};

BookingPhotosTab::BookingPhotosTab(PmsRepository &repo, bool canManage, QWidget *parent)
    : QWidget(parent), _repo(&repo), _canManage(canManage)
{
    // _refreshBusy uses _actions and _progress, and drawing a page calls it, so both must exist
    // before _frame->reload() below. The lambda itself reads _frame only when it is called.
    _actions = new ActionRunner(this, [this] { return _load(); });
    setObjectName(u"bookingPhotosTab"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _progress = new QProgressBar;
    _progress->setObjectName(u"uploadProgress"_s);
    // An empty range makes Qt show a moving bar with no percentage; the file count stands on the
    // upload button instead.
    _progress->setRange(0, 0);
    _progress->setTextVisible(false);
    _progress->setFixedHeight(3);
    _progress->hide();
    column->addWidget(_progress);
    // A load's answer is taken once, as it comes; the tab's own changes (the order being
    // arranged) draw it again.
    _frame = new AnswerFrame(
        [this] {
            // The flag is made anew with each answer callback and shared by its copies, so the
            // first drawing takes the data and later drawings leave _data and _selected as they
            // are.
            return answerShown(_repo->bookingPhotos(), [this, fresh = std::make_shared<bool>(true)](
                                                           const json::object &data) {
                if (std::exchange(*fresh, false)) {
                    QSet<qint64> ids;
                    for (const json::object &photo : photoList(member(data, "photos")))
                        ids.insert(photoId(photo));
                    // Must be set before _view, which reads the photos, rooms and tags from _data
                    // and not from the argument.
                    _data = data;
                    // Ids that the server no longer lists leave the selection and the rest keep
                    // their order: with 3, 7, 9 selected and 7 gone, 3 and 9 remain. Otherwise a
                    // bulk change could name a deleted photo.
                    _selected.removeIf([&ids](qint64 id) { return !ids.contains(id); });
                }
                return _view();
            });
        },
        {.spinnerView = [] { return loadingSpinnerRow(40); }});
    // _view builds its page without a parent, so findChildren cannot reach the new buttons until
    // the frame has taken the page in; the busy state is put on them here.
    connect(_frame, &AnswerFrame::settled, this, [this] { _refreshBusy(); });
    column->addWidget(_frame);
    _frame->reload();
}

BookingPhotosTab::~BookingPhotosTab()
{
    // Ended before the members are destroyed, so that a coroutine still waiting finds its watch
    // expired when it resumes.
    _life.end();
}

// For tasks that open a dialog, such as _edit and _bulkDialog, and so do not go through _actions.
// A failure that escapes the task becomes an error message on the tab.
void BookingPhotosTab::_start(QCoro::Task<> task)
{
    runDetached(
        std::move(task), [this](const QString &m) { showSnack(this, m, {.error = true}); }, &_life);
}

QList<json::object> BookingPhotosTab::_photos() const
{
    // Before the first answer there is no data, and the callers get an empty list.
    return _data ? photoList(member(*_data, "photos")) : QList<json::object>();
}

QList<json::object> BookingPhotosTab::_rooms() const
{
    return _data ? photoList(member(*_data, "room_types")) : QList<json::object>();
}

QList<json::object> BookingPhotosTab::_tags() const
{
    return _data ? photoList(member(*_data, "tags")) : QList<json::object>();
}

QCoro::Task<> BookingPhotosTab::_load()
{
    return _frame->load();
}

// Both ways out return true; a failed write leaves by its exception, past the success message and
// the reload. The parameters are taken by value so they live in the coroutine's frame: a lambda
// coroutine reads its captures from its closure, so `action` must last until the write ends.
QCoro::Task<bool> BookingPhotosTab::_run(QString busyKey, Write action, QString success)
{
    auto alive = _life.watch();
    // Which button reads busy; the runner says what a failure means.
    const BusyScope busy(alive, [this, busyKey](bool on) {
        _setBusy(on ? std::optional<QString>(busyKey) : std::nullopt);
    });
    QCoro::Task<json::value> task = action();
    co_await std::move(task);
    // A write that ends after the tab closed shows nothing; the tab's data went with it.
    if (alive.expired())
        co_return true;
    showSnack(this, success);
    co_await _load();
    co_return true;
}

QCoro::Task<> BookingPhotosTab::_afterDialog(DialogEnd end, QString success)
{
    // The two tests differ: a dialog can have changed the server without ending in success, and
    // then the tab reloads but shows no success message.
    if (!end.changedServer())
        co_return;
    if (end)
        showSnack(this, success);
    co_await _load();
}

void BookingPhotosTab::_setBusy(std::optional<QString> key)
{
    _busy = std::move(key);
    _refreshBusy();
}

// Puts the current _busy on the buttons that exist now, so it has to run again whenever buttons
// are rebuilt. With a key set, all buttons but the exempt ones turn busy, while only the one that
// started the work changes its caption.
void BookingPhotosTab::_refreshBusy()
{
    const bool busy = _busy.has_value();
    const bool uploading = busy && _busy->startsWith(u"upload"_s);
    _progress->setVisible(uploading);
    for (WebButton *b : findChildren<WebButton *>()) {
        if (b->property("photoStaysEnabled").toBool())
            continue;
        _actions->hold(b);
        QString shown;
        // The key has the form "upload 2/5"; mid(7) skips "upload " and leaves "2/5" for the
        // caption.
        if (uploading && b->objectName() == u"uploadPhotosButton")
            shown = photoText("dang_tai", "Đang tải {p}", {{u"p"_s, toJson(_busy->mid(7))}});
        else if (busy && b->property("photoBusyKey").toString() == *_busy)
            shown = u"…"_s;
        b->setBusy(busy, shown);
    }
}

void BookingPhotosTab::_render()
{
    // The redraw replaces the buttons, so the busy state is applied after it, not before.
    _frame->redraw();
    _refreshBusy();
}

QWidget *BookingPhotosTab::_view()
{
    // The old page's cards are forgotten first; _photoCard fills the map again while the gallery
    // is built.
    _cards.clear();
    auto *view = new QWidget;
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(_brandingCard());
    column->addWidget(_galleryCard());
    column->addWidget(_roomsCard());
    return view;
}

QWidget *BookingPhotosTab::_galleryCard()
{
    const QList<json::object> photos = _photos();
    QWidget *body = nullptr;
    // Tested before _sorting, so an empty gallery shows its message even while an order is being
    // arranged.
    if (photos.isEmpty()) {
        auto *empty =
            wrappedLabel(photoText("chua_co_anh", "Thư viện chưa có ảnh nào."), kPhotoGrey);
        empty->setObjectName(u"galleryEmpty"_s);
        body = empty;
    } else if (_sorting) {
        body = _sortList();
    } else {
        body = new QWidget;
        body->setObjectName(u"galleryFlow"_s);
        auto *flow = new FlowLayout(12, 12, body);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const json::object &photo : photos)
            flow->addWidget(_photoCard(photo));
    }
    QList<QWidget *> actions;
    if (_canManage) {
        auto *holder = new QWidget;
        holder->setObjectName(u"galleryActions"_s);
        auto *row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        // The holder starts empty and is kept so that _refreshGalleryActions can swap the buttons
        // without building the card anew. The pointer turns null when the page that owns it is
        // destroyed.
        _galleryActions = holder;
        actions << holder;
    }
    auto *card = new WebCard(body, {.title = photoText("thu_vien_anh", "Thư viện ảnh ({count})",
                                                       {{u"count"_s, qint64(photos.size())}}),
                                    .icon = PhotoGlyph::images,
                                    .actions = actions});
    card->setObjectName(u"galleryCard"_s);
    _refreshGalleryActions();
    return card;
}

// Rebuilds the button row from _sorting, _selected and the number of photos. Without the right to
// manage there is no holder, and this does nothing.
void BookingPhotosTab::_refreshGalleryActions()
{
    if (!_galleryActions)
        return;
    auto *row = static_cast<QHBoxLayout *>(_galleryActions->layout());
    emptyLayout(row);
    auto add = [row](WebButton *b, const QString &name, const QString &busyKey = {}) {
        b->setObjectName(name);
        b->setAccessibleName(b->label());
        if (!busyKey.isEmpty())
            b->setProperty("photoBusyKey", busyKey);
        // addWidget gives the button its parent; show() before that would open it as a window of
        // its own.
        row->addWidget(b);
        b->show();
        return b;
    };
    // While an order is being arranged only save and cancel are offered; the return keeps the
    // selection, arrange and upload buttons out.
    if (_sorting) {
        add(new WebButton(photoText("luu_thu_tu", "Lưu thứ tự"),
                          [this] {
                              // An order that may have been saved: the gallery shows the
                              // server's order, to be arranged again from there.
                              _actions->run([this] { return _saveOrder(); },
                                            {.whenMaybeDone = [this] { _sorting = false; }});
                          },
                          {.icon = Glyph::check}),
            u"saveOrderButton"_s, u"reorder"_s);
        add(new WebButton(commonText("huy", "Hủy"), [this] { _cancelSort(); },
                          {.color = AppColor::secondary, .outlined = true}),
            u"cancelOrderButton"_s);
        _refreshBusy();
        return;
    }
    if (!_selected.isEmpty()) {
        const TParams count{{u"count"_s, qint64(_selected.size())}};
        add(new WebButton(photoText("gan_the_phong_ngan", "Gán thẻ / phòng ({count})", count),
                          [this] { _start(_bulkDialog()); }, {.outlined = true}),
            u"bulkAssignButton"_s);
        // The count in the question matches the ids sent on the press, because each change of the
        // selection rebuilds this row.
        const QString question =
            photoText("xoa_anh_hoi",
                      "Xóa {count} ảnh đã chọn? Ảnh đang là logo / ảnh bìa cũng bị gỡ.", count);
        add(new WebButton(photoText("xoa_n", "Xóa ({count})", count),
                          [this, question] { _deletePhotos(_selected, question); },
                          {.color = AppColor::danger, .outlined = true}),
            u"deleteSelectedButton"_s);
        auto *clear = add(new WebButton(photoText("bo_chon", "Bỏ chọn"),
                                        [this] {
                                            _selected.clear();
                                            _refreshSelection();
                                        },
                                        {.color = AppColor::secondary, .outlined = true}),
                          u"clearSelectionButton"_s);
        // Set before the _refreshBusy at the end, which skips the button: clearing the selection
        // touches no server data and may go on during a write.
        clear->setProperty("photoStaysEnabled", true);
    }
    // With fewer than two photos there is no order to arrange.
    if (_photos().size() >= 2)
        add(new WebButton(photoText("sap_xep", "Sắp xếp"), [this] { _startSort(); },
                          {.icon = PhotoGlyph::gripLines, .outlined = true}),
            u"arrangeButton"_s);
    // No busy key is given, because _refreshBusy finds this button by its object name to show the
    // upload count.
    add(new WebButton(photoText("tai_anh_len", "Tải ảnh lên"),
                      [this] { _actions->run([this] { return _uploadPhotos(); }); },
                      {.icon = Glyph::upload}),
        u"uploadPhotosButton"_s);
    _refreshBusy();
}

QWidget *BookingPhotosTab::_photoCard(const json::object &photo)
{
    const qint64 id = photoId(photo);
    // Stays empty for a viewer who may not manage, which makes the card ignore clicks.
    std::function<void()> open;
    if (_canManage)
        open = [this, photo] {
            if (!_sorting)
                _start(_edit(photo));
        };
    auto *card = new PhotoCard(photo, _canManage, std::move(open),
                               [this, id](bool on) { _toggleSelected(id, on); });
    card->setObjectName(u"photoCard_"_s + QString::number(id));
    // The selection lives in the tab and not in the cards, so a rebuilt card gets its tick back
    // here.
    card->setSelected(_selected.contains(id));
    _cards.insert(id, card);
    return card;
}

// Keeps each id once, in the order of ticking: 5 on, 2 on, 5 on again gives 5, 2; then 5 off
// leaves 2.
void BookingPhotosTab::_toggleSelected(qint64 id, bool on)
{
    if (on && !_selected.contains(id))
        _selected.append(id);
    else if (!on)
        _selected.removeAll(id);
    _refreshSelection();
}

void BookingPhotosTab::_refreshSelection()
{
    for (auto it = _cards.cbegin(); it != _cards.cend(); ++it)
        if (it.value())
            it.value()->setSelected(_selected.contains(it.key()));
    _refreshGalleryActions();
}

// Sends the chosen files one after another. A file that fails is noted and the next one still
// goes; the gallery is loaded once at the end, also when every file failed.
QCoro::Task<> BookingPhotosTab::_uploadPhotos()
{
    auto alive = _life.watch();
    PickOptions options;
    options.multiple = true;
    const QList<PickedFile> files = co_await pickLocalFiles(options);
    // The picker may stay open while the tab closes; an empty list means there is nothing to send.
    if (alive.expired() || files.isEmpty())
        co_return;
    const qsizetype total = files.size();
    qint64 ok = 0;
    QStringList errors;
    try {
        for (qsizetype i = 0; i < total; ++i) {
            // Files not yet started stay where they are once the tab has closed.
            if (alive.expired())
                co_return;
            _setBusy(u"upload "_s + QString::number(i + 1) + u'/' + QString::number(total));
            // Name and bytes are held as locals, so they last through the wait for the upload.
            const QString name = files.at(i).name;
            const QByteArray bytes = files.at(i).bytes;
            try {
                co_await _repo->uploadBookingPhoto(name, bytes);
                // After the wait only locals are touched, so a tab closed meanwhile is noticed at
                // the next loop check or at the one after the loop.
                ++ok;
            } catch (...) {
                // A file sent without a readable answer may be in the gallery: its line says
                // so, and the reload below shows whether it is.
                errors << name + u": "_s + writeFailureText(std::current_exception());
            }
        }
    } catch (...) {
        // A failure that gets past the catch for a single file must still clear the key, or the
        // buttons would stay busy; it is then passed on to the runner.
        if (!alive.expired())
            _setBusy(std::nullopt);
        throw;
    }
    if (alive.expired())
        co_return;
    _setBusy(std::nullopt);
    // The reload comes before the message, so the gallery already shows the new photos when the
    // result is read.
    co_await _load();
    if (alive.expired())
        co_return;
    // With 5 files and 2 failures the message counts 3/5 and then lists both names with their
    // reasons, joined by semicolons; it stays for 8 seconds to leave time to read them.
    if (!errors.isEmpty())
        showSnack(this,
                  photoText("tai_anh_loi", "Đã tải {ok}/{total} ảnh. Lỗi: {errors}",
                            {{u"ok"_s, ok},
                             {u"total"_s, qint64(total)},
                             {u"errors"_s, toJson(errors.join(u"; "_s))}}),
                  {.duration = std::chrono::seconds(8), .error = true});
    else
        showSnack(this, photoText("da_tai_anh", "Đã tải {count} ảnh.", {{u"count"_s, ok}}));
}
