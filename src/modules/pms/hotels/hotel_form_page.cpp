/*
 * Edits one hotel through input widgets that the constructor creates and, for an existing hotel,
 * fills. _card() lays them out, body() reads them back, and _save() checks the two required fields
 * before sending the body. The status is the exception: the dropdown writes to _active, and body()
 * reads it from there. Whether _hotel holds a value decides between editing and creating, which
 * affects the title, the save kind, the id sent and the closing message.
 */
#include "modules/pms/hotels/hotel_form_page.h"

#include "core/base/api_client.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/form_guards.h"
#include "core/frames/list_parts.h"
#include "core/kit/form_kit.h"
#include "core/kit/web_card.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/roomtypes/property_form_frame.h"
#include "modules/pms/roomtypes/room_labels.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t kHotelFormBuilding = 0xF1AD;

QString hotelFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.hotels."_s + key, fallback);
}

QString hotelFormCommon(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

} // namespace

HotelFormPage::HotelFormPage(PmsRepository &repo, std::optional<json::object> hotel,
                             QWidget *parent)
    : FormPage(parent), _repo(repo), _hotel(std::move(hotel)), _code(propertyLine(u"hotelCode"_s)),
      _name(propertyLine(u"hotelName"_s)), _phone(propertyLine(u"hotelPhone"_s)),
      _email(propertyLine(u"hotelEmail"_s)), _stars(propertyLine(u"hotelStars"_s, u"0"_s, true)),
      _address(propertyLines(u"hotelAddress"_s, 3)),
      _description(propertyLines(u"hotelDescription"_s, 3)),
      _sortOrder(propertyLine(u"hotelSortOrder"_s, u"0"_s, true)),
      _settings(propertyLines(u"hotelSettings"_s, 2))
{
    setObjectName(u"hotelFormPage"_s);
    // The hints guide input methods such as on-screen keyboards. They do not check the text, and
    // body() sends what was typed, trimmed.
    _phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    // A placeholder is not part of the field's text, so leaving the field empty sends an empty
    // string and not this example.
    _settings->setPlaceholderText(u"{\"check_in\":\"14:00\",\"check_out\":\"12:00\"}"_s);
    if (_hotel) {
        const json::object &h = *_hotel;
        _code->setText(fieldText(h, "code"));
        _name->setText(fieldText(h, "name"));
        _phone->setText(fieldText(h, "phone"));
        _email->setText(fieldText(h, "email"));
        _address->setPlainText(fieldText(h, "address"));
        _description->setPlainText(fieldText(h, "description"));
        _settings->setPlainText(fieldText(h, "settings_json"));
        // A missing or unreadable rating opens as 0, the same value body() sends for a field
        // without a whole number.
        _stars->setText(QString::number(asInt(member(h, "star_rating")).value_or(0)));
        _sortOrder->setText(QString::number(asInt(member(h, "sort_order")).value_or(0)));
        // Has to be set before _card() runs, because the dropdown opens on this value. A new hotel
        // keeps the member's initial true.
        _active = asFlag(member(h, "status"), true);
    }
    const PropertyFormButtons buttons = propertyFormButtons(this);
    setSave([this] { return _save(); }, _editing() ? Kind::edit : Kind::create);
    const QString title = _editing() ? hotelFormText(u"sua_khach_san"_s, u"Sửa khách sạn"_s)
                                     : hotelFormText(u"them_khach_san"_s, u"Thêm khách sạn"_s);
    setUpPropertyForm(this, title, {_card(), buttons.row});
}

HotelFormPage::~HotelFormPage()
{
    // A save may still be waiting for the server. Ending the lifetime makes its check after the
    // wait fail, so it leaves the destroyed page alone.
    _life.end();
}

