/*
 * Builds the page that creates several rooms at once or edits a single one, and turns its fields
 * into the JSON body for the repository. The constructor fills the fields from the given room, the
 * drop-downs write each choice straight into members, and record() reads those members and the
 * text fields back. _save() checks the required fields, then sends record() through one of two
 * repository calls. Whether a room was passed in decides the mode throughout: the number field
 * shown, the checks, the key in the body and the call.
 */
#include "modules/pms/roomtypes/room_form_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/form_guards.h"
#include "core/kit/form_kit.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/roomtypes/property_form_frame.h"
#include "modules/pms/roomtypes/room_labels.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t kRoomFormBed = 0xF236;

// Keeps the order of the table, so an entry that withStoredValue() added comes last in the
// drop-down too.
FormDropdown<QString>::Options roomFormOptions(const RoomLabelTable &table)
{
    FormDropdown<QString>::Options options;
    for (const auto &[value, label] : table)
        options.append({value, label});
    return options;
}

} // namespace

// Both number fields are created whatever the mode, so record() and _save() can use the one they
// need without a null check; _card() shows one and hides the other.
RoomFormPage::RoomFormPage(PmsRepository &repo, QList<json::object> roomTypes,
                           std::optional<qint64> roomTypeId, std::optional<json::object> room,
                           QWidget *parent)
    : FormPage(parent), _repo(repo), _roomTypes(std::move(roomTypes)), _room(std::move(room)),
      _roomTypeId(roomTypeId), _number(propertyLine(u"roomNumber"_s)),
      _numbers(propertyLines(u"roomNumbers"_s, 4)), _floor(propertyLine(u"roomFloor"_s)),
      _notes(propertyLines(u"roomNotes"_s, 3))
{
    setObjectName(u"roomFormPage"_s);
    _numbers->setPlaceholderText(u"101, 102, 103"_s);
    if (_room) {
        // The room's own type replaces the `roomTypeId` argument. If no id can be read from it,
        // the choice is left empty and _save() asks for one.
        _roomTypeId = asInt(member(*_room, "room_type_id"));
        _number->setText(fieldText(*_room, "room_number"));
        _floor->setText(fieldText(*_room, "floor"));
        _notes->setPlainText(fieldText(*_room, "notes"));
        // A stored state outside the tables is kept, so an unchanged save does not release a
        // blocked room by sending "available".
        const QString status = fieldText(*_room, "status");
        // A room without a status keeps the member's default "available", and one without a
        // cleaning state keeps "clean".
        if (!status.isEmpty())
            _status = status;
        const QString cleaning = fieldText(*_room, "cleaning_status");
        if (!cleaning.isEmpty())
            _cleaning = cleaning;
    }
    const PropertyFormButtons buttons = propertyFormButtons(this);
    setSave([this] { return _save(); }, _editing() ? Kind::edit : Kind::create);
    const QString title = _editing() ? t(u"admin.app.common.sua_phong"_s, u"Sửa phòng"_s)
                                     : t(u"admin.app.common.them_phong"_s, u"Thêm phòng"_s);
    setUpPropertyForm(this, title, {_card(), buttons.row});
}

RoomFormPage::~RoomFormPage()
{
    // A _save() still waiting for its reply then finds its watch expired and returns without
    // touching the page.
    _life.end();
}

