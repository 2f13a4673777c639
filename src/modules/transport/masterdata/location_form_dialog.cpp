/*
 * Fills a form from an optional location record and builds the JSON object that is saved from it.
 * The constructor turns the caller's type codes into a drop-down and the record into fields;
 * body() reads those fields, and send() passes the result on with the remembered id. The chosen
 * type is held in _type, which the drop-down's callback writes and body() reads.
 */
#include "modules/transport/masterdata/location_form_dialog.h"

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

LocationFormDialog::LocationFormDialog(TransportRepository &repo, QStringList typeCodes,
                                       std::optional<boost::json::object> record, QWidget *parent)
    : FormDialog(u"locationForm"_s,
                 record ? locationsText(u"sua_title"_s, u"Sửa địa điểm"_s)
                        : locationsText(u"them_title"_s, u"Thêm địa điểm"_s),
                 520, parent),
      _repo(&repo)
{
    setCreates(!record);
    // Refers into the `record` parameter, or to an empty object that leaves the fields blank, so
    // one set of lines serves both adding and editing.
    const json::object &r = recordOrEmpty(record);
    _id = asInt(member(r, "id")).value_or(0);
    _type = fieldText(r, "type");
    // Only a missing or empty type becomes "address". A stored code the caller does not offer, say
    // "port", stays in _type and is sent back unless another is chosen.
    if (_type.isEmpty())
        _type = u"address"_s;

    // Each code serves as both value and label, so the user sees exactly what is saved: "airport"
    // is shown as "airport".
    FormDropdown<QString>::Options codes;
    for (const QString &code : std::as_const(typeCodes))
        codes.append({code, code});
    auto *type = formDropdown<QString>(_type, std::move(codes), [this](std::optional<QString> v) {
        _type = v.value_or(u"address"_s);
    });
    type->setObjectName(u"locationType"_s);
    _name = plainLine(u"locationName"_s, fieldText(r, "name"));
    _address = plainLine(u"locationAddress"_s, fieldText(r, "address"));
    _city = plainLine(u"locationCity"_s, fieldText(r, "city"));
    _district = plainLine(u"locationDistrict"_s, fieldText(r, "district"));
    _country = plainLine(u"locationCountry"_s, fieldText(r, "country"));
    // The last argument asks an on-screen keyboard for number keys. It is only a hint and does not
    // restrict what can be typed, so the coordinates remain plain text.
    _lat = plainLine(u"locationLat"_s, fieldText(r, "latitude"), true);
    _lng = plainLine(u"locationLng"_s, fieldText(r, "longitude"), true);
    _description = twoLines(u"locationDescription"_s, fieldText(r, "description"));
    // On for a new location; for an existing one it follows the stored status.
    _active = activeSwitch(startsActive(record), u"locationActive"_s);

    QVBoxLayout *form = formColumn();
    form->addWidget(weightedRow({formField(customersText(u"loai"_s, u"Loại"_s), type),
                                 requiredField(commonText(u"ten"_s, u"Tên"_s), _name)},
                                {1, 2}));
    form->addWidget(formField(customersText(u"dia_chi"_s, u"Địa chỉ"_s), _address));
    // Three fields share this row equally, and the order is city, district, country. The tab order
    // below follows the same sequence.
    form->addWidget(equalRow({formField(locationsText(u"thanh_pho"_s, u"Thành phố"_s), _city),
                              formField(locationsText(u"quan"_s, u"Quận/Huyện"_s), _district),
                              formField(customersText(u"quoc_gia"_s, u"Quốc gia"_s), _country)}));
    form->addWidget(equalRow({formField(locationsText(u"lat"_s, u"Vĩ độ"_s), _lat),
                              formField(locationsText(u"lng"_s, u"Kinh độ"_s), _lng)}));
    form->addWidget(formField(commonText(u"mo_ta"_s, u"Mô tả"_s), _description));
    form->addWidget(_active);
    form->addStretch(1);

    const QList<QWidget *> order{type,     _name, _address, _city,        _district,
                                 _country, _lat,  _lng,     _description, _active};
    // Must follow the addWidget() calls, because Qt links the tab order only of widgets in the
    // same window.
    chainTabs(order);
    type->setFocus();
}

boost::json::object LocationFormDialog::body() const
{
    // Coordinates are sent as text, so " 10.5 " goes as "10.5" and a blank field as "", not as
    // zero. The status is a number, 1 or 0.
    json::object b;
    b["type"] = toJsonString(_type);
    b["name"] = toJsonString(_name->text().trimmed());
    b["address"] = toJsonString(_address->text().trimmed());
    b["country"] = toJsonString(_country->text().trimmed());
    b["city"] = toJsonString(_city->text().trimmed());
    b["district"] = toJsonString(_district->text().trimmed());
    b["latitude"] = toJsonString(_lat->text().trimmed());
    b["longitude"] = toJsonString(_lng->text().trimmed());
    b["description"] = toJsonString(_description->toPlainText().trimmed());
    b["status"] = _active->isChecked() ? 1 : 0;
    return b;
}

QCoro::Task<boost::json::object> LocationFormDialog::send(boost::json::object body)
{
    // An id of 0 goes along for a new location, and the stored id for an edited one.
    return _repo->saveLocation(std::move(body), _id);
}

} // namespace transport
