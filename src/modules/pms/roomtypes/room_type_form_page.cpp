/*
 * Builds the form for one room type and turns its fields into the record that is saved. The
 * constructor fills the widgets from a given record, or leaves their starting texts for a new one,
 * then hands _save to the form frame and lays out the card. The two drop-downs write each choice
 * straight into _bedType and _view, while the other values stay in their widgets until record()
 * reads them. _save checks the name, sends record() and shows a notice; a failed request leaves it
 * by exception before that notice.
 */
#include "modules/pms/roomtypes/room_type_form_page.h"

#include "core/base/api_client.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/frames/form_guards.h"
#include "core/kit/form_kit.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/roomtypes/property_form_frame.h"
#include "modules/pms/roomtypes/room_labels.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t kRoomTypeFormBed = 0xF236;

// The bed type and view drop-downs: "-- Chọn --", the list, and a stored value outside it.
FormDropdown<QString> *roomTypeListDropdown(const QString &name, const QStringList &list,
                                            QString &value)
{
    // The drop-down's callback keeps a reference to `value`, so the string must outlive the box;
    // the callers pass members of the page that holds it.
    FormDropdown<QString>::Options options;
    for (const QString &entry : list)
        options.append({entry, entry});
    // A stored value missing from the list gets an entry of its own, so it can be shown as the
    // current choice. With a list of A and B and a stored C, the options are A, B, C.
    if (!value.isEmpty() && !list.contains(value))
        options.append({value, value});
    // The empty choice arrives as no value and is kept as an empty string, which record() then
    // sends as null.
    auto *box = formDropdown<QString>(
        value, options, [&value](std::optional<QString> v) { value = v.value_or(QString()); },
        {.emptyLabel = t(u"admin.app.common.chon"_s, u"-- Chọn --"_s)});
    box->setObjectName(name);
    return box;
}

// Optional texts go out as null when empty; the name and the code do not pass through here and are
// sent as text even when empty.
json::value roomTypeTextOrNull(const QString &text)
{
    return text.isEmpty() ? json::value(nullptr) : toJson(text);
}

} // namespace

RoomTypeFormPage::RoomTypeFormPage(PmsRepository &repo, std::optional<json::object> roomType,
                                   QWidget *parent)
    : FormPage(parent), _repo(repo), _roomType(std::move(roomType)),
      _name(propertyLine(u"typeName"_s)), _code(propertyLine(u"typeCode"_s)),
      _description(propertyLines(u"typeDescription"_s, 3)),
      _capacity(propertyLine(u"typeCapacity"_s, u"2"_s, true)),
      _area(propertyLine(u"typeArea"_s, {}, true)),
      _totalRooms(propertyLine(u"typeTotalRooms"_s, u"0"_s, true)),
      _basePrice(propertyLine(u"typeBasePrice"_s, u"0"_s, true)),
      _sortOrder(propertyLine(u"typeSortOrder"_s, u"0"_s, true)),
      _active(new QCheckBox(t(u"admin.app.common.dang_hoat_dong"_s, u"Đang hoạt động"_s)))
{
    setObjectName(u"roomTypeFormPage"_s);
    _active->setObjectName(u"typeActive"_s);
    // A new room type starts active; _fill overrides this for a loaded one.
    _active->setChecked(true);
    // Must come before _card(): the drop-downs take their starting choice from _bedType and _view
    // when they are built.
    if (_roomType)
        _fill(*_roomType);
    const PropertyFormButtons buttons = propertyFormButtons(this);
    setSave([this] { return _save(); }, _roomType ? Kind::edit : Kind::create);
    const QString title = _roomType
                              ? t(u"admin.app.common.sua_loai_phong"_s, u"Sửa loại phòng"_s)
                              : t(u"admin.app.common.them_loai_phong"_s, u"Thêm loại phòng"_s);
    setUpPropertyForm(this, title, {_card(), buttons.row});
}

RoomTypeFormPage::~RoomTypeFormPage()
{
    // Expires the watch that _save holds, so a save answered after the page is gone stops before
    // it touches a widget.
    _life.end();
}

void RoomTypeFormPage::_fill(const json::object &type)
{
    _name->setText(fieldText(type, "name"));
    _code->setText(fieldText(type, "room_type_code"));
    _description->setPlainText(fieldText(type, "description"));
    _bedType = fieldText(type, "bed_type");
    _view = fieldText(type, "room_view");
    _capacity->setText(QString::number(asInt(member(type, "max_occupancy")).value_or(2)));
    // Zero, negative and non-finite areas show as an empty field, which record() reads back as
    // null. A stored 25.5 shows as 25.5.
    const double area = asDouble(member(type, "room_area"));
    _area->setText(area > 0 && std::isfinite(area) ? shortestNumberText(area) : QString());
    _totalRooms->setText(QString::number(asInt(member(type, "total_rooms")).value_or(0)));
    _sortOrder->setText(QString::number(asInt(member(type, "sort_order")).value_or(0)));
    // The price is kept as loaded beside its edit text, because editedMoney needs both to tell a
    // typed price from an untouched one.
    _loadedPrice = member(type, "base_price");
    _basePrice->setText(moneyEditText(_loadedPrice, u"0"_s));
    _active->setChecked(asFlag(member(type, "status"), true));
}

