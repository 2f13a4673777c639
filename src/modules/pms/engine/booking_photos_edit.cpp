/*
 * Runs the dialogs that edit one photo or add tags and room types to the selected ones, and
 * deletes photos after a question. Chips and check rows write into shared lists and flags, which
 * the dialog's write callback reads when it runs, so the choices outlive the widgets that show
 * them. The coroutines take a watch on _life before they first suspend and test it after waiting,
 * since the tab may be gone by then. Both dialogs end in _afterDialog, except that a wish to
 * delete leads from the edit dialog to _deletePhotos.
 */
#include "modules/pms/engine/booking_photos_tab.h"

#include "core/base/api_client.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/choice_chip.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/remote_image.h"
#include "core/kit/web_button.h"
#include "modules/pms/engine/booking_photos_parts.h"
#include "modules/pms/engine/check_row.h"
#include "modules/pms/engine/engine_dialog.h"
#include "modules/pms/pms_json_lists.h"
#include "modules/pms/pms_repository.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// Both the field's maximum length and the counter's right-hand number come from here, so they
// agree. Length is QString's, in UTF-16 units: an emoji outside the basic plane counts as two.
constexpr int kPhotoCaptionLimit = 200;

QLabel *photoEditHeading(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(kitFont(14, QFont::Bold));
    return label;
}

void photoEditGap(QVBoxLayout *layout, int height)
{
    layout->addSpacing(height);
}

// Takes out each copy of the value, so contains() is certain to be false afterwards. A value
// chosen again goes to the end: toggling 3 twice in {3, 5} gives {5}, then {5, 3}.
template<typename T>
void photoToggle(QList<T> &set, const T &value)
{
    if (set.contains(value))
        set.removeAll(value);
    else
        set.append(value);
}

// The tag chips and the room type chips under their headings, as the edit and bulk dialogs show
// them.
void photoChipSections(QVBoxLayout *body, QWidget *tagChips, QWidget *roomChips)
{
    body->addWidget(photoEditHeading(photoText("the", "Thẻ")));
    photoEditGap(body, 6);
    body->addWidget(tagChips);
    photoEditGap(body, 12);
    body->addWidget(photoEditHeading(photoText("loai_phong", "Loại phòng")));
    photoEditGap(body, 6);
    body->addWidget(roomChips);
}

// Every locale other than exactly "vi" reads "name"; neither name stands in for the other when it
// is empty.
QString photoTagLabel(const json::object &tag)
{
    return AppI18n::instance().locale() == u"vi" ? asStr(member(tag, "name_vi"))
                                                 : asStr(member(tag, "name"));
}

} // namespace

// Works directly on the caller's list, the same one the write callback sends. A tag that is in the
// list but not in _tags() gets no chip, so it stays in the list and is sent along unchanged.
QWidget *BookingPhotosTab::_tagChips(std::shared_ptr<QList<QString>> set, SavingDialog *dialog)
{
    QPointer<SavingDialog> over(dialog);
    auto *holder = new QWidget;
    holder->setObjectName(u"tagChips"_s);
    auto *flow = new FlowLayout(6, 4, holder);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const json::object &tag : _tags()) {
        const QString key = asStr(member(tag, "key"));
        // The callback needs the chip before the constructor has returned it, so it captures this
        // holder, which is filled by the assignment. The QPointer inside turns null when the chip
        // is destroyed.
        auto chip = std::make_shared<QPointer<ChoiceChip>>();
        *chip = new ChoiceChip(photoTagLabel(tag), set->contains(key), [set, key, chip, over] {
            photoToggle(*set, key);
            // The look is read back from the list instead of being flipped, so chip and list
            // cannot drift apart.
            if (*chip)
                (*chip)->setChosen(set->contains(key));
            if (over)
                over->markEdited();
        });
        (*chip)->setObjectName(u"tagChip_"_s + key);
        flow->addWidget(*chip);
    }
    return holder;
}

// The same scheme as _tagChips, keyed by the numeric room type id: the list holds ids while the
// chip shows the name.
QWidget *BookingPhotosTab::_roomChips(std::shared_ptr<QList<qint64>> set, SavingDialog *dialog)
{
    QPointer<SavingDialog> over(dialog);
    auto *holder = new QWidget;
    holder->setObjectName(u"roomChips"_s);
    auto *flow = new FlowLayout(6, 4, holder);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const json::object &room : _rooms()) {
        const qint64 id = photoId(room);
        auto chip = std::make_shared<QPointer<ChoiceChip>>();
        *chip =
            new ChoiceChip(asStr(member(room, "name")), set->contains(id), [set, id, chip, over] {
                photoToggle(*set, id);
                if (*chip)
                    (*chip)->setChosen(set->contains(id));
                if (over)
                    over->markEdited();
            });
        (*chip)->setObjectName(u"roomChip_"_s + QString::number(id));
        flow->addWidget(*chip);
    }
    return holder;
}

