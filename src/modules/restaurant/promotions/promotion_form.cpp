/*
 * Builds the add and edit dialog of a promotion and turns its fields back into the JSON that the
 * repository saves. The constructor first reads the record into members, then lays out the inputs
 * from those members, and last hands the dialog a save callback. Text lines are read when saving,
 * while the two dropdowns and the chips write each change straight into the form's state. The chip
 * handlers share their id lists with the form through shared pointers, so collecting the body
 * needs no search through the chips.
 */
#include "modules/restaurant/promotions/promotion_form.h"

#include "core/base/api_client.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "modules/restaurant/promotions/promotion_summary.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/restaurant/setup/setup_form_dialog.h"
#include "modules/restaurant/setup/setup_parts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using PromotionChoices = QList<std::pair<qint64, QString>>;
using PromotionChosen = std::shared_ptr<QList<qint64>>;

// Puts the promotion prefix before the key, so "sua" is looked up as "admin.app.promo.sua" with
// the Vietnamese text as fallback.
QString promoFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.promo."_s + key, fallback);
}

// Makes one text input. The hint is a placeholder and not part of text(), so a date line left
// empty sends an empty string and not "YYYY-MM-DD".
QLineEdit *promoLine(const QString &name, const QString &text, const QString &label,
                     const QString &hint = {})
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    edit->setAccessibleName(label);
    return edit;
}

// One selectable chip per choice; `chosen` keeps the selected values, the starting ones first,
// then in the order they were picked.
QWidget *promoChips(const QString &name, const PromotionChoices &choices, PromotionChosen chosen)
{
    auto *host = new QWidget;
    auto *flow = new FlowLayout(6, 6, host);
    flow->setContentsMargins(0, 0, 0, 0);
    // The three colours are filled in by one arg() call: %1 is the border and the checked
    // background, %2 the text and %3 the focus border.
    const QString style =
        u"QPushButton { border: 1px solid %1; border-radius: 14px; padding: 4px 12px;"
        u" background: white; color: %2; }"
        u" QPushButton:checked { background: %1; color: white; }"
        u" QPushButton:focus { border: 2px solid %3; }"_s.arg(
            AppColor::primary.name(), AppColor::text.name(), AppColor::text.name());
    for (const auto &[value, label] : choices) {
        auto *chip = new QPushButton(label);
        // Each known by its value, so that the input a session took away comes back to it.
        chip->setObjectName(name + u'_' + QString::number(value));
        chip->setCheckable(true);
        // Set before the handler is connected, so showing the starting choice doesn't run it and
        // the loaded order stays as it was.
        chip->setChecked(chosen->contains(value));
        chip->setAccessibleName(label);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(style);
        // The handler runs long after the loop has ended, so it gets its own copy of the value.
        const qint64 v = value;
        // Starting from {3, 1}, switching 3 off leaves {1}, and switching it on again gives {1,
        // 3}. The handler holds a share of the list, which therefore lives as long as the chips
        // do. An id without a chip is never touched here and is still in the list when the form
        // saves.
        QObject::connect(chip, &QPushButton::toggled, host, [chosen, v](bool on) {
            if (on && !chosen->contains(v))
                chosen->append(v);
            else if (!on)
                chosen->removeAll(v);
        });
        flow->addWidget(chip);
    }
    return host;
}

// An empty selection becomes an empty array, so the key is still sent and carries no ids.
json::array promoIdList(const QList<qint64> &ids)
{
    json::array list;
    for (const qint64 id : ids)
        list.push_back(id);
    return list;
}

// The value of a percent promotion is a percentage; any other amount is money.
json::value promoNumber(const QLineEdit *field, const json::value &loaded, bool percent)
{
    // One of two readers with the same signature is picked and gets both the typed text and the
    // loaded value. A text from which the reader gives no number is sent as 0.
    return (percent ? editedPercent : editedMoney)(field->text(), loaded).value_or(0.0);
}

} // namespace

RestaurantPromotionForm::RestaurantPromotionForm(RestaurantRepository &repo,
                                                 const json::object &board,
                                                 const std::optional<json::object> &promotion,
                                                 QWidget *context)
    : SetupFormDialog(u"promotionForm"_s,
                      promotion ? promoFormText(u"sua"_s, u"Sửa khuyến mãi"_s)
                                : promoFormText(u"them"_s, u"Thêm khuyến mãi"_s),
                      context, 560),
      _repo(&repo)
{
    // A new promotion goes through the same reading and layout with an empty object, so neither
    // needs a separate path for it.
    const json::object p = promotion.value_or(json::object{});
    // Has to come before the layout: the inputs and chips take their starting state from the
    // members filled here.
    _read(p, promotion.has_value());
    _layOut(p, board, promotion.has_value());
    setCreates(!promotion);
    // The body is built afresh on each save. When _body() throws, savePromotion isn't reached and
    // nothing is sent. _id is empty for a new promotion and holds the record's id for an edited
    // one.
    setSave([this] {
        json::object body = _body();
        return _repo->savePromotion(std::move(body), _id);
    });
}

