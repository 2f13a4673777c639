/*
 * Fills a form from an optional customer record and turns its fields back into the JSON object
 * that is saved. The constructor builds the fields and remembers the record's id, body() reads the
 * fields, and send() hands the object and that id to the repository. The kind is the exception: it
 * lives in _type, written by _setType() and read by body(), because the drop-down reports its
 * choice through a callback.
 */
#include "modules/transport/masterdata/customer_form_dialog.h"

#include "core/base/json_utils.h"
#include "core/kit/form_kit.h"
#include "modules/transport/masterdata/customers_page.h"
#include "modules/transport/masterdata/masterdata_ui.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace transport {

CustomerFormDialog::CustomerFormDialog(TransportRepository &repo,
                                       std::optional<boost::json::object> record, QWidget *parent)
    : FormDialog(u"customerForm"_s,
                 record ? customersText(u"sua_title"_s, u"Sửa khách hàng"_s)
                        : customersText(u"them_title"_s, u"Thêm khách hàng"_s),
                 520, parent),
      _repo(&repo)
{
    setCreates(!record);
    // This refers into the `record` parameter, or to a shared empty object when there is none, so
    // it is used only within the constructor. With the empty object the same field lines serve for
    // adding and editing.
    const json::object &r = recordOrEmpty(record);
    // Stays 0 for a new customer, and send() passes it on as it is.
    _id = asInt(member(r, "id")).value_or(0);
    QString type = fieldText(r, "type");
    // Only an empty kind is replaced. Any other stored text, say "partner", is kept and sent back
    // until the user picks an entry.
    if (type.isEmpty())
        type = u"individual"_s;

    const FormDropdown<QString>::Options kinds{
        {u"individual"_s, TransportCustomersPage::_typeLabel(u"individual"_s)},
        {u"company"_s, TransportCustomersPage::_typeLabel(u"company"_s)}};
    auto *kind = formDropdown<QString>(
        type, kinds, [this](std::optional<QString> v) { _setType(v.value_or(u"individual"_s)); });
    kind->setObjectName(u"customerType"_s);
    _name = plainLine(u"customerName"_s, fieldText(r, "name"));
    _company = plainLine(u"customerCompany"_s, fieldText(r, "company_name"));
    // The whole labelled field is kept beside its input, so that _setType() hides the label along
    // with the line while body() can still read the text.
    _companyField = formField(customersText(u"ten_cty"_s, u"Tên công ty"_s), _company);
    _phone = plainLine(u"customerPhone"_s, fieldText(r, "phone"));
    _email = plainLine(u"customerEmail"_s, fieldText(r, "email"));
    _country = plainLine(u"customerCountry"_s, fieldText(r, "country"));
    _address = plainLine(u"customerAddress"_s, fieldText(r, "address"));
    _notes = twoLines(u"customerNotes"_s, fieldText(r, "notes"));
    _active = activeSwitch(startsActive(record), u"customerActive"_s);

    QVBoxLayout *form = formColumn();
    form->addWidget(weightedRow({formField(customersText(u"loai"_s, u"Loại"_s), kind),
                                 requiredField(commonText(u"ten"_s, u"Tên"_s), _name)},
                                {1, 2}));
    form->addWidget(_companyField);
    form->addWidget(equalRow({formField(driversText(u"sdt"_s, u"Điện thoại"_s), _phone),
                              formField(customersText(u"email"_s, u"Email"_s), _email)}));
    form->addWidget(equalRow({formField(customersText(u"quoc_gia"_s, u"Quốc gia"_s), _country),
                              formField(customersText(u"dia_chi"_s, u"Địa chỉ"_s), _address)}));
    form->addWidget(formField(customersText(u"ghi_chu"_s, u"Ghi chú"_s), _notes));
    form->addWidget(_active);
    form->addStretch(1);

    const QList<QWidget *> order{kind,     _name,    _company, _phone, _email,
                                 _country, _address, _notes,   _active};
    // Comes after the rows are in the form: Qt links the tab order of two widgets only when they
    // are in the same window. The company line is linked even while hidden, since Tab passes over
    // hidden widgets.
    chainTabs(order);
    // Needs _companyField, so it runs after the fields are built. It gives _type its first value
    // and sets whether the company name shows for the record as loaded.
    _setType(type);
    kind->setFocus();
}

void CustomerFormDialog::_setType(const QString &type)
{
    _type = type;
    // Hidden, the company name keeps its text and is still sent.
    _companyField->setVisible(_type == u"company");
}

boost::json::object CustomerFormDialog::body() const
{
    // Each key is sent even when its field is empty, so clearing the phone sends "" and does not
    // leave the key out. Texts lose their outer spaces, and the switch becomes the number 1 or 0.
    json::object b;
    b["type"] = toJsonString(_type);
    b["name"] = toJsonString(_name->text().trimmed());
    b["email"] = toJsonString(_email->text().trimmed());
    b["phone"] = toJsonString(_phone->text().trimmed());
    b["company_name"] = toJsonString(_company->text().trimmed());
    b["country"] = toJsonString(_country->text().trimmed());
    b["address"] = toJsonString(_address->text().trimmed());
    b["notes"] = toJsonString(_notes->toPlainText().trimmed());
    b["status"] = _active->isChecked() ? 1 : 0;
    return b;
}

QCoro::Task<boost::json::object> CustomerFormDialog::send(boost::json::object body)
{
    return _repo->saveCustomer(std::move(body), _id);
}

} // namespace transport
