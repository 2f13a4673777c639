/*
 * Fills a form from the coupon record passed in, or from defaults when there is none, and turns
 * the fields back into a JSON body on save. The stored discount value and minimum amount are kept
 * beside their edit fields, because the body is computed from the typed text together with the
 * loaded value. The chosen discount type lives in a member that the dropdown updates, and it
 * decides whether the value is read as a percentage or as money. Saving checks the percentage
 * first, then builds the body and hands it to the caller's action.
 */
#include "modules/tour/coupons/coupon_form_dialog.h"

#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "modules/tour/tour_sales_form.h"
#include "modules/tour/tour_sales_parts.h"
#include "modules/tour/tour_ui.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCouponFormWidth = 420;

QString couponFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.tour_coupons."_s + key, fallback);
}

// The coupon's value under `key` as text; `whenAbsent` when it holds none.
QString couponFormValue(const std::optional<json::object> &coupon, std::string_view key,
                        const QString &whenAbsent = {})
{
    if (!coupon)
        return whenAbsent;
    const json::value &v = member(*coupon, key);
    // An explicit JSON null counts as absent, so a coupon whose "max_uses" is null fills its field
    // with "0" rather than an empty text.
    return v.is_null() ? whenAbsent : asStr(v);
}

// A text, or null when it is empty.
json::value couponTextOrNull(const QString &text)
{
    return text.isEmpty() ? json::value(nullptr) : toJson(text);
}

class CouponFormDialog : public TourSalesForm {
public:
    CouponFormDialog(std::optional<json::object> coupon, CouponSave save, QWidget *parent);

protected:
    QCoro::Task<> save() override;

private:
    QLineEdit *_line(const char *key, const QString &text, Qt::InputMethodHints hints = {});
    json::object _body() const;
    // The value of a "percent" coupon is a percentage; any other is money.
    json::value _value() const;

    CouponSave _saveAction;
    // Stays JSON null for a new coupon. It keeps the value as it was stored, since the field holds
    // only its formatted text.
    json::value _loadedValue;
    json::value _loadedMinAmount;
    // The type's code, not its translated label. It is read again at save time, so the last choice
    // in the dropdown decides how the value field is understood.
    QString _discountType;

    QLineEdit *_code = nullptr;
    QPlainTextEdit *_description = nullptr;
    QLineEdit *_valueField = nullptr;
    QLineEdit *_minAmount = nullptr;
    QLineEdit *_maxUses = nullptr;
    QLineEdit *_validFrom = nullptr;
    QLineEdit *_validTo = nullptr;
    QCheckBox *_active = nullptr;
};

// The key ends up in the object name, so "min_amount" gives "coupon_min_amount". The field is
// created without a parent and must be placed in the form. The hints only guide input methods such
// as on-screen keyboards; they do not filter typed characters, so a number field can still hold
// other text when it is read.
QLineEdit *CouponFormDialog::_line(const char *key, const QString &text, Qt::InputMethodHints hints)
{
    auto *field = new QLineEdit(text);
    field->setObjectName(u"coupon_"_s + QLatin1StringView(key));
    field->setInputMethodHints(hints);
    return field;
}