// Takes the photo by value, so the coroutine has its own copy across the wait for the dialog.
// Choices are copied out of it into shared lists; the photo itself is not changed.
QCoro::Task<> BookingPhotosTab::_edit(json::object photo)
{
    auto alive = _life.watch();
    const qint64 id = photoId(photo);
    const QString caption = asStr(member(photo, "caption"));
    auto tags = std::make_shared<QList<QString>>();
    // Repeated tags are dropped while order is kept: ["a", "b", "a"] becomes {"a", "b"}. Anything
    // other than an array leaves the list empty.
    if (const auto *list = member(photo, "tags").if_array())
        for (const json::value &v : *list)
            if (!tags->contains(asStr(v)))
                tags->append(asStr(v));
    auto rooms = std::make_shared<QList<qint64>>();
    if (const auto *list = member(photo, "room_type_ids").if_array())
        for (const json::value &v : *list) {
            const qint64 room = asInt(v).value_or(0);
            if (!rooms->contains(room))
                rooms->append(room);
        }
    // The positions are a contract with the arrays of labels and names below and with the request
    // in setWrite: 0 main gallery, 1 preferred, 2 logo, 3 cover. Reorder them together or a tick
    // is saved under another flag.
    auto flags = std::make_shared<std::array<bool, 4>>(std::array<bool, 4>{
        asFlag(member(photo, "is_main_gallery")), asFlag(member(photo, "is_preferred")),
        asFlag(member(photo, "is_logo")), asFlag(member(photo, "is_cover"))});
    const QString fullUrl = fieldText(photo, "full_url");

    auto *dialog =
        new EngineDialog(u"photoEditDialog"_s, photoText("sua_anh", "Sửa ảnh"), 560, window());
    QVBoxLayout *body = dialog->body();
    auto *preview = new RemoteImage(fullUrl, RemoteImage::Fit::Contain, 4);
    preview->setObjectName(u"editPreview"_s);
    preview->setFixedHeight(160);
    body->addWidget(preview);
    photoEditGap(body, 12);
    auto *captionEdit = new QLineEdit(caption);
    captionEdit->setObjectName(u"photoCaption"_s);
    captionEdit->setMaxLength(kPhotoCaptionLimit);
    auto *counter = new QLabel;
    counter->setObjectName(u"photoCaptionCounter"_s);
    counter->setFont(kitFont(11));
    counter->setAlignment(Qt::AlignRight);
    auto count = [counter, captionEdit] {
        counter->setText(QString::number(captionEdit->text().size()) + u'/' +
                         QString::number(kPhotoCaptionLimit));
    };
    // Needed once by hand, because the caption was set before the signal was connected.
    count();
    // With the counter as context object, the connection ends when the counter is destroyed.
    QObject::connect(captionEdit, &QLineEdit::textChanged, counter, count);
    body->addWidget(formField(photoText("chu_thich", "Chú thích"), captionEdit));
    body->addWidget(counter);
    photoEditGap(body, 6);
    photoChipSections(body, _tagChips(tags, dialog), _roomChips(rooms, dialog));
    photoEditGap(body, 8);
    const std::array<QString, 4> labels{
        photoText("trong_thu_vien_chinh", "Hiện trong thư viện chính"),
        photoText("anh_chinh", "Ảnh chính (chỉ một ảnh mỗi khách sạn)"), u"Logo"_s,
        photoText("anh_bia", "Ảnh bìa")};
    const std::array<QString, 4> names{u"flagMainGallery"_s, u"flagPreferred"_s, u"flagLogo"_s,
                                       u"flagCover"_s};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        auto row = std::make_shared<QPointer<CheckRow>>();
        *row = new CheckRow((*flags)[i], labels[i], [flags, i, row](bool v) {
            (*flags)[i] = v;
            if (*row)
                (*row)->setValue(v);
        });
        (*row)->setObjectName(names[i]);
        body->addWidget(*row);
    }
    // "Xóa" leaves the dialog for the question; not while a save runs.
    auto wantsDelete = std::make_shared<bool>(false);
    QPointer<EngineDialog> over(dialog);
    QPushButton *remove = dialog->addActionButton(
        commonText("xoa", "Xóa"),
        [over, wantsDelete] {
            if (!over || over->saving())
                return;
            *wantsDelete = true;
            over->done(QDialog::Rejected);
        },
        0, AppColor::danger);
    remove->setObjectName(u"photoDelete"_s);
    dialog->buttons()->addStretch(1);
    dialog->addTextButton(commonText("huy", "Hủy"), QDialog::Rejected)
        ->setObjectName(u"photoCancel"_s);
    dialog->addSaveButton(commonText("luu", "Lưu"))->setObjectName(u"photoSave"_s);
    QPointer<QLineEdit> guard(captionEdit);
    // Reads the field and the shared choices at the moment of saving, so later changes are
    // included. Trimming happens here and not while typing: "  pool " counts as 7 in the counter
    // but is sent as "pool".
    dialog->setWrite([this, id, guard, tags, rooms, flags] {
        const QString trimmed = guard ? guard->text().trimmed() : QString();
        json::object request{{"caption", toJson(trimmed)},       {"tags", textArray(*tags)},
                             {"room_type_ids", idArray(*rooms)}, {"is_main_gallery", (*flags)[0]},
                             {"is_preferred", (*flags)[1]},      {"is_logo", (*flags)[2]},
                             {"is_cover", (*flags)[3]}};
        return answerNotNeeded(_repo->updateBookingPhoto(id, std::move(request)));
    });
    const DialogEnd end = co_await openSavingDialog(dialog);
    // Must come before anything that touches a member, because the tab may have been destroyed
    // while the dialog was open.
    if (alive.expired())
        co_return;
    // Tested before _afterDialog, so the Rejected result of a delete is not treated as an ordinary
    // end. The delete is handed over as an action of its own and is not awaited here.
    if (*wantsDelete) {
        const QString question = photoText("xoa_anh_nay_hoi", "Xóa ảnh này?");
        const QList<qint64> ids{id};
        _deletePhotos(ids, question);
        co_return;
    }
    co_await _afterDialog(end, photoText("da_luu_anh", "Đã lưu ảnh."));
}

