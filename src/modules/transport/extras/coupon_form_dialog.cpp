/*
 * Edits a coupon whose value has two readings, chosen by _type: a percentage for "percent", money
 * otherwise. The constructor formats the stored value by that rule, and _discountValue() reads the
 * text back by it, using the type chosen at that moment. check() and body() both go through
 * _discountValue(), so the number tested is the number sent. The loaded coupon is kept because
 * that reading needs the original value.
 */
#include "modules/transport/extras/coupon_form_dialog.h"

#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/form_kit.h"
#include "modules/transport/extras/text_choices.h"
#include "modules/transport/masterdata/masterdata_ui.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace transport {

namespace {

QString couponFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.transport_coupons."_s + key, fallback);
}

// The pattern is a hint to the user; body() sends the typed text trimmed, without turning it into
// a date.
QLineEdit *couponDateLine(const QString &objectName, const QString &text)
{
    QLineEdit *edit = plainLine(objectName, text);
    edit->setPlaceholderText(u"YYYY-MM-DD"_s);
    return edit;
}

} // namespace

CouponFormDialog::CouponFormDialog(TransportRepository &repo,
                                   std::optional<boost::json::object> coupon, QStringList types,
                                   QWidget *parent)
    : FormDialog(u"couponForm"_s,
                 coupon ? couponFormText(u"sua_title"_s, u"Sửa mã giảm giá"_s)
                        : couponFormText(u"them_title"_s, u"Thêm mã giảm giá"_s),
                 480, parent),
      _repo(&repo), _coupon(std::move(coupon))
{
    // From here on the code uses _coupon: the parameter has been moved from, and its optional
    // would still report a value though the contents are gone. The title could read the parameter
    // because the base is initialized before the members.
    setCreates(!_coupon);
    const json::object &r = recordOrEmpty(_coupon);
    _id = asInt(member(r, "id")).value_or(0);
    // Settled before the value text below, which depends on it. A new coupon has no type and
    // starts as "percent".
    _type = fieldText(r, "discount_type");
    if (_type.isEmpty())
        _type = u"percent"_s;
    const json::value &value = member(r, "discount_value");
    _code = plainLine(u"couponCode"_s, fieldText(r, "code"));
    // Null is handled first, so a coupon without a value shows 0 whatever its type.
    const QString valueText = value.is_null()       ? u"0"_s
                              : _type == u"percent" ? percentEditText(value)
                                                    : moneyEditText(value);
    _value = plainLine(u"couponValue"_s, valueText, true);
    _maxDiscount = plainLine(u"couponMaxDiscount"_s, fieldText(r, "max_discount"), true);
    _validFrom = couponDateLine(u"couponValidFrom"_s, fieldText(r, "valid_from"));
    _validTo = couponDateLine(u"couponValidTo"_s, fieldText(r, "valid_to"));
    _usageLimit = plainLine(u"couponUsageLimit"_s, fieldText(r, "usage_limit"), true);
    const QStringList builtIn{u"percent"_s, u"fixed"_s};
    // The box gets the address of _type, and the other methods read the chosen code from there.
    QWidget *type = textChoiceBox(u"couponType"_s, std::move(types), builtIn, &_type);
    _active = activeSwitch(startsActive(_coupon), u"couponActive"_s);

    QVBoxLayout *form = formColumn();
    form->addWidget(equalRow({requiredField(couponFormText(u"ma"_s, u"Mã"_s), _code),
                              formField(customersText(u"loai"_s, u"Loại"_s), type)}));
    form->addWidget(
        equalRow({formField(couponFormText(u"gia_tri"_s, u"Giá trị"_s), _value),
                  formField(couponFormText(u"giam_toi_da"_s, u"Giảm tối đa"_s), _maxDiscount)}));
    form->addWidget(equalRow({formField(pricingText(u"tu_ngay"_s, u"Từ ngày"_s), _validFrom),
                              formField(pricingText(u"den_ngay"_s, u"Đến ngày"_s), _validTo)}));
    form->addWidget(formField(couponFormText(u"gioi_han"_s, u"Giới hạn lượt dùng"_s), _usageLimit));
    form->addWidget(_active);
    form->addStretch(1);

    chainTabs({_code, type, _value, _maxDiscount, _validFrom, _validTo, _usageLimit, _active});
    _code->setFocus();
}

// A coupon opened as "percent" and switched to "fixed" has its text read by editedMoney, not
// editedPercent. The loaded value goes along so that an untouched text can give it back; a text
// without a reading yields 0.
json::value CouponFormDialog::_discountValue() const
{
    const json::value &loaded = member(_coupon, "discount_value");
    const auto read = _type == u"percent" ? editedPercent : editedMoney;
    return read(_value->text(), loaded).value_or(0.0);
}

// Types other than "percent" pass without a test; nullopt means no objection.
std::optional<QString> CouponFormDialog::check() const
{
    if (_type != u"percent")
        return std::nullopt;
    return percentRefusal(asDouble(_discountValue()));
}

boost::json::object CouponFormDialog::body() const
{
    json::object b;
    b["code"] = toJsonString(_code->text().trimmed());
    b["discount_type"] = toJsonString(_type);
    b["discount_value"] = _discountValue();
    b["max_discount"] = toJsonString(_maxDiscount->text().trimmed());
    b["valid_from"] = toJsonString(_validFrom->text().trimmed());
    b["valid_to"] = toJsonString(_validTo->text().trimmed());
    b["usage_limit"] = toJsonString(_usageLimit->text().trimmed());
    b["status"] = _active->isChecked() ? 1 : 0;
    return b;
}

QCoro::Task<boost::json::object> CouponFormDialog::send(boost::json::object body)
{
    return _repo->saveCoupon(std::move(body), _id);
}

} // namespace transport
