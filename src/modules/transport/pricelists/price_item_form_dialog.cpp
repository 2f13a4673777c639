/*
 * Builds the form for one price item of a price list and turns it back into the JSON object that
 * is saved. The four record drop-downs work on ids written as text, with empty text for none, and
 * their callbacks turn the choice back into optional ids kept in members. body() writes those
 * members and the typed prices, sending null for an id that is not chosen. The item itself is kept
 * in _item because body() needs its id and its loaded price again.
 */
#include "modules/transport/pricelists/price_item_form_dialog.h"

#include "core/base/form_readings.h"
#include "core/base/json_utils.h"
#include "core/kit/form_kit.h"
#include "modules/transport/masterdata/masterdata_ui.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace transport {

namespace {

// A record drop-down's value: the id as text, empty for none.
QString priceItemIdText(std::optional<qint64> id)
{
    // Keeping none as empty text leaves "0" free to mean a real id of 0.
    return id ? QString::number(*id) : QString();
}

// None becomes JSON null, so the member is present in the body even when nothing is chosen.
json::value priceItemIdValue(std::optional<qint64> id)
{
    if (id)
        return *id;
    return nullptr;
}

} // namespace

PriceItemFormDialog::PriceItemFormDialog(TransportRepository &repo, qint64 listId,
                                         PriceItemChoices choices,
                                         std::optional<boost::json::object> item, QWidget *parent)
    : FormDialog(u"priceItemForm"_s, pricingText(u"muc_gia"_s, u"Mức giá"_s), 520, parent),
      _repo(&repo), _listId(listId), _item(std::move(item))
{
    // From here on only _item may be read: the parameter `item` was moved from in the initialiser
    // list.
    setCreates(!_item);
    const json::object &r = recordOrEmpty(_item);
    // For a new item the four ids stay empty, which the drop-downs show as "—".
    if (_item) {
        _serviceId = asInt(member(r, "service_id"));
        _vehicleTypeId = asInt(member(r, "vehicle_type_id"));
        _fromId = asInt(member(r, "from_location_id"));
        _toId = asInt(member(r, "to_location_id"));
    }
    // This also runs for a new item, whose empty record gives an empty text and so "FIXED".
    _method = fieldText(r, "pricing_method");
    if (_method.isEmpty())
        _method = u"FIXED"_s;
    // The text is derived from the stored price, and body() hands that same stored price to
    // editedMoney() along with the text, so that an untouched input can give back the loaded
    // value.
    _price = plainLine(u"priceItemPrice"_s, moneyEditText(member(r, "price"), u"0"_s), true);
    _perKm = plainLine(u"priceItemPerKm"_s, fieldText(r, "price_per_km"), true);
    _perHour = plainLine(u"priceItemPerHour"_s, fieldText(r, "price_per_hour"), true);
    _perDay = plainLine(u"priceItemPerDay"_s, fieldText(r, "price_per_day"), true);

    QWidget *service =
        _pick(u"priceItemService"_s, pricingText(u"dich_vu"_s, u"Dịch vụ"_s), choices.services,
              _serviceId, [this](std::optional<qint64> id) { _serviceId = id; });
    QWidget *type = _pick(u"priceItemVehicleType"_s, pricingText(u"loai_xe"_s, u"Loại xe"_s),
                          choices.vehicleTypes, _vehicleTypeId,
                          [this](std::optional<qint64> id) { _vehicleTypeId = id; });
    // The same locations serve both ends, so they are passed by reference and not moved; the
    // methods are used once and can be moved.
    QWidget *from = _pick(u"priceItemFrom"_s, pricingText(u"tu"_s, u"Từ"_s), choices.locations,
                          _fromId, [this](std::optional<qint64> id) { _fromId = id; });
    QWidget *to = _pick(u"priceItemTo"_s, pricingText(u"den"_s, u"Đến"_s), choices.locations, _toId,
                        [this](std::optional<qint64> id) { _toId = id; });
    QWidget *method = _methodDropdown(std::move(choices.methods));

    QVBoxLayout *form = formColumn();
    form->addWidget(equalRow({service, type}));
    form->addWidget(equalRow({from, to}));
    form->addWidget(equalRow({method, formField(pricingText(u"gia"_s, u"Giá"_s), _price)}));
    form->addWidget(equalRow({formField(pricingText(u"gia_km"_s, u"Giá/km"_s), _perKm),
                              formField(pricingText(u"gia_gio"_s, u"Giá/giờ"_s), _perHour),
                              formField(pricingText(u"gia_ngay"_s, u"Giá/ngày"_s), _perDay)}));
    form->addStretch(1);

    QList<QWidget *> order;
    // _pick() and _methodDropdown() return the labelled field, not the drop-down inside it, so the
    // drop-downs are found again by object name. This has to run after the fields are placed, as
    // findChild() searches only the descendants of the dialog. A name that differs from the one
    // set on the widget would put a null pointer into the order.
    for (const QString &name : {u"priceItemService"_s, u"priceItemVehicleType"_s,
                                u"priceItemFrom"_s, u"priceItemTo"_s, u"priceItemMethod"_s})
        order << findChild<QWidget *>(name);
    order << _price << _perKm << _perHour << _perDay;
    chainTabs(order);
    order.first()->setFocus();
}

