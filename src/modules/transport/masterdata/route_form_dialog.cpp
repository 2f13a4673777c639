/*
 * Builds the form for one route and turns it back into the JSON object that is saved. The
 * constructor reads the record once into widgets and into _id, _fromId and _toId. From then on the
 * two drop-downs write to those members through their callbacks, while the other inputs keep their
 * own state. body() gathers both kinds, and send() passes the result to the repository with _id.
 */
#include "modules/transport/masterdata/route_form_dialog.h"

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

RouteFormDialog::RouteFormDialog(TransportRepository &repo, QList<boost::json::object> locations,
                                 std::optional<boost::json::object> record, QWidget *parent)
    : FormDialog(u"routeForm"_s,
                 record ? routesText(u"sua_title"_s, u"Sửa tuyến đường"_s)
                        : routesText(u"them_title"_s, u"Thêm tuyến đường"_s),
                 520, parent),
      _repo(&repo), _locations(std::move(locations))
{
    setCreates(!record);
    const json::object &r = recordOrEmpty(record);
    // 0 stands for a new record here and, in the next two lines, for an end that is not chosen.
    _id = asInt(member(r, "id")).value_or(0);
    _fromId = asInt(member(r, "from_location_id")).value_or(0);
    _toId = asInt(member(r, "to_location_id")).value_or(0);

    _name = plainLine(u"routeName"_s, fieldText(r, "name"));
    // The callback is the only link from the drop-down to _fromId, and body() reads the member,
    // not the widget. That is why a stored id without an entry in the list survives a save.
    QWidget *from = _locationDropdown(_fromId, [this](qint64 id) { _fromId = id; });
    from->setObjectName(u"routeFrom"_s);
    QWidget *to = _locationDropdown(_toId, [this](qint64 id) { _toId = id; });
    to->setObjectName(u"routeTo"_s);
    _distance = plainLine(u"routeDistance"_s, fieldText(r, "distance"), true);
    _duration = plainLine(u"routeDuration"_s, fieldText(r, "duration"), true);
    _description = twoLines(u"routeDescription"_s, fieldText(r, "description"));
    _active = activeSwitch(startsActive(record), u"routeActive"_s);

    QVBoxLayout *form = formColumn();
    form->addWidget(requiredField(commonText(u"ten"_s, u"Tên"_s), _name));
    form->addWidget(equalRow({formField(routesText(u"diem_di"_s, u"Điểm đi"_s), from),
                              formField(routesText(u"diem_den"_s, u"Điểm đến"_s), to)}));
    form->addWidget(
        equalRow({formField(routesText(u"khoang_cach_km"_s, u"Khoảng cách (km)"_s), _distance),
                  formField(routesText(u"thoi_gian_phut"_s, u"Thời gian (phút)"_s), _duration)}));
    form->addWidget(formField(commonText(u"mo_ta"_s, u"Mô tả"_s), _description));
    form->addWidget(_active);
    form->addStretch(1);

    const QList<QWidget *> order{_name, from, to, _distance, _duration, _description, _active};
    chainTabs(order);
    _name->setFocus();
}

QWidget *RouteFormDialog::_locationDropdown(qint64 selected,
                                            std::function<void(qint64)> onChange) const
{
    // The value 0 matches what the constructor gives a missing end, so a new route starts on this
    // entry.
    FormDropdown<qint64>::Options options{{0, routesText(u"chon"_s, u"— Chọn —"_s)}};
    for (const json::object &l : _locations)
        options.append({asInt(member(l, "id")).value_or(0), asStr(member(l, "name"))});
    // A drop-down without a value reports 0 too, so the members need no separate empty state.
    return formDropdown<qint64>(
        selected, std::move(options),
        [onChange = std::move(onChange)](std::optional<qint64> v) { onChange(v.value_or(0)); });
}

boost::json::object RouteFormDialog::body() const
{
    json::object b;
    b["name"] = toJsonString(_name->text().trimmed());
    b["from_location_id"] = _fromId;
    b["to_location_id"] = _toId;
    // Sent as a JSON string, not a number: " 12.5 " goes as "12.5" and an empty input as "".
    b["distance"] = toJsonString(_distance->text().trimmed());
    b["duration"] = toJsonString(_duration->text().trimmed());
    b["description"] = toJsonString(_description->toPlainText().trimmed());
    b["status"] = _active->isChecked() ? 1 : 0;
    return b;
}

QCoro::Task<boost::json::object> RouteFormDialog::send(boost::json::object body)
{
    // The id travels beside the body, which carries none itself; 0 tells of a new route.
    return _repo->saveTransportRoute(std::move(body), _id);
}

} // namespace transport
