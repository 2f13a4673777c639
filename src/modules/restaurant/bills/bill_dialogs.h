#pragma once

// The bill detail's four questions: settle, discount, refund and cancel. Each opens over the
// window without a nested event loop and starts from its defaults every time; its yes button
// sends what `send` makes of the input while the dialog stays open (a refusal shows inside it
// with everything typed kept), and it yields how it closed, with the answer after a write. A
// write that may have been done without a readable answer closes the dialog, which says so
// (askSetupForm): the same payment is never offered twice.
// Typed amounts use the shared money reading.
//
//   auto ended = co_await askSettle(this, detail, [this](BillSettleInput in) { return pay(in); });
//   if (alive.expired() || !ended.end.changedServer()) co_return;

#include "modules/restaurant/setup/setup_parts.h"

#include <QString>
#include <boost/json/object.hpp>
#include <functional>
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

template<typename Input>
using BillSend = std::function<QCoro::Task<boost::json::object>(Input)>;
using BillAnswer = QCoro::Task<SetupFormEnd>;

// "settleDialog": method "settleMethod", booking "settleBooking" (folio charge only), amount
// "settleAmount" (the remaining amount, whole), reference "settleReference".
BillAnswer askSettle(QWidget *context, boost::json::object detail, BillSend<BillSettleInput> send);
// "discountDialog": type "discountType", value "discountValue", reason "discountReason".
BillAnswer askDiscount(QWidget *context, BillSend<BillDiscountInput> send);
// "refundDialog": amount "refundAmount" (what is left of the payment), reason "refundReason".
BillAnswer askRefund(QWidget *context, boost::json::object settlement,
                     BillSend<BillRefundInput> send);
// "cancelBillDialog": reason "cancelReason"; sends the trimmed reason, also when empty.
BillAnswer askCancelReason(QWidget *context, BillSend<QString> send);