QWidget *HotelFormPage::_card()
{
    auto *status =
        formDropdown<bool>(_active,
                           {{true, hotelFormCommon(u"hoat_dong"_s, u"Hoạt động"_s)},
                            {false, hotelFormText(u"ngung_hoat_dong"_s, u"Ngừng hoạt động"_s)}},
                           [this](std::optional<bool> v) {
                               // An empty choice leaves the last status in place, so body() has a
                               // definite value to send.
                               if (v)
                                   _active = *v;
                           });
    status->setObjectName(u"hotelStatus"_s);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins({});
    column->setSpacing(12);
    // Code and name are the two fields _save() insists on, and it checks them in this order.
    column->addWidget(formRow(
        {formField(hotelFormText(u"ma_khach_san"_s, u"Mã khách sạn"_s), _code, {.required = true}),
         formField(hotelFormCommon(u"ten_khach_san"_s, u"Tên khách sạn"_s), _name,
                   {.required = true})}));
    column->addWidget(formRow({formField(hotelFormCommon(u"dien_thoai"_s, u"Điện thoại"_s), _phone),
                               formField(u"Email"_s, _email),
                               formField(hotelFormText(u"so_sao"_s, u"Số sao"_s), _stars)}));
    column->addWidget(formRow({formField(hotelFormCommon(u"dia_chi"_s, u"Địa chỉ"_s), _address),
                               formField(hotelFormCommon(u"mo_ta"_s, u"Mô tả"_s), _description)}));
    column->addWidget(
        formRow({formField(hotelFormCommon(u"thu_tu"_s, u"Thứ tự"_s), _sortOrder),
                 formField(hotelFormCommon(u"trang_thai"_s, u"Trạng thái"_s), status)}));
    column->addWidget(formField(hotelFormText(u"settings_json"_s, u"Settings JSON"_s), _settings));
    // body() has no slug entry, so the note tells the user where that path is changed. It is left
    // out while creating a hotel.
    if (_editing()) {
        QLabel *note = wrappedLabel(
            hotelFormText(u"duong_dan_cong_khai_slug_ap_dung"_s,
                          u"Đường dẫn công khai (slug) áp dụng cho cả tài khoản — sửa trên web."_s),
            AppColor::secondary, false, true);
        note->setObjectName(u"slugNote"_s);
        column->addWidget(note);
    }
    return new WebCard(
        body, {.title = hotelFormCommon(u"thong_tin_khach_san"_s, u"Thông tin khách sạn"_s),
               .icon = kHotelFormBuilding});
}

// Reads the widgets afresh on each call and changes nothing. Texts are trimmed, so " H01 " is sent
// as "H01", and empty ones are sent as empty strings instead of being left out.
json::object HotelFormPage::body() const
{
    json::object out;
    out["code"] = toJson(_code->text().trimmed());
    out["name"] = toJson(_name->text().trimmed());
    out["phone"] = toJson(_phone->text().trimmed());
    out["email"] = toJson(_email->text().trimmed());
    // Text that yields no whole number, such as a cleared field, is sent as 0 and does not stop
    // the save.
    out["star_rating"] = typedWholeNumber(_stars->text()).value_or(0);
    out["address"] = toJson(_address->toPlainText().trimmed());
    out["description"] = toJson(_description->toPlainText().trimmed());
    out["sort_order"] = typedWholeNumber(_sortOrder->text()).value_or(0);
    // The status goes out as the number 1 or 0, not as a JSON boolean.
    out["status"] = _active ? 1 : 0;
    // The settings travel as one string, not as a nested JSON object.
    out["settings_json"] = toJson(_settings->toPlainText().trimmed());
    return out;
}

QCoro::Task<> HotelFormPage::_save()
{
    auto alive = _life.watch();
    // The test trims just as body() does, so a field of spaces counts as empty and cannot be sent
    // as an empty code or name.
    if (_code->text().trimmed().isEmpty() || _name->text().trimmed().isEmpty()) {
        // One field is marked at a time: if both are empty the code gets the message, and the name
        // has its turn on the next attempt.
        QLineEdit *field = _code->text().trimmed().isEmpty() ? _code : _name;
        showFieldError(field, hotelFormText(u"ma_va_ten_khach_san_la_bat_buoc"_s,
                                            u"Mã và tên khách sạn là bắt buộc."_s));
        // Throwing ends the save before a request is made. The exception carries no text because
        // the field already shows the message.
        throw ApiException(QString());
    }
    // The body is taken before the wait, so typing during the request does not alter what is sent.
    json::object request = body();
    // Stays empty for a new hotel, which has no id yet.
    std::optional<qint64> id;
    if (_hotel)
        id = asInt(member(*_hotel, "id"));
    co_await _repo.saveHotel(id, std::move(request));
    // The page may have been closed during the request. Both the notice and _editing() need it
    // alive, so nothing below may run without it.
    if (alive.expired())
        co_return;
    showSnack(this, _editing() ? hotelFormText(u"da_luu_khach_san"_s, u"Đã lưu khách sạn."_s)
                               : hotelFormText(u"da_tao_khach_san"_s, u"Đã tạo khách sạn."_s));
}