CouponFormDialog::CouponFormDialog(std::optional<json::object> coupon, CouponSave save,
                                   QWidget *parent)
    : TourSalesForm(u"couponForm"_s, u"couponForm"_s,
                    coupon ? couponFormText(u"sua"_s, u"Sửa mã giảm giá"_s)
                           : couponFormText(u"them"_s, u"Thêm mã giảm giá"_s),
                    parent),
      _saveAction(std::move(save))
{
    setCreates(!coupon);
    // A new coupon starts as "fixed", and so does a record whose type is null.
    _discountType = couponFormValue(coupon, "discount_type", u"fixed"_s);

    constexpr auto number = Qt::ImhFormattedNumbersOnly;
    _code = _line("code", couponFormValue(coupon, "code"));
    _description = new QPlainTextEdit(couponFormValue(coupon, "description"));
    _description->setObjectName(u"coupon_description"_s);
    // Tab moves on to the next field instead of inserting a tab character into the description.
    _description->setTabChangesFocus(true);
    // Room for two lines of text plus 16 pixels: a line spacing of 17 gives a height of 50.
    _description->setFixedHeight(_description->fontMetrics().lineSpacing() * 2 + 16);
    if (coupon) {
        _loadedValue = member(*coupon, "discount_value");
        _loadedMinAmount = member(*coupon, "min_amount");
    }
    // The stored type picks the format once, when the form opens. A null value gets "0" in the
    // next statement instead of this text.
    const QString valueText =
        _discountType == u"percent" ? percentEditText(_loadedValue) : moneyEditText(_loadedValue);
    _valueField = _line("discount_value", _loadedValue.is_null() ? u"0"_s : valueText, number);
    _minAmount = _line("min_amount", moneyEditText(_loadedMinAmount, u"0"_s), number);
    _maxUses = _line("max_uses", couponFormValue(coupon, "max_uses", u"0"_s), Qt::ImhDigitsOnly);
    _validFrom = _line("valid_from", couponFormValue(coupon, "valid_from"));
    _validTo = _line("valid_to", couponFormValue(coupon, "valid_to"));
    // Ticked exactly when the list shows the coupon active, so an untouched save keeps its state.
    _active = new QCheckBox(couponFormText(u"kich_hoat"_s, u"Kích hoạt"_s));
    _active->setObjectName(u"coupon_is_active"_s);
    // A new coupon starts ticked. The order of the test matters: the record is looked into only
    // when there is one.
    _active->setChecked(!coupon || asFlag(member(*coupon, "is_active")));

    // The callback changes only the member. The text in the value field stays as typed, so a "10"
    // entered as an amount is read as 10 percent after a switch to "percent". A cleared choice
    // falls back to "fixed".
    auto *type = formDropdown<QString>(
        _discountType,
        withStoredOption({{u"fixed"_s, couponFormText(u"co_dinh"_s, u"Cố định"_s)},
                          {u"percent"_s, couponFormText(u"phan_tram"_s, u"Phần trăm"_s)}},
                         _discountType),
        [this](std::optional<QString> v) { _discountType = v.value_or(u"fixed"_s); });
    type->setObjectName(u"coupon_discount_type"_s);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addWidget(formField(couponFormText(u"ma"_s, u"Mã"_s), _code));
    column->addWidget(formField(t(u"admin.app.common.mo_ta"_s, u"Mô tả"_s), _description));
    column->addWidget(formField(couponFormText(u"loai_giam"_s, u"Loại giảm"_s), type));
    column->addWidget(formField(couponFormText(u"gia_tri"_s, u"Giá trị"_s), _valueField));
    column->addWidget(
        formField(couponFormText(u"don_toi_thieu"_s, u"Đơn tối thiểu"_s), _minAmount));
    column->addWidget(formField(
        couponFormText(u"so_luot"_s, u"Số lượt tối đa (0 = không giới hạn)"_s), _maxUses));
    column->addWidget(
        formField(couponFormText(u"tu_ngay"_s, u"Từ ngày (YYYY-MM-DD)"_s), _validFrom));
    column->addWidget(
        formField(couponFormText(u"den_ngay"_s, u"Đến ngày (YYYY-MM-DD)"_s), _validTo));
    column->addWidget(_active);
    layOut(content, column, kCouponFormWidth, 600,
           {_code, _description, type, _valueField, _minAmount, _maxUses, _validFrom, _validTo,
            _active});
}

json::value CouponFormDialog::_value() const
{
    // Both readers take the typed text and the loaded value, so the type only has to select the
    // function. When the reader gives no number, 0.0 is sent.
    const auto read = _discountType == u"percent" ? editedPercent : editedMoney;
    return read(_valueField->text(), _loadedValue).value_or(0.0);
}

// Reads the widgets at the moment of the call, so it has to run after the last edit. An empty code
// is sent as an empty text, while an empty description or date is sent as null.
json::object CouponFormDialog::_body() const
{
    json::object body;
    body["code"] = toJson(_code->text());
    body["description"] = couponTextOrNull(_description->toPlainText());
    body["discount_type"] = toJson(_discountType);
    body["discount_value"] = _value();
    // Read as money whatever the discount type is, since the type concerns only the discount
    // value.
    body["min_amount"] = editedMoney(_minAmount->text(), _loadedMinAmount).value_or(0.0);
    // By the field's own label, 0 means no limit on the number of uses.
    body["max_uses"] = tourWholeNumber(_maxUses->text(), 0);
    // Trimmed before the empty test, so a date field holding only spaces is sent as null. The
    // description above is not trimmed and keeps its spaces.
    body["valid_from"] = couponTextOrNull(_validFrom->text().trimmed());
    body["valid_to"] = couponTextOrNull(_validTo->text().trimmed());
    // Sent as the number 1 or 0, not as a JSON boolean.
    body["is_active"] = _active->isChecked() ? 1 : 0;
    return body;
}

QCoro::Task<> CouponFormDialog::save()
{
    // The check is computed for each type, but its answer counts only for "percent", so a fixed
    // amount of 500000 is not refused as a percentage. A refusal points at the value field and
    // returns before the caller's action is reached.
    if (const auto over = percentRefusal(asDouble(_value())); over && _discountType == u"percent") {
        refuse(*over, _valueField);
        co_return;
    }
    // A local of the coroutine, so it stays alive in the coroutine's frame while the save is
    // awaited.
    const json::object body = _body();
    co_await submitBody(_saveAction, body);
}

} // namespace

// The record and the action are taken by value and moved into the dialog, so the caller's own
// copies need not outlive the wait.
QCoro::Task<bool> showCouponForm(QWidget *context, std::optional<json::object> coupon,
                                 CouponSave save)
{
    co_return co_await openSavingDialog(
        new CouponFormDialog(std::move(coupon), std::move(save), context));
}
