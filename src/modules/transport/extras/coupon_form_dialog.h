#pragma once

// The coupon form: adds a code (no record) or edits the given one. The dialog "couponForm"
// holds "couponCode", "couponType", "couponValue", "couponMaxDiscount", "couponValidFrom",
// "couponValidTo", "couponUsageLimit" and "couponActive". Without type codes from the list it
// offers "percent" and "fixed"; a stored type outside them is shown and sent back as stored.
// The value of a "percent" coupon is read as a percentage (above 100 is refused), any other as
// money; it goes back as loaded while untouched. The maximum discount, the dates and the usage
// limit go as trimmed text.

#include "modules/transport/transport_form_dialog.h"

#include <QStringList>

class QCheckBox;
class QLineEdit;
class TransportRepository;

namespace transport {

class CouponFormDialog : public FormDialog {
    Q_OBJECT
public:
    CouponFormDialog(TransportRepository &repo, std::optional<boost::json::object> coupon,
                     QStringList types, QWidget *parent);

protected:
    std::optional<QString> check() const override;
    boost::json::object body() const override;
    QCoro::Task<boost::json::object> send(boost::json::object body) override;

private:
    boost::json::value _discountValue() const;

    TransportRepository *_repo;
    std::optional<boost::json::object> _coupon;
    qint64 _id = 0;
    QString _type;
    QLineEdit *_code;
    QLineEdit *_value;
    QLineEdit *_maxDiscount;
    QLineEdit *_validFrom;
    QLineEdit *_validTo;
    QLineEdit *_usageLimit;
    QCheckBox *_active;
};

} // namespace transport
