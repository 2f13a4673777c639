/*
 * Edits a promo code, or makes a new one, in a dialog filled from a JSON record and turned back
 * into one on save. _read puts the record into _input, _layOut builds the widgets from it, and on
 * save _check tests what was typed before _body collects it for _send. The drop-downs and the
 * check row write to _input as they change, while text and date fields are gathered by _body.
 * PromotionsTab::_codeForm opens the form and passes its result on.
 */
#include "modules/pms/engine/promo_code_form.h"

#include "core/kit/app_theme.h"
#include "modules/pms/engine/promotions_tab.h"

#include "core/base/form_readings.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/form_kit.h"
#include "core/kit/web_button.h"
#include "modules/pms/engine/booking_photos_parts.h"
#include "modules/pms/engine/check_row.h"
#include "modules/pms/engine/engine_dialog.h"
#include "modules/pms/engine/promotions_parts.h"
#include "modules/pms/pms_json_lists.h"
#include "modules/pms/pms_repository.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <array>

using namespace Qt::StringLiterals;

namespace {

using CodeFormInput = EnginePromoCodeForm::Input;

// Position of a field in _input.texts, _input.loaded and _edits. The key list in _read and the
// name list in _layOut follow the same order, so a new entry has to go into all of them at the
// same place, and the array sizes have to grow with it.
enum CodeText { kCode, kName, kValue, kMinNights, kMinAmount, kMaxDiscount, kMaxUses };

// The value field changes its meaning with the discount type: "amount" makes it money, any other
// type a percentage. The minimum amount and the maximum discount are money either way.
bool isMoneyText(std::size_t i, const QString &discountType)
{
    return i == kMinAmount || i == kMaxDiscount || (i == kValue && discountType == u"amount");
}

// What one number field sends: an amount as money, the value of a percent code as a percentage.
json::value codeNumber(const CodeFormInput &input, CodeText i)
{
    // A percentage keeps the form's own reading: "12,5" does not read.
    if (!isMoneyText(i, input.discountType))
        return editedNumber(input.texts[i], input.loaded[i], promoDecimal).value_or(0.0);
    return editedMoney(input.texts[i], input.loaded[i]).value_or(0.0);
}

QLabel *codeFormHeading(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(kitFont(14, QFont::Bold));
    return label;
}

// Drop-down entries; a stored value outside them is kept as an entry of its own, so it shows
// and is sent back unless the user chooses another.
QList<std::pair<QString, QString>> codeOptions(QList<std::pair<QString, QString>> options,
                                               const QString &value)
{
    // Beside the entries "percent" and "amount", a stored "gift" would become a third entry
    // labelled "gift", while a stored "amount" adds nothing.
    const bool known = std::any_of(options.cbegin(), options.cend(),
                                   [&value](const auto &o) { return o.first == value; });
    if (!known)
        options.append({value, value});
    return options;
}

} // namespace

// _editing is set before _read, which uses it, and _read fills _input before _layOut builds the
// fields from it. A new code takes the same path with an empty record. The 48 added to the width
// make up for the card's 24 px margins on both sides.
EnginePromoCodeForm::EnginePromoCodeForm(std::optional<json::object> code,
                                         QList<json::object> roomTypes, Send send, QWidget *parent)
    : EngineDialog(u"promoCodeForm"_s,
                   code ? promoText("sua_ma", "Sửa mã giảm giá")
                        : promoText("tao_ma", "Tạo mã giảm giá"),
                   560 + 48, parent),
      _send(std::move(send)), _editing(code.has_value())
{
    _read(code.value_or(json::object{}));
    _layOut(roomTypes);
    setCreates(!_editing);
    // _check and _body mean this form's methods here; they hide the base class's private fields of
    // the same names.
    setCheck([this] { return _check(); });
    // EngineDialog::setWrite puts the check in front of this function, so _body runs only after
    // the check has passed.
    setWrite([this] {
        const std::optional<qint64> target = _editing ? std::optional(_id) : std::nullopt;
        return _send(target, _body());
    });
}

void EnginePromoCodeForm::_read(const json::object &record)
{
    _id = asInt(member(record, "id")).value_or(0);
    const char *keys[] = {"code",       "name",         "discount_value", "min_nights",
                          "min_amount", "max_discount", "max_uses"};
    // The type has to be known before the loop, where isMoneyText decides how the value is shown:
    // a record of type "amount" gets its discount value as money text, a "percent" one as
    // percentage text.
    _input.discountType = promoStr(member(record, "discount_type"), u"percent"_s);
    for (std::size_t i = 0; i < _input.texts.size(); ++i) {
        // The stored JSON value is kept beside its text, so codeNumber can give it back when the
        // text was not edited.
        _input.loaded[i] = member(record, keys[i]);
        if (i == kValue || isMoneyText(i, _input.discountType))
            _input.texts[i] = isMoneyText(i, _input.discountType)
                                  ? moneyEditText(_input.loaded[i])
                                  : percentEditText(_input.loaded[i]);
        else
            _input.texts[i] = asStr(_input.loaded[i]);
    }
    _input.validFrom = asStr(member(record, "valid_from"));
    _input.validTo = asStr(member(record, "valid_to"));
    _input.appliesTo = promoStr(member(record, "applies_to"), u"both"_s);
    // A new code starts active; only an existing one is asked for its flag.
    _input.active = !_editing || asFlag(member(record, "is_active"));
    *_input.rooms = promoIdsOf(member(record, "room_type_ids"));
}

