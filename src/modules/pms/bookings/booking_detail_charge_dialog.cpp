/*
 * Builds the form for one extra charge and turns its fields into the JSON body of the request.
 * Picking a service runs _choose(), which keeps the item's id and copies its name and price into
 * fields that are still blank; body() later reads that id and the fields as they stand at that
 * moment. The "Thêm" button goes straight to the base dialog's save(), so unreadable numbers are
 * not refused but replaced in readQuantity() and readPrice().
 */
#include "modules/pms/bookings/booking_detail_charge_dialog.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/web_button.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;
namespace json = boost::json;

namespace {

// The edits are made without a parent, because the constructor's initializer list needs them
// before the layouts that take them in exist.
QLineEdit *field(const QString &name, const QString &text = {})
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(name);
    return edit;
}

std::optional<qint64> itemId(const json::object &item)
{
    return asInt(member(item, "id"));
}

} // namespace

BookingDetailChargeDialog::BookingDetailChargeDialog(QList<json::object> items,
                                                     const QString &currency, QWidget *parent)
    : ScrimDialog(u"chargePanel"_s, 420, parent), _items(std::move(items)),
      _description(field(u"chargeDescription"_s)), _quantity(field(u"chargeQuantity"_s, u"1"_s)),
      _price(field(u"chargePrice"_s))
{
    const QString title = t(u"admin.app.booking_detail.them_phu_phi"_s, u"Thêm phụ phí"_s);
    setObjectName(u"chargeDialog"_s);
    setWindowTitle(title);
    setAccessibleName(title);

    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);
    auto *heading = plainLabel(title, kitFont(18, QFont::Medium), panel());
    column->addWidget(heading);

    if (!_items.isEmpty()) {
        FormDropdown<qint64>::Options options;
        for (const json::object &item : _items) {
            // An item without a readable id is left out: the id is the option's value and the key
            // by which _choose() finds the item again.
            if (const auto id = itemId(item))
                options.append({*id, asStr(member(item, "name")) + u" — "_s +
                                         formatCurrency(member(item, "price"), currency)});
        }
        // Starts with no service chosen, matching the empty _itemId.
        auto *services = formDropdown<qint64>(std::nullopt, std::move(options),
                                              [this](std::optional<qint64> id) { _choose(id); });
        services->setObjectName(u"chargeService"_s);
        column->addWidget(formField(
            t(u"admin.app.booking_detail.dich_vu_trong_bang_gia"_s, u"Dịch vụ trong bảng giá"_s),
            services));
    }
    column->addWidget(formField(t(u"admin.app.common.mo_ta"_s, u"Mô tả"_s), _description));
    for (QLineEdit *number : {_quantity, _price})
        number->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto *numbers = new QHBoxLayout;
    numbers->setSpacing(12);
    numbers->addWidget(
        formField(t(u"admin.app.booking_detail.so_luong"_s, u"Số lượng"_s), _quantity), 1);
    numbers->addWidget(formField(t(u"admin.app.booking_detail.don_gia"_s, u"Đơn giá"_s), _price),
                       1);
    column->addLayout(numbers);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->addStretch(1);
    auto *cancel = new WebButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), [this] { reject(); },
                                 {.color = AppColor::secondary, .outlined = true});
    cancel->setObjectName(u"chargeCancel"_s);
    cancel->setAccessibleName(cancel->label());
    auto *add = new WebButton(t(u"admin.app.booking_detail.them"_s, u"Thêm"_s), [this] { save(); },
                              {.color = AppColor::success});
    add->setObjectName(u"chargeAdd"_s);
    add->setAccessibleName(add->label());
    buttons->addWidget(cancel);
    buttons->addWidget(add);
    column->addLayout(buttons);
    setAnswerButtons(add, cancel);
    _description->setFocus();
}

void BookingDetailChargeDialog::_choose(std::optional<qint64> id)
{
    // Stored before the early return, so clearing the choice also clears the id and body() stops
    // sending it. Texts already filled in stay.
    _itemId = id;
    if (!id)
        return;
    for (const json::object &item : _items) {
        if (itemId(item) != id)
            continue;
        // Only blank fields are filled, so typed text is kept. With "Late checkout" typed and no
        // price yet, picking a service takes over just its price.
        if (_description->text().trimmed().isEmpty())
            _description->setText(asStr(member(item, "name")));
        if (_price->text().trimmed().isEmpty())
            _price->setText(asStr(member(item, "price")));
        return;
    }
}

double BookingDetailChargeDialog::readQuantity(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 1.0;
}

double BookingDetailChargeDialog::readPrice(const QString &text)
{
    const std::optional<double> v = parseMoney(text);
    // The empty optional is tested before it is read; an empty or unreadable price ends as 0.
    return v && std::isfinite(*v) ? *v : 0.0;
}

json::object BookingDetailChargeDialog::body() const
{
    json::object body;
    // Without a chosen service the key is absent from the body, not null.
    if (_itemId)
        body["service_item_id"] = *_itemId;
    body["description"] = toJson(_description->text().trimmed());
    body["qty"] = readQuantity(_quantity->text());
    body["rate"] = readPrice(_price->text());
    return body;
}
