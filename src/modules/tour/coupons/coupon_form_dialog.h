#pragma once

// The coupon form: a new coupon (no `coupon`) or the one fetched for editing. "Lưu" hands the
// body to `save`; the form closes once that finished and stays open with everything typed when
// it failed, the server's message in a red line of its own.
//
//   co_await showCouponForm(this, coupon,
//                           [this, id](json::object b) { return _saveCoupon(b, id); });

#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

// Saves the body (and reloads the list); fails with ApiException.
using CouponSave = std::function<QCoro::Task<boost::json::object>(boost::json::object body)>;

// True exactly when the form saved. The dialog "couponForm" holds "coupon_<key>" for every
// field ("coupon_is_active" the check box), "couponFormMessage", "couponFormCancel" and
// "couponFormSave".
QCoro::Task<bool> showCouponForm(QWidget *context, std::optional<boost::json::object> coupon,
                                 CouponSave save);
