/*
 * Edits the head data of a price list or, without a record, collects that of a new one. The
 * constructor fills the inputs from the record, body turns them back into JSON, and send stores
 * that under the id kept in _id, so the same path serves both cases.
 */
#include "modules/transport/pricelists/price_list_form_dialog.h"

#include "core/base/json_utils.h"
#include "core/kit/form_kit.h"
#include "modules/transport/masterdata/masterdata_ui.h"
#include "modules/transport/transport_repository.h"
#include "modules/transport/transport_ui.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace transport {

PriceListFormDialog::PriceListFormDialog(TransportRepository &repo,
                                         std::optional<boost::json::object> record, QWidget *parent)
    : FormDialog(u"priceListForm"_s,
                 record ? pricingText(u"sua_title"_s, u"Sửa bảng giá"_s)
                        : pricingText(u"them_title"_s, u"Thêm bảng giá"_s),
                 460, parent),
      _repo(&repo)
{
    setCreates(!record);
    const json::object &r = recordOrEmpty(record);
    // 0 means a list that is not stored yet; send passes it on to savePriceList unchanged.
    _id = asInt(member(r, "id")).value_or(0);
    QString currency = fieldText(r, "currency");
    // This covers a stored list with a blank currency too: it opens with "VND", and saving it
    // writes that value.
    if (currency.isEmpty())
        currency = u"VND"_s;

    _name = plainLine(u"priceListName"_s, fieldText(r, "name"));
    _currency = plainLine(u"priceListCurrency"_s, currency);
    _from = plainLine(u"priceListFrom"_s, fieldText(r, "valid_from"));
    _from->setPlaceholderText(u"YYYY-MM-DD"_s);
    _to = plainLine(u"priceListTo"_s, fieldText(r, "valid_to"));
    _to->setPlaceholderText(u"YYYY-MM-DD"_s);
    _active = activeSwitch(startsActive(record), u"priceListActive"_s);

    QVBoxLayout *form = formColumn();
    form->addWidget(requiredField(commonText(u"ten"_s, u"Tên"_s), _name));
    form->addWidget(equalRow({formField(pricingText(u"tien_te"_s, u"Tiền tệ"_s), _currency),
                              formField(pricingText(u"tu_ngay"_s, u"Từ ngày"_s), _from),
                              formField(pricingText(u"den_ngay"_s, u"Đến ngày"_s), _to)}));
    form->addWidget(_active);
    form->addStretch(1);

    // Tab order follows the order on screen; an input added to the form needs its place here as
    // well.
    const QList<QWidget *> order{_name, _currency, _from, _to, _active};
    chainTabs(order);
    _name->setFocus();
}

boost::json::object PriceListFormDialog::body() const
{
    json::object b;
    // Blanks around the four texts are dropped, so " A " is sent as "A".
    b["name"] = toJsonString(_name->text().trimmed());
    b["currency"] = toJsonString(_currency->text().trimmed());
    b["valid_from"] = toJsonString(_from->text().trimmed());
    b["valid_to"] = toJsonString(_to->text().trimmed());
    b["status"] = _active->isChecked() ? 1 : 0;
    return b;
}

QCoro::Task<boost::json::object> PriceListFormDialog::send(boost::json::object body)
{
    return _repo->savePriceList(std::move(body), _id);
}

} // namespace transport