QWidget *PriceItemFormDialog::_pick(const QString &name, const QString &label,
                                    const QList<boost::json::object> &list,
                                    std::optional<qint64> current, IdChange onChange)
{
    FormDropdown<QString>::Options options;
    for (const json::object &entry : list)
        options.append({priceItemIdText(asInt(member(entry, "id"))), asStr(member(entry, "name"))});
    FormDropdownOptions settings{.emptyLabel = u"—"_s};
    auto *box = formDropdown<QString>(
        priceItemIdText(current), std::move(options),
        [onChange = std::move(onChange)](std::optional<QString> v) {
            // "12" becomes the id 12; no value and the empty text both become no id.
            onChange(v && !v->isEmpty() ? std::optional<qint64>(v->toLongLong()) : std::nullopt);
        },
        std::move(settings));
    box->setObjectName(name);
    return formField(label, box);
}

QWidget *PriceItemFormDialog::_methodDropdown(QStringList methods)
{
    // The fallback comes before the check for the stored method. With no methods offered and "A"
    // stored, the list becomes "FIXED", "A"; with "FIXED" stored it stays at one entry.
    if (methods.isEmpty())
        methods << u"FIXED"_s;
    // A stored method the server no longer offers is shown as it is saved.
    if (!methods.contains(_method))
        methods << _method;
    FormDropdown<QString>::Options options;
    // Value and label are the same text, as methods have no translated names here. std::as_const
    // keeps the loop from detaching the shared list.
    for (const QString &m : std::as_const(methods))
        options.append({m, m});
    auto *box =
        formDropdown<QString>(_method, std::move(options), [this](std::optional<QString> v) {
            // Together with the default in the constructor this keeps _method from ever being
            // empty, so body() can send it unchecked.
            _method = v && !v->isEmpty() ? *v : u"FIXED"_s;
        });
    box->setObjectName(u"priceItemMethod"_s);
    return formField(pricingText(u"phuong_thuc"_s, u"Phương thức"_s), box);
}

boost::json::object PriceItemFormDialog::body() const
{
    json::object b;
    // 0 tells of a new item.
    b["item_id"] = _item ? asInt(member(*_item, "id")).value_or(0) : 0;
    b["service_id"] = priceItemIdValue(_serviceId);
    b["vehicle_type_id"] = priceItemIdValue(_vehicleTypeId);
    b["from_location_id"] = priceItemIdValue(_fromId);
    b["to_location_id"] = priceItemIdValue(_toId);
    b["pricing_method"] = toJsonString(_method);
    // A text that gives no amount goes as 0.0, so the price is a number in every body.
    b["price"] = editedMoney(_price->text(), member(_item, "price")).value_or(0.0);
    // The rates are trimmed but not parsed: an empty input goes as "", not as null or 0.
    b["price_per_km"] = toJsonString(_perKm->text().trimmed());
    b["price_per_hour"] = toJsonString(_perHour->text().trimmed());
    b["price_per_day"] = toJsonString(_perDay->text().trimmed());
    return b;
}

QCoro::Task<boost::json::object> PriceItemFormDialog::send(boost::json::object body)
{
    // The id beside the body is that of the price list; the item's own id travels inside the body
    // as "item_id".
    return _repo->savePriceListItem(_listId, std::move(body));
}

} // namespace transport
