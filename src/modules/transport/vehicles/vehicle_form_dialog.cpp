/*
 * Fills the fields from an optional vehicle record and turns them back into the object to save.
 * The two drop-downs write each choice straight into _typeId and _status, while the text fields
 * are read when body() runs. check() holds back a form without a type, and send() passes the body
 * on together with _id, which stays 0 for a new vehicle.
 */
#include "modules/transport/vehicles/vehicle_form_dialog.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/form_kit.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace transport {

VehicleFormDialog::VehicleFormDialog(TransportRepository &repo, TypeChoices types,
                                     StatusLabels statuses,
                                     std::optional<boost::json::object> record, QWidget *parent)
    : FormDialog(u"vehicleForm"_s,
                 record ? vehiclesText(u"sua_title"_s, u"Sửa xe"_s)
                        : vehiclesText(u"them_title"_s, u"Thêm xe"_s),
                 520, parent),
      _repo(&repo)
{
    setCreates(!record);
    // Stands in for the missing record, so that r always refers to an object and adding and
    // editing read their values the same way.
    const json::object none;
    const json::object &r = record ? *record : none;
    const auto text = [&r](std::string_view key) { return asStr(member(r, key)); };
    _id = asInt(member(r, "id")).value_or(0);
    _typeId = asInt(member(r, "vehicle_type_id")).value_or(0);
    _status = text("status");
    // The same default as in the status callback below, so _status is not left empty by either.
    if (_status.isEmpty())
        _status = u"available"_s;

    // The entry with id 0 gives a vehicle without a type something to show. It cannot be saved,
    // because check() asks for an id above 0.
    FormDropdown<qint64>::Options typeOptions{{0, u"—"_s}};
    typeOptions.append(types);
    auto *type = formDropdown<qint64>(_typeId, std::move(typeOptions),
                                      [this](std::optional<qint64> v) { _typeId = v.value_or(0); });
    type->setObjectName(u"vehicleType"_s);
    auto *status =
        formDropdown<QString>(_status, std::move(statuses), [this](std::optional<QString> v) {
            _status = v.value_or(u"available"_s);
        });
    status->setObjectName(u"vehicleStatus"_s);

    _registration = _line(u"vehicleRegistration"_s, text("registration_no"));
    _brand = _line(u"vehicleBrand"_s, text("brand"));
    _model = _line(u"vehicleModel"_s, text("model"));
    _year = _line(u"vehicleYear"_s, text("year"), true);
    _vin = _line(u"vehicleVin"_s, text("vin"));
    _color = _line(u"vehicleColor"_s, text("color"));
    // The test is for the key alone: a new vehicle, or a record without the key, starts at 0,
    // while a key that is present shows whatever its value reads as.
    _mileage = _line(u"vehicleMileage"_s, r.contains("mileage") ? text("mileage") : u"0"_s, true);

    QVBoxLayout *form = formColumn();
    form->addWidget(formField(vehiclesText(u"loai_xe"_s, u"Loại xe"_s), type, {.required = true}));
    form->addWidget(requiredField(vehiclesText(u"bien_so"_s, u"Biển số"_s), _registration));
    form->addWidget(equalRow({formField(vehiclesText(u"hang"_s, u"Hãng"_s), _brand),
                              formField(vehiclesText(u"dong_xe"_s, u"Dòng xe"_s), _model),
                              formField(vehiclesText(u"nam"_s, u"Năm"_s), _year)}));
    form->addWidget(
        equalRow({formField(u"VIN"_s, _vin), formField(vehiclesText(u"mau"_s, u"Màu"_s), _color),
                  formField(vehiclesText(u"km"_s, u"Số km"_s), _mileage)}));
    form->addWidget(formField(commonText(u"trang_thai"_s, u"Trạng thái"_s), status));
    form->addStretch(1);

    // The order follows the form from top to bottom. The status drop-down is created second but
    // stands last, so creation order would not do. This comes after the fields are placed, because
    // setTabOrder() needs both widgets in the same window.
    const QList<QWidget *> order{type, _registration, _brand,   _model, _year,
                                 _vin, _color,        _mileage, status};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    type->setFocus();
}

QLineEdit *VehicleFormDialog::_line(const QString &name, const QString &text, bool numeric)
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(name);
    // A hint for on-screen keyboards; it does not stop other text from being typed, so body()
    // still has to parse the number.
    if (numeric)
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return edit;
}

std::optional<QString> VehicleFormDialog::check() const
{
    if (_typeId > 0)
        return std::nullopt;
    return vehiclesText(u"chon_loai"_s, u"Vui lòng chọn loại xe."_s);
}

boost::json::object VehicleFormDialog::body() const
{
    json::object b;
    b["vehicle_type_id"] = _typeId;
    b["registration_no"] = toJsonString(_registration->text().trimmed());
    b["brand"] = toJsonString(_brand->text().trimmed());
    b["model"] = toJsonString(_model->text().trimmed());
    // A year that is no whole number is sent as null and such a mileage as 0, and check() looks at
    // neither: "2019.0" goes out as 2019, "20x9" as null. Blank text fields are sent as empty
    // texts, not left out.
    if (const std::optional<qint64> year = wholeNumber(_year->text()))
        b["year"] = *year;
    else
        b["year"] = nullptr;
    b["vin"] = toJsonString(_vin->text().trimmed());
    b["color"] = toJsonString(_color->text().trimmed());
    b["mileage"] = wholeNumber(_mileage->text()).value_or(0);
    b["status"] = toJsonString(_status);
    return b;
}

QCoro::Task<boost::json::object> VehicleFormDialog::send(boost::json::object body)
{
    return _repo->saveVehicle(std::move(body), _id);
}

} // namespace transport
