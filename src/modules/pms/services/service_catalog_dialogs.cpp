/*
 * Fills two edit forms from a JSON record and turns their fields back into a request body; sending
 * it is left to the save callback that the catalogue page sets. Texts are read when requestBody()
 * runs, while the item form's category and unit live in members that the dropdown callbacks
 * update. The unit list and the item's body layout come from ServiceCatalogPage, so an edited item
 * is written in the same shape as an added one.
 */
#include "modules/pms/services/service_catalog_dialogs.h"

#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/form_kit.h"
#include "modules/pms/roomtypes/room_labels.h"
#include "modules/pms/services/service_catalog_page.h"

#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLineEdit *serviceDialogLine(const QString &name, const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

ServiceCategoryDialog::ServiceCategoryDialog(const json::object &category, QWidget *parent)
    : SaveDialog(t(u"admin.app.service_catalog.sua_danh_muc"_s, u"Sửa danh mục"_s), 380, parent),
      _name(serviceDialogLine(u"categoryName"_s, fieldText(category, "name"), this)),
      _sort(serviceDialogLine(u"categorySort"_s,
                              QString::number(asInt(member(category, "sort_order")).value_or(0)),
                              this))
{
    setObjectName(u"serviceCategoryDialog"_s);
    // The hint steers on-screen keyboards but filters nothing, so letters can still be typed;
    // requestBody() then sends 0.
    _sort->setInputMethodHints(Qt::ImhDigitsOnly);
    body()->addWidget(formField(t(u"admin.app.service_catalog.ten_danh_muc"_s, u"Tên danh mục"_s),
                                _name, {.required = true}));
    body()->addWidget(formField(t(u"admin.app.common.thu_tu"_s, u"Thứ tự"_s), _sort));
}

json::object ServiceCategoryDialog::requestBody() const
{
    return {{"name", toJson(_name->text().trimmed())},
            {"sort_order", typedWholeNumber(_sort->text()).value_or(0)}};
}

ServiceItemDialog::ServiceItemDialog(const json::object &item, QList<json::object> categories,
                                     QWidget *parent)
    : SaveDialog(t(u"admin.app.service_catalog.sua_dich_vu"_s, u"Sửa dịch vụ"_s), 420, parent),
      _categories(std::move(categories)), _categoryId(asInt(member(item, "category_id"))),
      _name(serviceDialogLine(u"itemName"_s, fieldText(item, "name"), this)),
      _price(serviceDialogLine(u"itemPrice"_s, {}, this)),
      _freeUnit(serviceDialogLine(u"itemFreeUnit"_s, {}, this))
{
    setObjectName(u"serviceItemDialog"_s);
    // Kept as the raw JSON value and set before the next line derives the field's text from it.
    _loadedPrice = member(item, "price");
    _price->setText(moneyEditText(_loadedPrice, u"0"_s));
    _price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _freeUnit->setPlaceholderText(
        t(u"admin.app.service_catalog.nhap_don_vi_khac"_s, u"Nhập đơn vị khác"_s));
    // The field is added without a formField() label, so the placeholder doubles as its accessible
    // name.
    _freeUnit->setAccessibleName(_freeUnit->placeholderText());
    _unit = fieldText(item, "unit");
    // An empty unit counts as known, so it stays empty instead of turning into the free unit. "kg"
    // matches a listed key and is kept; "thùng" matches none, so its text moves to the free field
    // and _unit becomes kOtherUnit.
    bool known = _unit.isEmpty();
    for (const auto &entry : ServiceCatalogPage::_unitLabels())
        known = known || entry.first == _unit;
    if (!known) {
        _freeUnit->setText(_unit);
        _unit = ServiceCatalogPage::kOtherUnit;
    }

    FormDropdown<qint64>::Options categoryOptions;
    // A category without a readable id is left out, since the id is the option's value.
    for (const json::object &category : _categories)
        if (const auto id = asInt(member(category, "id")))
            categoryOptions.append({*id, fieldText(category, "name")});
    auto *categoryBox =
        formDropdown<qint64>(_categoryId, categoryOptions, [this](std::optional<qint64> v) {
            // A cleared choice is ignored: the item keeps the category it had.
            if (v)
                _categoryId = v;
            _redraw();
        });
    categoryBox->setObjectName(u"itemCategory"_s);
    FormDropdown<QString>::Options unitOptions;
    for (const auto &entry : ServiceCatalogPage::_unitLabels())
        unitOptions.append(entry);
    unitOptions.append(
        {ServiceCatalogPage::kOtherUnit, t(u"admin.app.service_catalog.khac"_s, u"Khác..."_s)});
    auto *unitBox =
        formDropdown<QString>(_unit, unitOptions,
                              [this](std::optional<QString> v) {
                                  // No choice is stored as an empty string, which itemBody() sends
                                  // as it is.
                                  _unit = v.value_or(QString());
                                  _redraw();
                              },
                              {.emptyLabel = t(u"admin.app.common.chon"_s, u"-- Chọn --"_s)});
    unitBox->setObjectName(u"itemUnit"_s);

    body()->addWidget(formField(t(u"admin.app.service_catalog.danh_muc"_s, u"Danh mục"_s),
                                categoryBox, {.required = true}));
    body()->addWidget(formField(t(u"admin.app.common.ten_dich_vu"_s, u"Tên dịch vụ"_s), _name,
                                {.required = true}));
    body()->addWidget(
        formField(t(u"admin.app.common.gia"_s, u"Giá"_s), _price, {.required = true}));
    body()->addWidget(formField(t(u"admin.app.common.don_vi"_s, u"Đơn vị"_s), unitBox));
    body()->addWidget(_freeUnit);
    // Sets the first visibility, so an item with an unlisted unit opens with its text showing.
    _redraw();
}

void ServiceItemDialog::_redraw()
{
    _freeUnit->setVisible(_unit == ServiceCatalogPage::kOtherUnit);
}

std::optional<json::object> ServiceItemDialog::requestBody() const
{
    const std::optional<json::value> price = editedMoney(_price->text(), _loadedPrice);
    // Negating >= also refuses a price that compares with nothing, such as NaN, along with
    // negatives; 0 passes. The page's save turns the missing body into the price notice.
    if (!price || !(asDouble(*price) >= 0))
        return std::nullopt;
    return ServiceCatalogPage::itemBody(_categoryId, _name->text(), *price, _unit,
                                        _freeUnit->text());
}