void EnginePromoCodeForm::_layOut(const QList<json::object> &roomTypes)
{
    QVBoxLayout *column = body();
    column->setSpacing(8);
    const char *names[] = {"codeCode",      "codeName",        "codeValue",  "codeMinNights",
                           "codeMinAmount", "codeMaxDiscount", "codeMaxUses"};
    for (std::size_t i = 0; i < _edits.size(); ++i) {
        _edits[i] = new QLineEdit(_input.texts[i]);
        _edits[i]->setObjectName(QString::fromLatin1(names[i]));
    }
    // Input hints guide the input method but don't validate typed text, so _body still converts
    // the code to upper case and _check still tests the value.
    _edits[kCode]->setInputMethodHints(Qt::ImhUppercaseOnly);
    for (CodeText i : {kValue, kMinAmount, kMaxDiscount})
        _edits[i]->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    for (CodeText i : {kMinNights, kMaxUses})
        _edits[i]->setInputMethodHints(Qt::ImhDigitsOnly);

    column->addWidget(
        formRow({formField(promoText("ma", "Mã"), _edits[kCode], {.required = true}),
                 formField(promoText("ten_ma", "Tên mã"), _edits[kName], {.required = true})}));
    // The choice is stored at once, because _check and codeNumber read the value field by this
    // type: after a switch from % to an amount the same text is taken as money.
    auto *kind = formDropdown<QString>(
        _input.discountType,
        codeOptions({{u"percent"_s, u"%"_s}, {u"amount"_s, promoText("so_tien", "Số tiền")}},
                    _input.discountType),
        [this](std::optional<QString> v) { _input.discountType = v.value_or(u"percent"_s); });
    kind->setObjectName(u"codeKind"_s);
    auto *applies = formDropdown<QString>(
        _input.appliesTo,
        codeOptions({{u"room"_s, promoText("phong", "Phòng")},
                     {u"addon"_s, promoText("dich_vu", "Dịch vụ")},
                     {u"both"_s, promoText("ca_hai", "Cả hai")}},
                    _input.appliesTo),
        [this](std::optional<QString> v) { _input.appliesTo = v.value_or(u"both"_s); });
    applies->setObjectName(u"codeAppliesTo"_s);
    column->addWidget(formRow(
        {formField(promoText("kieu_giam", "Kiểu giảm"), kind),
         formField(promoText("gia_tri_giam", "Giá trị giảm"), _edits[kValue], {.required = true}),
         formField(promoText("ap_dung_cho", "Áp dụng cho"), applies)}));
    column->addWidget(formRow(
        {formField(promoText("so_dem_toi_thieu", "Số đêm tối thiểu"), _edits[kMinNights]),
         formField(promoText("gia_tri_don_toi_thieu", "Giá trị đơn tối thiểu"), _edits[kMinAmount]),
         formField(promoText("giam_toi_da", "Giảm tối đa"), _edits[kMaxDiscount])}));
    _from = new PromoDateField(_input.validFrom);
    _from->setObjectName(u"codeValidFrom"_s);
    _from->edit()->setAccessibleName(promoText("hieu_luc_tu", "Hiệu lực từ"));
    _to = new PromoDateField(_input.validTo);
    _to->setObjectName(u"codeValidTo"_s);
    _to->edit()->setAccessibleName(promoText("hieu_luc_den", "Hiệu lực đến"));
    column->addWidget(formRow(
        {formField(promoText("hieu_luc_tu", "Hiệu lực từ"), _from),
         formField(promoText("hieu_luc_den", "Hiệu lực đến"), _to),
         formField(promoText("so_luot_dung_toi_da", "Số lượt dùng tối đa"), _edits[kMaxUses])}));
    column->addWidget(
        codeFormHeading(promoText("ap_dung_cho_loai_phong", "Áp dụng cho loại phòng")));
    // The chips are given the same shared list that _body reads, so _input.rooms must keep
    // pointing to it from here on.
    column->addWidget(promoIdChips(roomTypes, _input.rooms, u"codeRoom_"_s));
    auto *hint = new QLabel(promoText("de_trong_tat_ca", "Để trống để áp dụng cho tất cả."));
    hint->setStyleSheet(u"color: %1; font-size: 12px;"_s.arg(AppColor::secondary.name()));
    column->addWidget(hint);
    // The new state goes into _input for _body and back to the row for display. _active is null
    // until the row is constructed and after it is destroyed, so it is tested first.
    _active = new CheckRow(_input.active, promoText("kich_hoat", "Kích hoạt"), [this](bool v) {
        _input.active = v;
        if (_active)
            _active->setValue(v);
    });
    _active->setObjectName(u"codeActive"_s);
    column->addWidget(_active);

    buttons()->addStretch(1);
    addTextButton(commonText("huy", "Hủy"), QDialog::Rejected)->setObjectName(u"codeCancel"_s);
    addSaveButton(commonText("luu", "Lưu"))->setObjectName(u"codeSave"_s);
}