QWidget *RoomFormPage::_card()
{
    FormDropdown<qint64>::Options types;
    // A type without a readable id is left out, since the id is what the choice stores and the
    // body sends.
    for (const json::object &type : _roomTypes)
        if (const auto id = asInt(member(type, "id")))
            types.append({*id, fieldText(type, "name")});
    auto *typeBox = formDropdown<qint64>(
        _roomTypeId, types, [this](std::optional<qint64> v) { _roomTypeId = v; },
        {.emptyLabel = t(u"admin.app.room.chon_loai_phong"_s, u"-- Chọn loại phòng --"_s)});
    typeBox->setObjectName(u"roomType"_s);
    // With a stored status "blocked" the list gets a fifth entry, labelled "blocked", so the
    // current value can be shown as selected.
    auto *statusBox = formDropdown<QString>(
        _status, roomFormOptions(withStoredValue(roomStatusLabels(), _status)),
        [this](std::optional<QString> v) {
            // An empty choice leaves the last value in place, whereas the room type above does
            // take an empty choice and _save() refuses it.
            if (v)
                _status = *v;
        });
    statusBox->setObjectName(u"roomStatus"_s);
    auto *cleaningBox = formDropdown<QString>(
        _cleaning, roomFormOptions(withStoredValue(cleaningLabels(), _cleaning)),
        [this](std::optional<QString> v) {
            if (v)
                _cleaning = *v;
        });
    cleaningBox->setObjectName(u"roomCleaning"_s);

    QWidget *numberField =
        _editing()
            ? formField(t(u"admin.app.common.so_phong"_s, u"Số phòng"_s), _number,
                        {.required = true})
            : formField(t(u"admin.app.common.so_phong"_s, u"Số phòng"_s), _numbers,
                        {.help = t(u"admin.app.room.nhap_nhieu_so_phong_phan_cach_bang"_s,
                                   u"Nhập nhiều số phòng, phân cách bằng dấu phẩy, chấm phẩy "
                                   u"hoặc xuống dòng."_s),
                         .required = true});
    // The other mode's field has no place in the card. With the page as parent it is freed
    // together with the page, and hiding it keeps it from appearing over the form outside any
    // layout.
    QWidget *unused = _editing() ? static_cast<QWidget *>(_numbers) : _number;
    unused->setParent(this);
    unused->hide();

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins({});
    column->setSpacing(12);
    column->addWidget(formField(t(u"admin.app.common.loai_phong"_s, u"Loại phòng"_s), typeBox,
                                {.required = true}));
    column->addWidget(formRow(
        {numberField, formField(t(u"admin.app.common.tang"_s, u"Tầng"_s), _floor)}, {3, 1}));
    column->addWidget(
        formRow({formField(t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), statusBox),
                 formField(t(u"admin.app.common.ve_sinh"_s, u"Vệ sinh"_s), cleaningBox)}));
    column->addWidget(formField(t(u"admin.app.common.ghi_chu"_s, u"Ghi chú"_s), _notes));
    return new WebCard(body, {.title = t(u"admin.app.room.thong_tin_phong"_s, u"Thông tin phòng"_s),
                              .icon = kRoomFormBed});
}

json::object RoomFormPage::record() const
{
    json::object out;
    // The 0 stands in only when no type is chosen, a case _save() turns away before it calls
    // record().
    out["room_type_id"] = _roomTypeId.value_or(0);
    // An edit sends one trimmed number; a creation sends the text as typed, so "101, 102; 103" is
    // not split here.
    if (_editing())
        out["room_number"] = toJson(_number->text().trimmed());
    else
        out["room_numbers"] = toJson(_numbers->toPlainText());
    out["floor"] = toJson(_floor->text().trimmed());
    out["status"] = toJson(_status);
    out["cleaning_status"] = toJson(_cleaning);
    const QString notes = _notes->toPlainText().trimmed();
    // Blank notes go out as null rather than as an empty string.
    out["notes"] = notes.isEmpty() ? json::value(nullptr) : toJson(notes);
    return out;
}

QCoro::Task<> RoomFormPage::_save()
{
    auto alive = _life.watch();
    if (!_roomTypeId) {
        // The drop-down is a local of _card(), so it is looked up by the object name set there;
        // the two names must stay the same.
        showFieldError(
            findChild<QWidget *>(u"roomType"_s),
            t(u"admin.app.room.vui_long_chon_loai_phong"_s, u"Vui lòng chọn loại phòng."_s));
        // The message already stands at the field, so the exception carries no text and just ends
        // the save.
        throw ApiException(QString());
    }
    if (_editing() && _number->text().trimmed().isEmpty()) {
        showFieldError(_number,
                       t(u"admin.app.room.vui_long_nhap_so_phong"_s, u"Vui lòng nhập số phòng."_s));
        throw ApiException(QString());
    }
    if (!_editing() && _numbers->toPlainText().trimmed().isEmpty()) {
        showFieldError(_numbers, t(u"admin.app.room.vui_long_nhap_it_nhat_mot_so_phong"_s,
                                   u"Vui lòng nhập ít nhất một số phòng."_s));
        throw ApiException(QString());
    }
    json::object body = record();
    if (_editing()) {
        const qint64 id = asInt(member(*_room, "id")).value_or(0);
        co_await _repo.updateRoom(id, std::move(body));
        // The page may have closed during the request, so `this` must not be used before this
        // check.
        if (alive.expired())
            co_return;
        showSnack(this, t(u"admin.app.room.da_luu_phong"_s, u"Đã lưu phòng."_s));
    } else {
        const PmsRepository::RoomsCreated created = co_await _repo.createRooms(std::move(body));
        if (alive.expired())
            co_return;
        // A creation shows the message returned with the result, for six seconds.
        showSnack(this, created.message, {.duration = std::chrono::seconds(6)});
    }
}
