#include "modules/restaurant/promotions/promotion_form.h"

#include "core/api_client.h"
#include "core/app_theme.h"
#include "core/flow_layout.h"
#include "core/form_kit.h"
#include "core/form_readings.h"
#include "core/i18n.h"
#include "core/json_utils.h"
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

QString promoFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.promo."_s + key, fallback);
}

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
    const QString style =
        u"QPushButton { border: 1px solid %1; border-radius: 14px; padding: 4px 12px;"
        u" background: white; color: %2; }"
        u" QPushButton:checked { background: %1; color: white; }"
        u" QPushButton:focus { border: 2px solid %3; }"_s.arg(
            AppColor::primary.name(), AppColor::text.name(), AppColor::text.name());
    for (const auto &[value, label] : choices) {
        auto *chip = new QPushButton(label);
        chip->setObjectName(name);
        chip->setCheckable(true);
        chip->setChecked(chosen->contains(value));
        chip->setAccessibleName(label);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(style);
        const qint64 v = value;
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
    return (percent ? editedPercent : editedMoney)(field->text(), loaded).value_or(0.0);
}

} // namespace

QPointer<SetupFormDialog> promotionForm(RestaurantRepository &repo, const json::object &board,
                                        const std::optional<json::object> &promotion,
                                        QWidget *context)
{
    const json::object p = promotion.value_or(json::object{});
    const bool existing = promotion.has_value();
    const QString title = existing ? promoFormText(u"sua"_s, u"Sửa khuyến mãi"_s)
                                   : promoFormText(u"them"_s, u"Thêm khuyến mãi"_s);
    QPointer<SetupFormDialog> dialog = new SetupFormDialog(u"promotionForm"_s, title, context, 560);
    dialog->setCreates(!existing);

    const QString nameLabel = promoFormText(u"ten_khuyen_mai"_s, u"Tên khuyến mãi"_s);
    QLineEdit *name = promoLine(u"promoName"_s, asStr(member(p, "name")), nameLabel);
    const QString codeLabel = promoFormText(u"ma_auto"_s, u"Mã (trống = tự động)"_s);
    QLineEdit *code = promoLine(u"promoCode"_s, asStr(member(p, "code")), codeLabel);
    dialog->addField(
        formRow({formField(nameLabel, name, {.required = true}), formField(codeLabel, code)}));

    auto type = std::make_shared<QString>(
        asStr(member(p, "discount_type")) == u"fixed" ? u"fixed"_s : u"percent"_s);
    const FormDropdown<QString>::Options types{
        {u"percent"_s, promoFormText(u"kieu_percent"_s, u"Phần trăm"_s)},
        {u"fixed"_s, promoFormText(u"kieu_fixed"_s, u"Số tiền"_s)}};
    auto *typeBox = formDropdown<QString>(
        *type, types, [type](std::optional<QString> v) { *type = v.value_or(u"percent"_s); });
    typeBox->setObjectName(u"promoType"_s);
    const QString typeLabel = promoFormText(u"kieu_giam"_s, u"Kiểu giảm"_s);
    typeBox->setAccessibleName(typeLabel);
    const QString valueLabel = promoFormText(u"gia_tri"_s, u"Giá trị"_s);
    const json::value loadedValue = member(p, "discount_value");
    QLineEdit *value = promoLine(
        u"promoValue"_s,
        *type == u"fixed" ? moneyEditText(loadedValue) : percentEditText(loadedValue), valueLabel);
    dialog->addField(
        formRow({formField(typeLabel, typeBox), formField(valueLabel, value, {.required = true})}));

    const QString maxLabel = promoFormText(u"giam_toi_da"_s, u"Giảm tối đa"_s);
    const json::value loadedMax = member(p, "max_discount");
    QLineEdit *maxDiscount = promoLine(u"promoMaxDiscount"_s, moneyEditText(loadedMax), maxLabel);
    const QString minLabel = promoFormText(u"hd_toi_thieu"_s, u"Hóa đơn tối thiểu"_s);
    const json::value loadedMin = member(p, "min_subtotal");
    QLineEdit *minSubtotal =
        promoLine(u"promoMinSubtotal"_s, moneyEditText(loadedMin, u"0"_s), minLabel);
    dialog->addField(formRow({formField(maxLabel, maxDiscount), formField(minLabel, minSubtotal)}));

    const qint64 startOutlet = asInt(member(p, "outlet_id")).value_or(0);
    auto outlet = std::make_shared<qint64>(startOutlet > 0 ? startOutlet : 0);
    FormDropdown<qint64>::Options outlets{{0, promoFormText(u"tat_ca_co_so"_s, u"Tất cả cơ sở"_s)}};
    for (const json::object &o : asList(member(board, "outletList")))
        outlets.append({asInt(member(o, "id")).value_or(0), asStr(member(o, "name"))});
    auto *outletBox = formDropdown<qint64>(
        *outlet, outlets, [outlet](std::optional<qint64> v) { *outlet = v.value_or(0); });
    outletBox->setObjectName(u"promoOutlet"_s);
    const QString outletLabel = promoFormText(u"co_so"_s, u"Cơ sở áp dụng"_s);
    outletBox->setAccessibleName(outletLabel);
    dialog->addField(formField(outletLabel, outletBox));

    auto categories =
        std::make_shared<QList<qint64>>(promotionIds(asStr(member(p, "category_ids"))));
    const QList<json::object> categoryList = asList(member(board, "categories"));
    if (!categoryList.isEmpty()) {
        PromotionChoices choices;
        for (const json::object &c : categoryList)
            choices.append({asInt(member(c, "id")).value_or(0),
                            asStr(member(c, "name")) + u" — "_s + asStr(member(c, "outlet"))});
        dialog->addField(formField(promoFormText(u"danh_muc"_s, u"Chỉ áp dụng cho danh mục"_s),
                                   promoChips(u"categoryChip"_s, choices, categories)));
    }
    auto days = std::make_shared<QList<qint64>>(promotionIds(asStr(member(p, "days_of_week"))));
    const PromotionChoices dayChoices{{1, u"T2"_s}, {2, u"T3"_s}, {3, u"T4"_s}, {4, u"T5"_s},
                                      {5, u"T6"_s}, {6, u"T7"_s}, {7, u"CN"_s}};
    dialog->addField(formField(promoFormText(u"ngay_trong_tuan"_s, u"Ngày trong tuần"_s),
                               promoChips(u"dayChip"_s, dayChoices, days)));

    const QString fromLabel = promoFormText(u"tu_gio"_s, u"Từ giờ"_s);
    QLineEdit *timeFrom = promoLine(
        u"promoTimeFrom"_s, promotionHour(asStr(member(p, "time_from"))), fromLabel, u"HH:mm"_s);
    const QString toLabel = promoFormText(u"den_gio"_s, u"Đến giờ"_s);
    QLineEdit *timeTo = promoLine(u"promoTimeTo"_s, promotionHour(asStr(member(p, "time_to"))),
                                  toLabel, u"HH:mm"_s);
    dialog->addField(formRow({formField(fromLabel, timeFrom), formField(toLabel, timeTo)}));

    const QString dateFromLabel = promoFormText(u"tu_ngay"_s, u"Từ ngày"_s);
    QLineEdit *dateFrom = promoLine(u"promoDateFrom"_s, asStr(member(p, "date_from")),
                                    dateFromLabel, u"YYYY-MM-DD"_s);
    const QString dateToLabel = promoFormText(u"den_ngay"_s, u"Đến ngày"_s);
    QLineEdit *dateTo =
        promoLine(u"promoDateTo"_s, asStr(member(p, "date_to")), dateToLabel, u"YYYY-MM-DD"_s);
    dialog->addField(formRow({formField(dateFromLabel, dateFrom), formField(dateToLabel, dateTo)}));

    const QString limitLabel = promoFormText(u"gioi_han"_s, u"Giới hạn lượt dùng"_s);
    QLineEdit *limit = promoLine(u"promoLimit"_s, asStr(member(p, "usage_limit")), limitLabel);
    const QString activeText = promoFormText(u"dang_bat"_s, u"Đang bật"_s);
    auto *active = new QCheckBox(activeText);
    active->setObjectName(u"promoActive"_s);
    active->setAccessibleName(activeText);
    active->setChecked(!existing || asFlag(member(p, "is_active")));
    dialog->addField(formRow({formField(limitLabel, limit),
                              formField(promoFormText(u"trang_thai"_s, u"Trạng thái"_s), active)}));

    const QString noteLabel = promoFormText(u"ghi_chu"_s, u"Ghi chú"_s);
    QLineEdit *note = promoLine(u"promoNote"_s, asStr(member(p, "note")), noteLabel);
    dialog->addField(formField(noteLabel, note));
    // Rows that wrap are measured late; the room left over goes below the last field.
    auto *rest = new QWidget;
    rest->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    dialog->addField(rest);

    std::optional<qint64> id;
    if (existing)
        id = asInt(member(p, "id"));
    RestaurantRepository *r = &repo;
    dialog->setSave([r, id, name, code, type, value, maxDiscount, minSubtotal, outlet, categories,
                     days, timeFrom, timeTo, dateFrom, dateTo, limit, active, note, loadedValue,
                     loadedMax, loadedMin] {
        const bool percent = *type != u"fixed";
        const json::value discount = promoNumber(value, loadedValue, percent);
        if (const auto over = percentRefusal(asDouble(discount)); over && percent)
            throw ApiException(*over);
        json::object body;
        body["name"] = toJson(name->text().trimmed());
        body["code"] = toJson(code->text().trimmed());
        body["discount_type"] = toJson(*type);
        body["discount_value"] = discount;
        body["max_discount"] = promoNumber(maxDiscount, loadedMax, false);
        body["min_subtotal"] = promoNumber(minSubtotal, loadedMin, false);
        body["outlet_id"] = *outlet;
        body["category_ids"] = promoIdList(*categories);
        body["days_of_week"] = promoIdList(*days);
        body["time_from"] = toJson(timeFrom->text().trimmed());
        body["time_to"] = toJson(timeTo->text().trimmed());
        body["date_from"] = toJson(dateFrom->text().trimmed());
        body["date_to"] = toJson(dateTo->text().trimmed());
        body["usage_limit"] = setupWholeNumber(limit->text(), 0);
        body["is_active"] = active->isChecked() ? 1 : 0;
        body["note"] = toJson(note->text().trimmed());
        return r->savePromotion(std::move(body), id);
    });
    return dialog;
}