bool EnginePromoCodeForm::_check()
{
    if (!_edits[kCode] || !_edits[kName] || !_edits[kValue])
        return false;
    if (_edits[kCode]->text().trimmed().isEmpty() || _edits[kName]->text().trimmed().isEmpty()) {
        showSnack(this, promoText("nhap_ma_ten", "Vui lòng nhập mã và tên mã."), {.error = true});
        return false;
    }
    // The value is tested on a copy, so a refused save leaves _input as it was. The copy shares
    // the rooms list, since only the pointer is copied, but nothing here changes that list.
    CodeFormInput typed = _input;
    typed.texts[kValue] = _edits[kValue]->text();
    const double value = asDouble(codeNumber(typed, kValue));
    // Text that codeNumber can't read has become 0.0, so it is refused here together with zero and
    // negative values.
    if (value <= 0) {
        showSnack(this, promoText("nhap_gia_tri", "Vui lòng nhập giá trị giảm hợp lệ."),
                  {.error = true});
        _edits[kValue]->setFocus();
        return false;
    }
    // The percentage limit doesn't apply to an amount, where 50000 is an ordinary value. Every
    // type other than "amount" counts as a percentage, as in isMoneyText.
    if (const auto over = percentRefusal(value); over && _input.discountType != u"amount") {
        showSnack(this, *over, {.error = true});
        _edits[kValue]->setFocus();
        return false;
    }
    return true;
}

// Brings the text and date fields into _input, then builds the record from _input alone; a field
// whose widget is gone keeps the text _input last held. The code is trimmed and put in upper case,
// so " tet10 " is sent as "TET10". Minimum nights and maximum uses that give no whole number are
// sent as 0.
json::object EnginePromoCodeForm::_body()
{
    for (std::size_t i = 0; i < _edits.size(); ++i)
        if (_edits[i])
            _input.texts[i] = _edits[i]->text();
    if (_from)
        _input.validFrom = _from->text();
    if (_to)
        _input.validTo = _to->text();
    const auto &texts = _input.texts;
    return json::object{{"code", toJson(texts[kCode].trimmed().toUpper())},
                        {"name", toJson(texts[kName].trimmed())},
                        {"discount_type", toJson(_input.discountType)},
                        {"discount_value", codeNumber(_input, kValue)},
                        {"applies_to", toJson(_input.appliesTo)},
                        {"min_nights", promoWhole(texts[kMinNights]).value_or(0)},
                        {"min_amount", codeNumber(_input, kMinAmount)},
                        {"max_discount", codeNumber(_input, kMaxDiscount)},
                        {"room_type_ids", idArray(*_input.rooms)},
                        {"valid_from", toJson(_input.validFrom)},
                        {"valid_to", toJson(_input.validTo)},
                        {"max_uses", promoWhole(texts[kMaxUses]).value_or(0)},
                        {"is_active", _input.active}};
}

QCoro::Task<> PromotionsTab::_codeForm(std::optional<json::object> code)
{
    // The tab can be destroyed while the dialog is open, so after the await no member may be
    // touched until this watch has been tested.
    auto alive = _life.watch();
    // Read now, because code is moved into the form further down and must not be asked afterwards.
    const bool editing = code.has_value();
    PmsRepository *repo = _repo;
    // Captures the repository and not the tab, so a save doesn't go through this. The repository
    // has to live as long as the form can send.
    EnginePromoCodeForm::Send send = [repo](std::optional<qint64> id, json::object body) {
        return answerNotNeeded(repo->savePromoCode(id, std::move(body)));
    };
    const QString success = editing ? promoText("da_luu_ma", "Đã lưu mã giảm giá.")
                                    : promoText("da_them_ma", "Đã thêm mã giảm giá.");
    auto *form = new EnginePromoCodeForm(std::move(code), _roomTypes(), std::move(send), window());
    const DialogEnd end = co_await openSavingDialog(form);
    if (alive.expired())
        co_return;
    co_await _afterForm(end, success);
}
