#include "modules/pms/engine/promotions_tab.h"

#include "core/form_kit.h"
#include "core/form_readings.h"
#include "core/json_utils.h"
#include "core/notices.h"
#include "core/saving_dialog.h"
#include "core/web_button.h"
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

// What the promo code form holds when it opens, and what its save sends.
struct CodeFormInput {
    // code, name, value, minimum nights, minimum amount, maximum discount, maximum uses
    std::array<QString, 7> texts;
    std::array<json::value, 7> loaded; // sent back while its text is unchanged
    QString validFrom;
    QString validTo;
    QString discountType;
    QString appliesTo;
    bool active = true;
    std::shared_ptr<QList<qint64>> rooms = std::make_shared<QList<qint64>>();
};

enum CodeText { kCode, kName, kValue, kMinNights, kMinAmount, kMaxDiscount, kMaxUses };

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
    const bool known = std::any_of(options.cbegin(), options.cend(),
                                   [&value](const auto &o) { return o.first == value; });
    if (!known)
        options.append({value, value});
    return options;
}

} // namespace

QCoro::Task<> PromotionsTab::_codeForm(std::optional<json::object> code)
{
    auto alive = _life.watch();
    const bool editing = code.has_value();
    const json::object record = code.value_or(json::object{});
    const qint64 id = asInt(member(record, "id")).value_or(0);
    auto input = std::make_shared<CodeFormInput>();
    const char *keys[] = {"code",       "name",         "discount_value", "min_nights",
                          "min_amount", "max_discount", "max_uses"};
    input->discountType = promoStr(member(record, "discount_type"), u"percent"_s);
    for (std::size_t i = 0; i < input->texts.size(); ++i) {
        input->loaded[i] = member(record, keys[i]);
        if (i == kValue || isMoneyText(i, input->discountType))
            input->texts[i] = isMoneyText(i, input->discountType)
                                  ? moneyEditText(input->loaded[i])
                                  : percentEditText(input->loaded[i]);
        else
            input->texts[i] = asStr(input->loaded[i]);
    }
    input->validFrom = asStr(member(record, "valid_from"));
    input->validTo = asStr(member(record, "valid_to"));
    input->appliesTo = promoStr(member(record, "applies_to"), u"both"_s);
    input->active = !editing || asFlag(member(record, "is_active"));
    *input->rooms = promoIdsOf(member(record, "room_type_ids"));

    const QString title =
        editing ? promoText("sua_ma", "Sửa mã giảm giá") : promoText("tao_ma", "Tạo mã giảm giá");
    auto *dialog = new EngineDialog(u"promoCodeForm"_s, title, 560 + 48, window());
    QVBoxLayout *body = dialog->body();
    body->setSpacing(8);
    std::array<QPointer<QLineEdit>, 7> edits;
    const char *names[] = {"codeCode",      "codeName",        "codeValue",  "codeMinNights",
                           "codeMinAmount", "codeMaxDiscount", "codeMaxUses"};
    for (std::size_t i = 0; i < edits.size(); ++i) {
        edits[i] = new QLineEdit(input->texts[i]);
        edits[i]->setObjectName(QString::fromLatin1(names[i]));
    }
    edits[kCode]->setInputMethodHints(Qt::ImhUppercaseOnly);
    for (CodeText i : {kValue, kMinAmount, kMaxDiscount})
        edits[i]->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    for (CodeText i : {kMinNights, kMaxUses})
        edits[i]->setInputMethodHints(Qt::ImhDigitsOnly);

    body->addWidget(
        formRow({formField(promoText("ma", "Mã"), edits[kCode], {.required = true}),
                 formField(promoText("ten_ma", "Tên mã"), edits[kName], {.required = true})}));
    auto *kind = formDropdown<QString>(
        input->discountType,
        codeOptions({{u"percent"_s, u"%"_s}, {u"amount"_s, promoText("so_tien", "Số tiền")}},
                    input->discountType),
        [input](std::optional<QString> v) { input->discountType = v.value_or(u"percent"_s); });
    kind->setObjectName(u"codeKind"_s);
    auto *applies = formDropdown<QString>(
        input->appliesTo,
        codeOptions({{u"room"_s, promoText("phong", "Phòng")},
                     {u"addon"_s, promoText("dich_vu", "Dịch vụ")},
                     {u"both"_s, promoText("ca_hai", "Cả hai")}},
                    input->appliesTo),
        [input](std::optional<QString> v) { input->appliesTo = v.value_or(u"both"_s); });
    applies->setObjectName(u"codeAppliesTo"_s);
    body->addWidget(formRow(
        {formField(promoText("kieu_giam", "Kiểu giảm"), kind),
         formField(promoText("gia_tri_giam", "Giá trị giảm"), edits[kValue], {.required = true}),
         formField(promoText("ap_dung_cho", "Áp dụng cho"), applies)}));
    body->addWidget(formRow(
        {formField(promoText("so_dem_toi_thieu", "Số đêm tối thiểu"), edits[kMinNights]),
         formField(promoText("gia_tri_don_toi_thieu", "Giá trị đơn tối thiểu"), edits[kMinAmount]),
         formField(promoText("giam_toi_da", "Giảm tối đa"), edits[kMaxDiscount])}));
    QPointer<PromoDateField> from = new PromoDateField(input->validFrom);
    from->setObjectName(u"codeValidFrom"_s);
    from->edit()->setAccessibleName(promoText("hieu_luc_tu", "Hiệu lực từ"));
    QPointer<PromoDateField> to = new PromoDateField(input->validTo);
    to->setObjectName(u"codeValidTo"_s);
    to->edit()->setAccessibleName(promoText("hieu_luc_den", "Hiệu lực đến"));
    body->addWidget(formRow(
        {formField(promoText("hieu_luc_tu", "Hiệu lực từ"), from),
         formField(promoText("hieu_luc_den", "Hiệu lực đến"), to),
         formField(promoText("so_luot_dung_toi_da", "Số lượt dùng tối đa"), edits[kMaxUses])}));
    body->addWidget(codeFormHeading(promoText("ap_dung_cho_loai_phong", "Áp dụng cho loại phòng")));
    body->addWidget(promoIdChips(_roomTypes(), input->rooms, u"codeRoom_"_s));
    auto *hint = new QLabel(promoText("de_trong_tat_ca", "Để trống để áp dụng cho tất cả."));
    hint->setStyleSheet(u"color: #6C757D; font-size: 12px;"_s);
    body->addWidget(hint);
    auto activeRow = std::make_shared<QPointer<CheckRow>>();
    *activeRow = new CheckRow(input->active, promoText("kich_hoat", "Kích hoạt"),
                              [input, activeRow](bool v) {
                                  input->active = v;
                                  if (*activeRow)
                                      (*activeRow)->setValue(v);
                              });
    (*activeRow)->setObjectName(u"codeActive"_s);
    body->addWidget(*activeRow);

    dialog->buttons()->addStretch(1);
    dialog->addTextButton(commonText("huy", "Hủy"), QDialog::Rejected)
        ->setObjectName(u"codeCancel"_s);
    dialog->addSaveButton(commonText("luu", "Lưu"))->setObjectName(u"codeSave"_s);
    QPointer<EngineDialog> dialogGuard(dialog);
    dialog->setCheck([edits, input, dialogGuard] {
        if (!edits[kCode] || !edits[kName] || !edits[kValue])
            return false;
        if (edits[kCode]->text().trimmed().isEmpty() || edits[kName]->text().trimmed().isEmpty()) {
            showSnack(dialogGuard, promoText("nhap_ma_ten", "Vui lòng nhập mã và tên mã."),
                      {.error = true});
            return false;
        }
        CodeFormInput typed = *input;
        typed.texts[kValue] = edits[kValue]->text();
        const double value = asDouble(codeNumber(typed, kValue));
        if (value <= 0) {
            showSnack(dialogGuard, promoText("nhap_gia_tri", "Vui lòng nhập giá trị giảm hợp lệ."),
                      {.error = true});
            edits[kValue]->setFocus();
            return false;
        }
        if (const auto over = percentRefusal(value); over && input->discountType != u"amount") {
            showSnack(dialogGuard, *over, {.error = true});
            edits[kValue]->setFocus();
            return false;
        }
        return true;
    });
    dialog->setCreates(!editing);
    dialog->setWrite([this, input, edits, from, to, editing, id] {
        for (std::size_t i = 0; i < edits.size(); ++i)
            if (edits[i])
                input->texts[i] = edits[i]->text();
        if (from)
            input->validFrom = from->text();
        if (to)
            input->validTo = to->text();
        const auto &texts = input->texts;
        json::object request{{"code", toJson(texts[kCode].trimmed().toUpper())},
                             {"name", toJson(texts[kName].trimmed())},
                             {"discount_type", toJson(input->discountType)},
                             {"discount_value", codeNumber(*input, kValue)},
                             {"applies_to", toJson(input->appliesTo)},
                             {"min_nights", promoWhole(texts[kMinNights]).value_or(0)},
                             {"min_amount", codeNumber(*input, kMinAmount)},
                             {"max_discount", codeNumber(*input, kMaxDiscount)},
                             {"room_type_ids", idArray(*input->rooms)},
                             {"valid_from", toJson(input->validFrom)},
                             {"valid_to", toJson(input->validTo)},
                             {"max_uses", promoWhole(texts[kMaxUses]).value_or(0)},
                             {"is_active", input->active}};
        const std::optional<qint64> target = editing ? std::optional(id) : std::nullopt;
        return answerNotNeeded(_repo->savePromoCode(target, std::move(request)));
    });
    const QString success = editing ? promoText("da_luu_ma", "Đã lưu mã giảm giá.")
                                    : promoText("da_them_ma", "Đã thêm mã giảm giá.");
    const DialogEnd end = co_await openSavingDialog(dialog);
    if (alive.expired())
        co_return;
    co_await _afterForm(end, success);
}
