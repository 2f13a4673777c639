/*
 * Fills a form from an optional driver record and builds the JSON object that is saved from it.
 * The choices for the state come from the caller, so the form has no list of its own. Text fields
 * are read from their widgets when body() runs, while the state is held in _status, which the
 * drop-down's callback keeps up to date. send() adds the id remembered by the constructor.
 */
#include "modules/transport/masterdata/driver_form_dialog.h"

#include "core/base/json_utils.h"
#include "core/kit/form_kit.h"
#include "modules/transport/masterdata/masterdata_ui.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace transport {

DriverFormDialog::DriverFormDialog(TransportRepository &repo, Vocabulary statuses,
                                   std::optional<boost::json::object> record, QWidget *parent)
    : FormDialog(u"driverForm"_s,
                 record ? driversText(u"sua_title"_s, u"Sửa tài xế"_s)
                        : driversText(u"them_title"_s, u"Thêm tài xế"_s),
                 520, parent),
      _repo(&repo)
{
    setCreates(!record);
    // Without a record this is an empty object, so each field below starts blank and the id stays
    // 0. Otherwise it refers into the `record` parameter and must not be kept past the
    // constructor.
    const json::object &r = recordOrEmpty(record);
    _id = asInt(member(r, "id")).value_or(0);
    _status = fieldText(r, "status");
    // A new driver, or one stored without a state, starts as "active", so an untouched form never
    // sends an empty state.
    if (_status.isEmpty())
        _status = u"active"_s;

    _code = plainLine(u"driverCode"_s, fieldText(r, "employee_code"));
    _name = plainLine(u"driverName"_s, fieldText(r, "name"));
    _phone = plainLine(u"driverPhone"_s, fieldText(r, "phone"));
    _email = plainLine(u"driverEmail"_s, fieldText(r, "email"));
    _licenseNo = plainLine(u"driverLicenseNo"_s, fieldText(r, "license_no"));
    _licenseClass = plainLine(u"driverLicenseClass"_s, fieldText(r, "license_class"));
    // The expiry is an ordinary text line: the stored text is shown unchanged, and the expected
    // form of the date is given only by the field's label.
    _licenseExpiry = plainLine(u"driverLicenseExpiry"_s, fieldText(r, "license_expiry"));
    // The drop-down needs no member of its own, since each choice lands in _status. A report
    // without a value sets "active", the same default as above.
    auto *status =
        formDropdown<QString>(_status, std::move(statuses), [this](std::optional<QString> v) {
            _status = v.value_or(u"active"_s);
        });
    status->setObjectName(u"driverStatus"_s);

    QVBoxLayout *form = formColumn();
    // The weights give the name twice the stretch of the short employee code.
    form->addWidget(weightedRow({formField(driversText(u"ma_nv"_s, u"Mã NV"_s), _code),
                                 requiredField(commonText(u"ten"_s, u"Tên"_s), _name)},
                                {1, 2}));
    form->addWidget(equalRow({formField(driversText(u"sdt"_s, u"Điện thoại"_s), _phone),
                              formField(driversText(u"email"_s, u"Email"_s), _email)}));
    form->addWidget(equalRow({formField(driversText(u"gplx"_s, u"Số GPLX"_s), _licenseNo),
                              formField(driversText(u"hang"_s, u"Hạng GPLX"_s), _licenseClass)}));
    form->addWidget(
        equalRow({formField(driversText(u"het_han"_s, u"Hết hạn (YYYY-MM-DD)"_s), _licenseExpiry),
                  formField(commonText(u"trang_thai"_s, u"Trạng thái"_s), status)}));
    form->addStretch(1);

    const QList<QWidget *> order{_code,      _name,         _phone,         _email,
                                 _licenseNo, _licenseClass, _licenseExpiry, status};
    // The fields are in the form by now, as Qt requires widgets to share a window before their tab
    // order can be linked. The list follows the rows from left to right and top to bottom; a new
    // field belongs in both places.
    chainTabs(order);
    _code->setFocus();
}

boost::json::object DriverFormDialog::body() const
{
    // The state goes as its code, such as "suspended", and not as the 1 or 0 that the customer and
    // location forms send under the same key.
    json::object b;
    b["employee_code"] = toJsonString(_code->text().trimmed());
    b["name"] = toJsonString(_name->text().trimmed());
    b["phone"] = toJsonString(_phone->text().trimmed());
    b["email"] = toJsonString(_email->text().trimmed());
    b["license_no"] = toJsonString(_licenseNo->text().trimmed());
    b["license_class"] = toJsonString(_licenseClass->text().trimmed());
    b["license_expiry"] = toJsonString(_licenseExpiry->text().trimmed());
    b["status"] = toJsonString(_status);
    return b;
}

QCoro::Task<boost::json::object> DriverFormDialog::send(boost::json::object body)
{
    // The id travels beside the object and not inside it; it is 0 for a new driver.
    return _repo->saveDriver(std::move(body), _id);
}

} // namespace transport