void RestaurantPromotionForm::_read(const json::object &p, bool existing)
{
    // Just the exact text "fixed" selects a money amount; a missing or unknown type is treated as
    // a percentage. _body() splits the two the same way.
    _type = asStr(member(p, "discount_type")) == u"fixed" ? u"fixed"_s : u"percent"_s;
    // The three amounts are kept as the JSON values that came, next to the formatted texts shown,
    // because promoNumber() needs both.
    _loadedValue = member(p, "discount_value");
    _loadedMax = member(p, "max_discount");
    _loadedMin = member(p, "min_subtotal");
    const qint64 startOutlet = asInt(member(p, "outlet_id")).value_or(0);
    // A missing, zero or negative outlet becomes 0, the value of the "Tất cả cơ sở" option.
    _outlet = startOutlet > 0 ? startOutlet : 0;
    *_categories = promotionIds(asStr(member(p, "category_ids")));
    *_days = promotionIds(asStr(member(p, "days_of_week")));
    if (existing)
        _id = asInt(member(p, "id"));
}

// Creates the inputs in reading order, each with its starting text. It needs the members set by
// _read(), and it sets the pointers that _body() dereferences, so it has to run once before any
// save.
void RestaurantPromotionForm::_layOut(const json::object &p, const json::object &board,
                                      bool existing)
{
    const QString nameLabel = promoFormText(u"ten_khuyen_mai"_s, u"Tên khuyến mãi"_s);
    _name = promoLine(u"promoName"_s, asStr(member(p, "name")), nameLabel);
    const QString codeLabel = promoFormText(u"ma_auto"_s, u"Mã (trống = tự động)"_s);
    _code = promoLine(u"promoCode"_s, asStr(member(p, "code")), codeLabel);
    addField(
        formRow({formField(nameLabel, _name, {.required = true}), formField(codeLabel, _code)}));

    // The values are the words stored in the record and sent back; the translated labels are for
    // display alone.
    const FormDropdown<QString>::Options types{
        {u"percent"_s, promoFormText(u"kieu_percent"_s, u"Phần trăm"_s)},
        {u"fixed"_s, promoFormText(u"kieu_fixed"_s, u"Số tiền"_s)}};
    // Switching the type changes _type but leaves the text of the value line alone. _body() reads
    // that text by the type chosen at the time of saving.
    auto *typeBox = formDropdown<QString>(
        _type, types, [this](std::optional<QString> v) { _type = v.value_or(u"percent"_s); });
    typeBox->setObjectName(u"promoType"_s);
    const QString typeLabel = promoFormText(u"kieu_giam"_s, u"Kiểu giảm"_s);
    typeBox->setAccessibleName(typeLabel);
    const QString valueLabel = promoFormText(u"gia_tri"_s, u"Giá trị"_s);
    // The starting text follows the loaded type: a money format for "fixed", a percent format
    // otherwise.
    _value =
        promoLine(u"promoValue"_s,
                  _type == u"fixed" ? moneyEditText(_loadedValue) : percentEditText(_loadedValue),
                  valueLabel);
    addField(formRow(
        {formField(typeLabel, typeBox), formField(valueLabel, _value, {.required = true})}));

    const QString maxLabel = promoFormText(u"giam_toi_da"_s, u"Giảm tối đa"_s);
    _maxDiscount = promoLine(u"promoMaxDiscount"_s, moneyEditText(_loadedMax), maxLabel);
    const QString minLabel = promoFormText(u"hd_toi_thieu"_s, u"Hóa đơn tối thiểu"_s);
    _minSubtotal = promoLine(u"promoMinSubtotal"_s, moneyEditText(_loadedMin, u"0"_s), minLabel);
    addField(formRow({formField(maxLabel, _maxDiscount), formField(minLabel, _minSubtotal)}));

    // The entry with value 0 comes first and matches the start of _outlet when the promotion isn't
    // bound to one outlet.
    FormDropdown<qint64>::Options outlets{{0, promoFormText(u"tat_ca_co_so"_s, u"Tất cả cơ sở"_s)}};
    for (const json::object &o : asList(member(board, "outletList")))
        outlets.append({asInt(member(o, "id")).value_or(0), asStr(member(o, "name"))});
    auto *outletBox = formDropdown<qint64>(
        _outlet, outlets, [this](std::optional<qint64> v) { _outlet = v.value_or(0); });
    outletBox->setObjectName(u"promoOutlet"_s);
    const QString outletLabel = promoFormText(u"co_so"_s, u"Cơ sở áp dụng"_s);
    outletBox->setAccessibleName(outletLabel);
    addField(formField(outletLabel, outletBox));

    const QList<json::object> categoryList = asList(member(board, "categories"));
    // Without categories on the board the whole field is left out. _categories still holds the
    // loaded ids, so saving sends them back unchanged.
    if (!categoryList.isEmpty()) {
        PromotionChoices choices;
        // The outlet is part of the label, which keeps categories of the same name in two outlets
        // apart.
        for (const json::object &c : categoryList)
            choices.append({asInt(member(c, "id")).value_or(0),
                            asStr(member(c, "name")) + u" — "_s + asStr(member(c, "outlet"))});
        addField(formField(promoFormText(u"danh_muc"_s, u"Chỉ áp dụng cho danh mục"_s),
                           promoChips(u"categoryChip"_s, choices, _categories)));
    }
    // Weekdays count from Monday as 1 to Sunday as 7, while the Vietnamese labels start at T2. A
    // stored "1,7" therefore checks T2 and CN.
    const PromotionChoices dayChoices{{1, u"T2"_s}, {2, u"T3"_s}, {3, u"T4"_s}, {4, u"T5"_s},
                                      {5, u"T6"_s}, {6, u"T7"_s}, {7, u"CN"_s}};
    addField(formField(promoFormText(u"ngay_trong_tuan"_s, u"Ngày trong tuần"_s),
                       promoChips(u"dayChip"_s, dayChoices, _days)));

    const QString fromLabel = promoFormText(u"tu_gio"_s, u"Từ giờ"_s);
    // A stored "9:30:00" starts as "09:30", the form the hint asks for.
    _timeFrom = promoLine(u"promoTimeFrom"_s, promotionHour(asStr(member(p, "time_from"))),
                          fromLabel, u"HH:mm"_s);
    const QString toLabel = promoFormText(u"den_gio"_s, u"Đến giờ"_s);
    _timeTo = promoLine(u"promoTimeTo"_s, promotionHour(asStr(member(p, "time_to"))), toLabel,
                        u"HH:mm"_s);
    addField(formRow({formField(fromLabel, _timeFrom), formField(toLabel, _timeTo)}));

    const QString dateFromLabel = promoFormText(u"tu_ngay"_s, u"Từ ngày"_s);
    _dateFrom = promoLine(u"promoDateFrom"_s, asStr(member(p, "date_from")), dateFromLabel,
                          u"YYYY-MM-DD"_s);
    const QString dateToLabel = promoFormText(u"den_ngay"_s, u"Đến ngày"_s);
    _dateTo =
        promoLine(u"promoDateTo"_s, asStr(member(p, "date_to")), dateToLabel, u"YYYY-MM-DD"_s);
    addField(formRow({formField(dateFromLabel, _dateFrom), formField(dateToLabel, _dateTo)}));

    const QString limitLabel = promoFormText(u"gioi_han"_s, u"Giới hạn lượt dùng"_s);
    _limit = promoLine(u"promoLimit"_s, asStr(member(p, "usage_limit")), limitLabel);
    const QString activeText = promoFormText(u"dang_bat"_s, u"Đang bật"_s);
    _active = new QCheckBox(activeText);
    _active->setObjectName(u"promoActive"_s);
    _active->setAccessibleName(activeText);
    // A new promotion starts switched on; an existing one shows its own state.
    _active->setChecked(!existing || asFlag(member(p, "is_active")));
    addField(formRow({formField(limitLabel, _limit),
                      formField(promoFormText(u"trang_thai"_s, u"Trạng thái"_s), _active)}));

    const QString noteLabel = promoFormText(u"ghi_chu"_s, u"Ghi chú"_s);
    _note = promoLine(u"promoNote"_s, asStr(member(p, "note")), noteLabel);
    addField(formField(noteLabel, _note));
    // Rows that wrap are measured late; the room left over goes below the last field.
    auto *rest = new QWidget;
    rest->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    addField(rest);
}