// The lists start empty because the choices are added to what the photos have; the chips therefore
// do not show which tags the photos already carry.
QCoro::Task<> BookingPhotosTab::_bulkDialog()
{
    auto alive = _life.watch();
    auto tags = std::make_shared<QList<QString>>();
    auto rooms = std::make_shared<QList<qint64>>();
    const QString title = photoText("gan_the_phong", "Gán thẻ / loại phòng cho {count} ảnh",
                                    {{u"count"_s, qint64(_selected.size())}});
    auto *dialog = new EngineDialog(u"photoBulkDialog"_s, title, 520, window());
    QVBoxLayout *body = dialog->body();
    auto *note = new QLabel(photoText("them_vao_cai_da_co", "Được thêm vào những gì ảnh đã có."));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setStyleSheet(colorSheet(AppColor::secondary));
    body->addWidget(note);
    photoEditGap(body, 10);
    photoChipSections(body, _tagChips(tags, dialog), _roomChips(rooms, dialog));
    dialog->buttons()->addStretch(1);
    dialog->addTextButton(commonText("huy", "Hủy"), QDialog::Rejected)
        ->setObjectName(u"bulkCancel"_s);
    dialog->addSaveButton(commonText("luu", "Lưu"))->setObjectName(u"bulkSave"_s);
    // Fixes the ids when the dialog opens, so the write covers the same photos the title counted,
    // even if the selection changes meanwhile.
    const QList<qint64> selected = _selected;
    // A lost answer may have assigned them: the dialog closes and the gallery loads again.
    dialog->setCreates();
    dialog->setWrite([this, tags, rooms, selected] {
        // One of the two lists is enough. The callback is a plain function and not a coroutine, so
        // the exception leaves the call itself and no request is made.
        if (tags->isEmpty() && rooms->isEmpty())
            throw ApiException(photoText("chua_chon_gi", "Chưa chọn thẻ hay loại phòng nào."));
        return answerNotNeeded(_repo->bulkBookingPhotos(selected, *rooms, *tags));
    });
    const DialogEnd end = co_await openSavingDialog(dialog);
    if (alive.expired())
        co_return;
    co_await _afterDialog(end, photoText("da_cap_nhat_anh", "Đã cập nhật các ảnh đã chọn."));
}

void BookingPhotosTab::_deletePhotos(QList<qint64> ids, QString question)
{
    // Handed to the runner for its whenMaybeDone case; _deleteSteps does the same removal itself
    // after a reported success. Ids that were not selected do no harm: deleting {7} from a
    // selection of {4, 9} leaves it as it is.
    const auto unchoose = [this, ids] {
        _selected.removeIf([&ids](qint64 id) { return ids.contains(id); });
    };
    _actions->run([this, ids, question] { return _deleteSteps(ids, question); },
                  {.whenMaybeDone = unchoose});
}

QCoro::Task<> BookingPhotosTab::_deleteSteps(QList<qint64> ids, QString question)
{
    auto alive = _life.watch();
    const bool yes = co_await confirmDialog(this, photoText("xoa_anh", "Xóa ảnh"), question);
    // Both conditions come before the write is built, because that lambda captures this.
    if (!yes || alive.expired())
        co_return;
    const Write write = [this, ids] { return _repo->deleteBookingPhotos(ids); };
    const bool deleted = co_await _run(u"delete"_s, write, photoText("da_xoa_anh", "Đã xóa ảnh."));
    // A delete that did not succeed keeps the selection, so the user can try again with the same
    // photos.
    if (deleted && !alive.expired()) {
        _selected.removeIf([&ids](qint64 id) { return ids.contains(id); });
        _refreshSelection();
    }
}
