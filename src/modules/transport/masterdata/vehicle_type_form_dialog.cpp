/*
 * Builds the form for one vehicle type and turns it back into the JSON object that is saved. The
 * constructor fills the inputs from the record or from defaults, and keeps the transmission and
 * fuel in members which the drop-downs update through callbacks. body() reads the texts from the
 * widgets and those two values from the members. send() hands the result to the repository
 * together with _id.
 */
#include "modules/transport/masterdata/vehicle_type_form_dialog.h"

#include "core/base/json_utils.h"
#include "core/kit/form_kit.h"
#include "modules/transport/masterdata/masterdata_ui.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace transport {

namespace {

// The stored count as text, or the form's default when the record lacks the member.
QString vehicleTypeCount(const json::object &r, std::string_view key, const QString &fallback)
{
    // Only presence is tested, so a stored 0 stays "0" and is not replaced by the default.
    return r.contains(key) ? asStr(member(r, key)) : fallback;
}

} // namespace

VehicleTypeFormDialog::VehicleTypeFormDialog(TransportRepository &repo, Vocabulary transmissions,
                                             Vocabulary fuels,
                                             std::optional<boost::json::object> record,
                                             QWidget *parent)
    : FormDialog(u"vehicleTypeForm"_s,
                 record ? vtypesText(u"sua_title"_s, u"Sửa loại xe"_s)
                        : vtypesText(u"them_title"_s, u"Thêm loại xe"_s),
                 520, parent),
      _repo(&repo)
{
    setCreates(!record);
    const json::object &r = recordOrEmpty(record);
    // 0 marks a new vehicle type and is what send() then passes on.
    _id = asInt(member(r, "id")).value_or(0);
    _transmission = fieldText(r, "transmission");
    // An empty text covers both a new record and a stored one without a transmission. The default
    // has to be set before the drop-down is built, since that starts on _transmission; the fuel
    // below follows the same pattern.
    if (_transmission.isEmpty())
        _transmission = u"automatic"_s;
    _fuel = fieldText(r, "fuel_type");
    if (_fuel.isEmpty())
        _fuel = u"gasoline"_s;

    _name = plainLine(u"vtypeName"_s, fieldText(r, "name"));
    _category = plainLine(u"vtypeCategory"_s, fieldText(r, "category"));
    _seats = plainLine(u"vtypeSeats"_s, vehicleTypeCount(r, "seats", u"4"_s), true);
    _luggage = plainLine(u"vtypeLuggage"_s, vehicleTypeCount(r, "luggage", u"2"_s), true);
    _doors = plainLine(u"vtypeDoors"_s, vehicleTypeCount(r, "doors", u"4"_s), true);
    // A Vocabulary is already a list of value and label pairs, so it serves as the options
    // unchanged. A drop-down without a value falls back to the same default as above, which keeps
    // _transmission from being left unset.
    auto *transmission = formDropdown<QString>(
        _transmission, std::move(transmissions),
        [this](std::optional<QString> v) { _transmission = v.value_or(u"automatic"_s); });
    transmission->setObjectName(u"vtypeTransmission"_s);
    auto *fuel = formDropdown<QString>(_fuel, std::move(fuels), [this](std::optional<QString> v) {
        _fuel = v.value_or(u"gasoline"_s);
    });
    fuel->setObjectName(u"vtypeFuel"_s);
    _description = twoLines(u"vtypeDescription"_s, fieldText(r, "description"));
    _active = activeSwitch(startsActive(record), u"vtypeActive"_s);

    QVBoxLayout *form = formColumn();
    form->addWidget(requiredField(commonText(u"ten"_s, u"Tên"_s), _name));
    form->addWidget(formField(vtypesText(u"nhom_hint"_s, u"Nhóm (Sedan, SUV…)"_s), _category));
    form->addWidget(equalRow({formField(vtypesText(u"ghe"_s, u"Số ghế"_s), _seats),
                              formField(vtypesText(u"hanh_ly"_s, u"Hành lý"_s), _luggage),
                              formField(vtypesText(u"cua"_s, u"Số cửa"_s), _doors)}));
    form->addWidget(equalRow({formField(vtypesText(u"hop_so"_s, u"Hộp số"_s), transmission),
                              formField(vtypesText(u"nhien_lieu"_s, u"Nhiên liệu"_s), fuel)}));
    form->addWidget(formField(commonText(u"mo_ta"_s, u"Mô tả"_s), _description));
    form->addWidget(_active);
    form->addStretch(1);

    // The order repeats that of the layout above. The two drop-downs are local variables because
    // nothing needs the widgets later; their values live in _transmission and _fuel.
    const QList<QWidget *> order{_name,        _category, _seats,       _luggage, _doors,
                                 transmission, fuel,      _description, _active};
    chainTabs(order);
    _name->setFocus();
}

boost::json::object VehicleTypeFormDialog::body() const
{
    json::object b;
    b["name"] = toJsonString(_name->text().trimmed());
    b["category"] = toJsonString(_category->text().trimmed());
    // "7" goes as the number 7, while "" or "abc" goes as 4. The three fallbacks repeat the
    // defaults the constructor shows for a new record, so change them in both places together.
    b["seats"] = wholeNumber(_seats->text()).value_or(4);
    b["luggage"] = wholeNumber(_luggage->text()).value_or(2);
    b["doors"] = wholeNumber(_doors->text()).value_or(4);
    // The stored value is sent, not its label: "manual", never "Số sàn".
    b["transmission"] = toJsonString(_transmission);
    b["fuel_type"] = toJsonString(_fuel);
    b["description"] = toJsonString(_description->toPlainText().trimmed());
    b["status"] = _active->isChecked() ? 1 : 0;
    return b;
}

QCoro::Task<boost::json::object> VehicleTypeFormDialog::send(boost::json::object body)
{
    // The id is passed beside the body, which has no id member.
    return _repo->saveVehicleType(std::move(body), _id);
}

} // namespace transport