// Collects the inputs and the state kept by the dropdowns and chips. It changes nothing in the
// form, so a refused save can be tried again with the same texts.
json::object RestaurantPromotionForm::_body() const
{
    const bool percent = _type != u"fixed";
    const json::value discount = promoNumber(_value, _loadedValue, percent);
    // The bound applies to percentages alone: a fixed amount of 50000 would be far over it and
    // still has to pass. Throwing before the body is filled ends the save with the refusal as its
    // message.
    if (const auto over = percentRefusal(asDouble(discount)); over && percent)
        throw ApiException(*over);
    json::object body;
    body["name"] = toJson(_name->text().trimmed());
    body["code"] = toJson(_code->text().trimmed());
    body["discount_type"] = toJson(_type);
    body["discount_value"] = discount;
    // The cap and the minimum bill are money under both discount types, hence the fixed false.
    body["max_discount"] = promoNumber(_maxDiscount, _loadedMax, false);
    body["min_subtotal"] = promoNumber(_minSubtotal, _loadedMin, false);
    body["outlet_id"] = _outlet;
    body["category_ids"] = promoIdList(*_categories);
    body["days_of_week"] = promoIdList(*_days);
    body["time_from"] = toJson(_timeFrom->text().trimmed());
    body["time_to"] = toJson(_timeTo->text().trimmed());
    body["date_from"] = toJson(_dateFrom->text().trimmed());
    body["date_to"] = toJson(_dateTo->text().trimmed());
    body["usage_limit"] = setupWholeNumber(_limit->text(), 0);
    // Sent as the number 1 or 0, not as a JSON boolean.
    body["is_active"] = _active->isChecked() ? 1 : 0;
    body["note"] = toJson(_note->text().trimmed());
    return body;
}
