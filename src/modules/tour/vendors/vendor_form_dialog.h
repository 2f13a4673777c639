#pragma once

// The vendor form: a new vendor (no `record`) or the one fetched for editing. "Lưu" hands the
// body to `save`, which sends it and reloads the list; the form closes once that finished and
// keeps everything typed when it failed, with the server's message.

#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

using VendorSave = std::function<QCoro::Task<boost::json::object>(boost::json::object body)>;

// True exactly when the form saved. The dialog "vendorForm" holds "vendor_<key>" for every field
// ("vendor_status" the check box), "vendorFormMessage", "vendorFormCancel" and "vendorFormSave".
QCoro::Task<bool> showVendorForm(QWidget *context, std::optional<boost::json::object> record,
                                 VendorSave save);
