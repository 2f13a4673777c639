#pragma once

// The bill detail's four questions: settle, discount, refund and cancel. Each opens over the
// window without a nested event loop, starts from its defaults every time, and yields what the
// request sends, or nothing when it was dismissed. Typed amounts use the shared money reading.
//
//   std::optional<BillSettleInput> pay = co_await askSettle(this, detail);
//   if (alive.expired() || !pay) co_return;

#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

// A payment method's label; an unknown code is shown unchanged.
QString billMethodLabel(const QString &code);

struct BillSettleInput {
    QString method;
    double amount = 0;
    std::optional<qint64> bookingId;  // only with "folio_charge"
    std::optional<QString> reference; // trimmed, none when blank
};

struct BillDiscountInput {
    QString type;
    double value = 0;
    std::optional<QString> reason; // trimmed, none when blank
};

struct BillRefundInput {
    qint64 settlementId = 0;
    double amount = 0;
    QString reason;
};

// "settleDialog": method "settleMethod", booking "settleBooking" (folio charge only), amount
// "settleAmount" (the remaining amount, whole), reference "settleReference".
QCoro::Task<std::optional<BillSettleInput>> askSettle(QWidget *context, boost::json::object detail);
// "discountDialog": type "discountType", value "discountValue", reason "discountReason".
QCoro::Task<std::optional<BillDiscountInput>> askDiscount(QWidget *context);
// "refundDialog": amount "refundAmount" (what is left of the payment), reason "refundReason".
QCoro::Task<std::optional<BillRefundInput>> askRefund(QWidget *context,
                                                      boost::json::object settlement);
// "cancelBillDialog": reason "cancelReason"; yields the trimmed reason, also when empty.
QCoro::Task<std::optional<QString>> askCancelReason(QWidget *context);
