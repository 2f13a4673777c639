/*
 * Maps an extra to inputs and back to JSON. The constructor fills the inputs from the record it
 * keeps in _extra, with defaults for an empty type or method. From then on the inputs, _type and
 * _method hold the edited state; body() collects it, and send() passes it on with the id. The
 * record stays in memory because body() compares the price text with the loaded price.
 */
#include "modules/transport/extras/extra_form_dialog.h"

#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/form_kit.h"
#include "modules/transport/extras/text_choices.h"
#include "modules/transport/masterdata/masterdata_ui.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace transport {

ExtraFormDialog::ExtraFormDialog(TransportRepository &repo, QStringList types, QStringList methods,
                                 std::optional<boost::json::object> extra, QWidget *parent)
    : FormDialog(u"extraForm"_s,
                 extra ? t(u"admin.app.transport_extras.sua_title"_s, u"Sửa dịch vụ"_s)
                       : t(u"admin.app.transport_extras.them_title"_s, u"Thêm dịch vụ"_s),
                 460, parent),
      _repo(&repo), _extra(std::move(extra))
{
    // Reads _extra and not the parameter, whose contents were moved into it above.
    setCreates(!_extra);
    const json::object &r = recordOrEmpty(_extra);
    _id = asInt(member(r, "id")).value_or(0);
    _type = fieldText(r, "type");
    // An empty stored type is treated like a new extra, so saving such a record writes "flat"; the
    // method below falls back to "FIXED" in the same way.
    if (_type.isEmpty())
        _type = u"flat"_s;
    _method = fieldText(r, "pricing_method");
    if (_method.isEmpty())
        _method = u"FIXED"_s;
    const json::value &price = member(r, "price");
    _name = plainLine(u"extraName"_s, fieldText(r, "name"));
    _price = plainLine(u"extraPrice"_s, moneyEditText(price, u"0"_s), true);
    const QStringList builtInTypes{u"flat"_s};
    const QStringList builtInMethods{u"FIXED"_s};
    // Both boxes get the address of a member and work on it directly, so _type and _method must
    // have their starting values by now.
    QWidget *type = textChoiceBox(u"extraType"_s, std::move(types), builtInTypes, &_type);
    QWidget *method = textChoiceBox(u"extraMethod"_s, std::move(methods), builtInMethods, &_method);
    _active = activeSwitch(startsActive(_extra), u"extraActive"_s);

    QVBoxLayout *form = formColumn();
    form->addWidget(requiredField(commonText(u"ten"_s, u"Tên"_s), _name));
    form->addWidget(equalRow({formField(customersText(u"loai"_s, u"Loại"_s), type),
                              formField(pricingText(u"gia"_s, u"Giá"_s), _price)}));
    form->addWidget(formField(pricingText(u"phuong_thuc"_s, u"Phương thức"_s), method));
    form->addWidget(_active);
    form->addStretch(1);

    chainTabs({_name, type, _price, method, _active});
    _name->setFocus();
}

boost::json::object ExtraFormDialog::body() const
{
    // Only a number from the server can go back untouched; anything else is read afresh.
    json::object b;
    b["name"] = toJsonString(_name->text().trimmed());
    b["type"] = toJsonString(_type);
    // The loaded price goes along so that an unedited text can return it unchanged. A text that
    // gives no amount is sent as 0.
    b["price"] = editedMoney(_price->text(), member(_extra, "price")).value_or(0.0);
    b["pricing_method"] = toJsonString(_method);
    b["status"] = _active->isChecked() ? 1 : 0;
    return b;
}

QCoro::Task<boost::json::object> ExtraFormDialog::send(boost::json::object body)
{
    // An _id of 0 goes along when the record is new or has no readable id.
    return _repo->saveExtra(std::move(body), _id);
}

} // namespace transport