QWidget *RoomTypeFormPage::_card()
{
    const auto label = [](const char16_t *key, const QString &fallback) {
        return t(u"admin.app.room."_s + QString::fromUtf16(key), fallback);
    };
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins({});
    column->setSpacing(12);
    column->addWidget(formRow(
        {formField(label(u"ten_loai_phong", u"Tên loại phòng"_s), _name, {.required = true}),
         formField(label(u"ma_loai_phong", u"Mã loại phòng"_s), _code,
                   {.help = label(u"viet_tat_hien_thi_tren_lich_phong",
                                  u"Viết tắt hiển thị trên lịch phòng (tối đa 10 ký tự)."_s)})},
        {3, 2}));
    column->addWidget(
        formRow({formField(label(u"loai_giuong", u"Loại giường"_s),
                           roomTypeListDropdown(u"typeBedType"_s, roomBedTypes(), _bedType)),
                 formField(label(u"huong_nhin", u"Hướng nhìn"_s),
                           roomTypeListDropdown(u"typeView"_s, roomViews(), _view)),
                 formField(label(u"dien_tich_m", u"Diện tích (m²)"_s), _area)}));
    column->addWidget(formField(t(u"admin.app.common.mo_ta"_s, u"Mô tả"_s), _description));
    column->addWidget(
        formRow({formField(label(u"so_khach_toi_da", u"Số khách tối đa"_s), _capacity),
                 formField(label(u"tong_so_phong", u"Tổng số phòng"_s), _totalRooms),
                 formField(label(u"gia_co_ban_dem", u"Giá cơ bản / đêm"_s), _basePrice),
                 formField(label(u"thu_tu_hien_thi", u"Thứ tự hiển thị"_s), _sortOrder)}));
    column->addWidget(_active);
    return new WebCard(body, {.title = label(u"thong_tin_loai_phong", u"Thông tin loại phòng"_s),
                              .icon = kRoomTypeFormBed});
}

json::object RoomTypeFormPage::record() const
{
    json::object out;
    out["name"] = toJson(_name->text().trimmed());
    out["room_type_code"] = toJson(_code->text().trimmed());
    out["description"] = roomTypeTextOrNull(_description->toPlainText().trimmed());
    // Text that does not read as a whole number falls back to 2, the same value a new form starts
    // with; the room count and sort order below fall back to 0.
    out["max_occupancy"] = typedWholeNumber(_capacity->text()).value_or(2);
    out["bed_type"] = roomTypeTextOrNull(_bedType);
    const QString area = _area->text().trimmed();
    bool areaOk = false;
    const double areaValue = area.toDouble(&areaOk);
    out["room_area"] =
        areaOk && std::isfinite(areaValue) ? json::value(areaValue) : json::value(nullptr);
    out["room_view"] = roomTypeTextOrNull(_view);
    out["total_rooms"] = typedWholeNumber(_totalRooms->text()).value_or(0);
    out["base_price"] = editedMoney(_basePrice->text(), _loadedPrice).value_or(0.0);
    out["sort_order"] = typedWholeNumber(_sortOrder->text()).value_or(0);
    out["status"] = _active->isChecked();
    return out;
}

QCoro::Task<> RoomTypeFormPage::_save()
{
    auto alive = _life.watch();
    // A name made only of spaces counts as missing, since record() trims it too.
    if (_name->text().trimmed().isEmpty()) {
        showFieldError(_name, t(u"admin.app.room.vui_long_nhap_ten_loai_phong"_s,
                                u"Vui lòng nhập tên loại phòng."_s));
        // Leaves by exception before any request is made. The message is empty because the field
        // already shows the reason.
        throw ApiException(QString());
    }
    json::object body = record();
    std::optional<qint64> id;
    if (_roomType)
        id = asInt(member(*_roomType, "id"));
    co_await _repo.saveRoomType(id, std::move(body));
    // The page may have been destroyed during the request; from here on `this` may be used only
    // while the watch is alive.
    if (alive.expired())
        co_return;
    showSnack(this, t(u"admin.app.room.da_luu_loai_phong"_s, u"Đã lưu loại phòng."_s));
}
