/*
 * Shows a hotel's service price list in two columns, categories on one side and their items on the
 * other, and lets permitted staff change both. A load of _list fetches the catalogue,
 * _showCatalog() stores its rows and currency, and _columns() builds new cards from those members.
 * Adds and deletes run through _actions and wait for the load that follows; edits run detached
 * around a dialog and then call reload(). The text fields of the add cards belong to the page and
 * are only lent to the cards, so typed text outlives a rebuild.
 */
#include "modules/pms/services/service_catalog_page.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/frames/action_runner.h"
#include "core/frames/confirm_dialog.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/pms/pms_repository.h"
#include "modules/pms/roomtypes/room_labels.h"
#include "modules/pms/services/service_catalog_dialogs.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString serviceText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.service_catalog."_s + key, fallback);
}

QString serviceCommon(const QString &key, const QString &fallback)
{
    return t(u"admin.app.common."_s + key, fallback);
}

// The two columns: side by side (5 to 7, 16 apart) from 1000 of width, else stacked 14 apart.
class ServiceCatalogColumns : public QWidget {
public:
    ServiceCatalogColumns(QWidget *categories, QWidget *items)
    {
        setObjectName(u"serviceColumns"_s);
        _box = new QBoxLayout(QBoxLayout::TopToBottom, this);
        _box->setContentsMargins({});
        _box->addWidget(categories, 0, Qt::AlignTop);
        _box->addWidget(items, 0, Qt::AlignTop);
        // Sets spacing and stretch at once, without waiting for the first resize event.
        _arrange(width());
    }
    bool sideBySide() const { return _box->direction() == QBoxLayout::LeftToRight; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        _arrange(event->size().width());
        QWidget::resizeEvent(event);
    }

private:
    void _arrange(int width)
    {
        const bool side = width >= ServiceCatalogPage::kSideBySideFrom;
        // Resizes that stay on one side of the threshold leave the layout alone. The _arranged
        // flag lets the first call through: the box starts out stacked, so a narrow start would
        // otherwise match and return with spacing and stretch unset.
        if (side == sideBySide() && _arranged)
            return;
        _arranged = true;
        _box->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        _box->setSpacing(side ? 16 : 14);
        // At a width of 1216 the spacing takes 16 and the stretches split the remaining 1200 into
        // 500 and 700, as far as the minimum sizes allow. Stacked, both go back to 0, because
        // there they would share out height instead.
        _box->setStretch(0, side ? 5 : 0);
        _box->setStretch(1, side ? 7 : 0);
    }

    QBoxLayout *_box;
    bool _arranged = false;
};

QLineEdit *serviceField(const QString &name, QWidget *parent, const QString &text = {})
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    // The field starts as a bare child of the page, outside its layout, and would show up in the
    // page's corner. The add cards show it once they take it in; without the manage permission it
    // stays hidden.
    edit->hide();
    return edit;
}

QWidget *fixedWidth(QWidget *field, int width)
{
    field->setFixedWidth(width);
    return field;
}

// The price is checked while the dialog stays open, so a refused price keeps every edit.
QCoro::Task<> saveCheckedServiceItem(PmsRepository *repo, std::optional<qint64> id,
                                     std::optional<json::object> body)
{
    // Thrown from inside the coroutine, a bad price reaches the dialog the same way as a refusal
    // by the server does.
    if (!body)
        throw ApiException(
            t(u"admin.app.service_catalog.gia_phai_la_so_0"_s, u"Giá phải là số ≥ 0."_s));
    co_await repo->saveServiceItem(id, std::move(*body));
}

// The body is taken by value because the coroutine's frame then owns it; a reference could outlive
// the save callback's temporary.
QCoro::Task<> saveEditedServiceCategory(PmsRepository *repo, std::optional<qint64> id,
                                        json::object body)
{
    co_await repo->saveServiceCategory(id, std::move(body));
}

} // namespace

// The runner's callback reads _list when it is called, not here, which matters because _list is
// assigned further down in the body.
ServiceCatalogPage::ServiceCatalogPage(ModuleContext ctx, QString key, PmsRepository &repo,
                                       QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(repo),
      _actions(new ActionRunner(this, [this] { return _list->load(); })),
      _newCategoryName(serviceField(u"newCategoryName"_s, this)),
      _newCategorySort(serviceField(u"newCategorySort"_s, this, u"0"_s)),
      _newItemName(serviceField(u"newItemName"_s, this)),
      _newItemPrice(serviceField(u"newItemPrice"_s, this)),
      _freeUnit(serviceField(u"newItemFreeUnit"_s, this))
{
    setObjectName(u"serviceCatalogPage"_s);
    _newCategoryName->setPlaceholderText(
        serviceText(u"restaurant_minibar_laundry"_s, u"Restaurant, Minibar, Laundry..."_s));
    _newCategorySort->setInputMethodHints(Qt::ImhDigitsOnly);
    _newItemPrice->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Limits typing to digits, dots and commas, so a minus sign cannot be entered. It does not
    // judge the shape: "1.2,3." and an empty text pass here and are left to readPrice() when the
    // item is added.
    _newItemPrice->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[0-9.,]*"_s), _newItemPrice));
    _freeUnit->setPlaceholderText(serviceText(u"nhap_don_vi_khac"_s, u"Nhập đơn vị khác"_s));
    _freeUnit->setAccessibleName(_freeUnit->placeholderText());

    QVBoxLayout *column = listPageColumn(this, {16, 16, 16, 20}, 16);
    column->addWidget(new PageHeader(serviceText(u"bang_gia_dich_vu"_s, u"Bảng giá dịch vụ"_s)));
    _list = new ListFrame(
        [this](qint64) {
            // The catalogue comes as one whole list, so the page number is ignored. The currency
            // is not part of the rows; it travels in the answer object, from which _showCatalog()
            // reads it back.
            return readAs<ServiceCatalog>(_repo.serviceCatalog(), [](ServiceCatalog catalog) {
                ListPage shown = wholeList(std::move(catalog.categories));
                shown.answer["currency"] = toJson(catalog.currency);
                return shown;
            });
        },
        [this](const ListPage &) { return _columns(); });
    // _columns() ignores the page it is given and reads the members that _showCatalog() fills, so
    // this callback has to run before the cards are built.
    _list->setOnLoaded([this](const ListPage &shown) { _showCatalog(shown); });
    column->addWidget(_list);
    column->addStretch(1);
    // Comes last, since the load needs _list and its callback in place.
    reload();
}

ServiceCatalogPage::~ServiceCatalogPage()
{
    // Ends the lifetime before the members are destroyed, so that a coroutine still waiting finds
    // its watch expired and returns without touching the page.
    _life.end();
}

// Pairs the unit as it is stored and sent with the label shown for it: "đêm" goes to the server,
// while the user sees the translation of unit_dem, or "Đêm" as the fallback. Both unit dropdowns
// list the entries in this order, and unitText() looks labels up here. Changing a first element
// would make items saved with the old one count as free units.
QList<std::pair<QString, QString>> ServiceCatalogPage::_unitLabels()
{
    const auto unit = [](const QString &key, const QString &fallback) {
        return serviceText(u"unit_"_s + key, fallback);
    };
    return {
        {u"lần"_s, unit(u"lan"_s, u"Lần"_s)},       {u"phần"_s, unit(u"phan"_s, u"Phần"_s)},
        {u"ly"_s, unit(u"ly"_s, u"Ly"_s)},          {u"chai"_s, unit(u"chai"_s, u"Chai"_s)},
        {u"phòng"_s, unit(u"phong"_s, u"Phòng"_s)}, {u"đêm"_s, unit(u"dem"_s, u"Đêm"_s)},
        {u"ngày"_s, unit(u"ngay"_s, u"Ngày"_s)},    {u"giờ"_s, unit(u"gio"_s, u"Giờ"_s)},
        {u"lượt"_s, unit(u"luot"_s, u"Lượt"_s)},    {u"cái"_s, unit(u"cai"_s, u"Cái"_s)},
        {u"bộ"_s, unit(u"bo"_s, u"Bộ"_s)},          {u"kg"_s, unit(u"kg"_s, u"Kg"_s)},
    };
}

// Missing units show as a dash and listed ones by their label. Anything else was typed as a free
// unit and is shown unchanged, so "thùng" stays "thùng".
QString ServiceCatalogPage::unitText(const QString &unit)
{
    if (unit.isEmpty())
        return u"-"_s;
    for (const auto &[key, label] : _unitLabels())
        if (key == unit)
            return label;
    return unit;
}

std::optional<double> ServiceCatalogPage::readPrice(const QString &text)
{
    const std::optional<double> amount = parseMoney(text);
    // Infinite and NaN amounts are refused with the negative ones, as JSON has no number for them.
    // 0 is a valid price.
    if (!amount || !std::isfinite(*amount) || *amount < 0)
        return std::nullopt;
    return amount;
}

QString ServiceCatalogPage::currencySign(const QString &code)
{
    // The code is compared in upper case: an empty code and "vnd" both give the đồng sign, and
    // "usd" gives "USD".
    const QString upper = code.toUpper();
    return upper.isEmpty() || upper == u"VND" ? u"₫"_s : upper;
}

// Builds the body for both adding and editing an item. The price comes as a JSON value so that an
// edit can pass on the loaded one without a round trip through double.
json::object ServiceCatalogPage::itemBody(std::optional<qint64> categoryId, const QString &name,
                                          json::value price, const QString &unit,
                                          const QString &freeUnit)
{
    json::object body;
    // Without a category the key is still sent, as an explicit null.
    body["category_id"] = categoryId ? json::value(*categoryId) : json::value(nullptr);
    body["name"] = toJson(name.trimmed());
    body["price"] = std::move(price);
    body["unit"] = toJson(unit);
    // The free text goes along only while the free unit is chosen. With kOtherUnit and " thùng "
    // the body gets unit_other "thùng"; with "kg", text left over in the hidden field is not sent.
    if (unit == kOtherUnit)
        body["unit_other"] = toJson(freeUnit.trimmed());
    return body;
}

bool ServiceCatalogPage::_canManage() const
{
    // Decides whether the add cards and the row buttons are built at all; the lists themselves are
    // shown either way.
    return _ctx.can(u"pms.service_catalog.manage"_s);
}

// Runs the edits, which do not go through _actions. A failure message ends up as an error notice
// on the page, and the task is tied to the page's lifetime.
void ServiceCatalogPage::_start(QCoro::Task<> task)
{
    runDetached(
        std::move(task), [this](const QString &m) { showSnack(this, m, {.error = true}); }, &_life);
}

void ServiceCatalogPage::reload()
{
    _list->reload();
}

void ServiceCatalogPage::_showCatalog(const ListPage &shown)
{
    _categories = shown.rows;
    _currency = asStr(member(shown.answer, "currency"));
    // The category chosen in the add form survives a reload only while it is still in the list. If
    // category 7 was chosen and has since been deleted, the choice is reset, so _addItem() asks
    // for a category instead of sending 7. A row without an id reads as empty and cannot match a
    // choice that is set.
    if (_selectedCategory) {
        bool present = false;
        for (const json::object &category : *_categories)
            present = present || asInt(member(category, "id")) == _selectedCategory;
        if (!present)
            _selectedCategory.reset();
    }
}

// The page's fields go back to the page before the cards holding them are dropped.
void ServiceCatalogPage::_keepFields()
{
    // Fields left inside a card would be deleted with it as its children. Moving the widgets
    // themselves also keeps their text and cursor.
    for (QLineEdit *field :
         {_newCategoryName, _newCategorySort, _newItemName, _newItemPrice, _freeUnit}) {
        field->hide();
        field->setParent(this);
    }
}

// Builds the whole content anew from _categories and _currency. The dropdowns are recreated too,
// and take their choice from _selectedCategory and _chosenUnit, while the line edits are the same
// objects each time.
QWidget *ServiceCatalogPage::_columns()
{
    // Must come before any card is built, because the new cards take the fields over from the
    // page.
    _keepFields();
    {
        auto *left = new QWidget;
        auto *leftColumn = new QVBoxLayout(left);
        leftColumn->setContentsMargins({});
        leftColumn->setSpacing(14);
        if (_canManage())
            leftColumn->addWidget(_addCategoryCard());
        leftColumn->addWidget(_categoriesCard());
        auto *right = new QWidget;
        auto *rightColumn = new QVBoxLayout(right);
        rightColumn->setContentsMargins({});
        rightColumn->setSpacing(14);
        if (_canManage())
            rightColumn->addWidget(_addItemCard());
        // An empty catalogue yields no item cards below, so the note stands in their place.
        if (_categories->isEmpty()) {
            auto *note = new QLabel(serviceText(u"tao_danh_muc_truoc_khi_them_dich"_s,
                                                u"Tạo danh mục trước khi thêm dịch vụ."_s));
            note->setObjectName(u"noCategoriesNote"_s);
            note->setTextFormat(Qt::PlainText);
            note->setWordWrap(true);
            note->setStyleSheet(u"color: #0C5460; background: #D1ECF1; padding: 10px 12px;"
                                u" border-radius: 4px;"_s);
            rightColumn->addWidget(note);
        }
        for (const json::object &category : *_categories)
            rightColumn->addWidget(_itemsCard(category));
        auto *columns = new ServiceCatalogColumns(left, right);
        // The buttons are new on each build, so they have to be handed to _actions again. This
        // works on the finished tree: findChildren() searches all levels and would miss a card
        // added later.
        for (WebButton *b : columns->findChildren<WebButton *>())
            _actions->hold(b);
        return columns;
    }
}

QWidget *ServiceCatalogPage::_addCategoryCard()
{
    auto *row = new QWidget;
    auto *flow = new FlowLayout(12, 8, row);
    flow->setContentsMargins({});
    // Undoes the explicit hide from serviceField() or _keepFields(); a layout does not show a
    // child that was hidden explicitly.
    _newCategoryName->show();
    _newCategorySort->show();
    flow->addWidget(fixedWidth(formField(serviceText(u"ten_danh_muc"_s, u"Tên danh mục"_s),
                                         _newCategoryName, {.required = true}),
                               240));
    flow->addWidget(
        fixedWidth(formField(serviceCommon(u"thu_tu"_s, u"Thứ tự"_s), _newCategorySort), 90));
    const QString title = serviceText(u"them_danh_muc"_s, u"Thêm danh mục"_s);
    _addCategoryButton =
        listRowButton(Glyph::plus, AppColor::primary, title, u"addCategoryButton"_s, [this] {
            // After an add that may have been done the name is not offered again.
            _actions->run([this] { return _addCategory(); },
                          {.whenMaybeDone = [this] { _newCategoryName->clear(); }});
        });
    flow->addWidget(_addCategoryButton);
    auto *card = new WebCard(row, {.title = title});
    card->setObjectName(u"addCategoryCard"_s);
    return card;
}

// The name becomes part of both object names: for category 7 the caller passes "category_7",
// giving "edit_category_7" and "delete_category_7".
QWidget *ServiceCatalogPage::_rowButtons(const QString &name, std::function<void()> onEdit,
                                         std::function<void()> onDelete)
{
    return listRowActions(
        {listRowButton(Glyph::pen, AppColor::secondary, serviceCommon(u"sua"_s, u"Sửa"_s),
                       u"edit_"_s + name, std::move(onEdit)),
         listRowButton(Glyph::trash, AppColor::danger, serviceCommon(u"xoa_2"_s, u"Xoá"_s),
                       u"delete_"_s + name, std::move(onDelete))});
}

QWidget *ServiceCatalogPage::_categoriesCard()
{
    QList<WebRow> rows;
    for (const json::object &category : *_categories) {
        WebRow row{WebCell(fieldText(category, "name")),
                   WebCell(QString::number(asInt(member(category, "sort_order")).value_or(0)))};
        // A row without a usable id offers nothing that would address record 0.
        if (const std::optional<qint64> usable = rowId(category); usable && _canManage()) {
            const qint64 id = *usable;
            // The edit callback captures a copy of the record, so it does not depend on
            // _categories, which the next load replaces. The delete needs just the id.
            row.append(WebCell::widget(_rowButtons(
                u"category_"_s + QString::number(id),
                [this, category] { _start(_editCategory(category)); },
                [this, id] {
                    // The confirmation is asked inside the running action, so the action lasts
                    // from the question to the end of the load after the delete.
                    _actions->run([this, id] {
                        return _delete(
                            serviceText(u"xoa_danh_muc"_s, u"Xoá danh mục"_s),
                            serviceText(u"xoa_danh_muc_nay_va_toan_bo_dich"_s,
                                        u"Xóa danh mục này và toàn bộ dịch vụ bên trong?"_s),
                            [this, id] { return _repo.deleteServiceCategory(id); },
                            serviceText(u"da_xoa_danh_muc"_s, u"Đã xóa danh mục."_s));
                    });
                })));
        } else {
            // An empty cell keeps the row at three cells, matching the headings.
            row.append(WebCell());
        }
        rows.append(std::move(row));
    }
    auto *table = new WebTable(
        {{serviceCommon(u"ten"_s, u"Tên"_s), 4},
         {serviceCommon(u"thu_tu"_s, u"Thứ tự"_s), 1},
         {QString(), 2}},
        std::move(rows),
        {.emptyText = serviceText(u"chua_co_danh_muc_nao"_s, u"Chưa có danh mục nào."_s)});
    table->setObjectName(u"categoriesTable"_s);
    auto *card = new WebCard(table, {.title = serviceText(u"danh_muc"_s, u"Danh mục"_s)});
    card->setObjectName(u"categoriesCard"_s);
    return card;
}

QWidget *ServiceCatalogPage::_addItemCard()
{
    FormDropdown<qint64>::Options categories;
    // Categories without a readable id cannot be chosen, because the new item would have nothing
    // to refer to.
    for (const json::object &category : *_categories)
        if (const auto id = asInt(member(category, "id")))
            categories.append({*id, fieldText(category, "name")});
    // The choice lives in a member, not in the dropdown, so a rebuild after an add offers the same
    // category again.
    auto *categoryBox = formDropdown<qint64>(
        _selectedCategory, categories, [this](std::optional<qint64> v) { _selectedCategory = v; },
        {.emptyLabel = serviceCommon(u"chon"_s, u"-- Chọn --"_s)});
    categoryBox->setObjectName(u"newItemCategory"_s);

    FormDropdown<QString>::Options units;
    for (const auto &entry : _unitLabels())
        units.append(entry);
    units.append({kOtherUnit, serviceText(u"khac"_s, u"Khác..."_s)});
    auto *unitBox =
        formDropdown<QString>(_chosenUnit, units,
                              [this](std::optional<QString> v) {
                                  // No choice becomes an empty unit, which is sent as it is; a
                                  // unit is not required.
                                  _chosenUnit = v.value_or(QString());
                                  _freeUnit->setVisible(_chosenUnit == kOtherUnit);
                              },
                              {.emptyLabel = serviceCommon(u"chon"_s, u"-- Chọn --"_s)});
    unitBox->setObjectName(u"newItemUnit"_s);
    auto *unitField = new QWidget;
    auto *unitColumn = new QVBoxLayout(unitField);
    unitColumn->setContentsMargins({});
    unitColumn->setSpacing(6);
    unitColumn->addWidget(formField(serviceCommon(u"don_vi"_s, u"Đơn vị"_s), unitBox));
    unitColumn->addWidget(_freeUnit);
    // _keepFields() has just hidden the field, and the callback above handles later choices, so
    // the state for a unit kept from before the rebuild is set here.
    _freeUnit->setVisible(_chosenUnit == kOtherUnit);

    auto *row = new QWidget;
    auto *flow = new FlowLayout(12, 8, row);
    flow->setContentsMargins({});
    _newItemName->show();
    _newItemPrice->show();
    flow->addWidget(fixedWidth(
        formField(serviceText(u"danh_muc"_s, u"Danh mục"_s), categoryBox, {.required = true}),
        170));
    flow->addWidget(fixedWidth(formField(serviceCommon(u"ten_dich_vu"_s, u"Tên dịch vụ"_s),
                                         _newItemName, {.required = true}),
                               190));
    flow->addWidget(fixedWidth(
        formField(serviceCommon(u"gia"_s, u"Giá"_s), _newItemPrice, {.required = true}), 120));
    flow->addWidget(fixedWidth(unitField, 150));
    const QString title = serviceCommon(u"them_dich_vu"_s, u"Thêm dịch vụ"_s);
    _addItemButton =
        listRowButton(Glyph::plus, AppColor::primary, title, u"addItemButton"_s, [this] {
            // When the add may have been done, name and price are cleared so that a second press
            // does not send the same item again. Category and unit stay for the next item.
            _actions->run([this] { return _addItem(); }, {.whenMaybeDone = [this] {
                              _newItemName->clear();
                              _newItemPrice->clear();
                          }});
        });
    flow->addWidget(_addItemButton);
    auto *card = new WebCard(row, {.title = title});
    card->setObjectName(u"addItemCard"_s);
    return card;
}

QWidget *ServiceCatalogPage::_itemsCard(const json::object &category)
{
    const QString sign = currencySign(_currency);
    QList<WebRow> rows;
    // Items come nested in their category's record, so one load fills all the cards and no further
    // request is made here.
    for (const json::object &item : asList(member(category, "items"))) {
        WebRow row{WebCell(fieldText(item, "name")),
                   WebCell(formatMoney(member(item, "price")) + u' ' + sign),
                   WebCell(unitText(fieldText(item, "unit")))};
        // As in the categories table, an item without a usable id, or a user without the
        // permission, gets no buttons.
        if (const std::optional<qint64> usable = rowId(item); usable && _canManage()) {
            const qint64 id = *usable;
            // The record is copied into the callback, and the edit dialog is filled from that
            // copy, with the price as it was loaded.
            row.append(WebCell::widget(_rowButtons(
                u"item_"_s + QString::number(id), [this, item] { _start(_editItem(item)); },
                [this, id] {
                    _actions->run([this, id] {
                        return _delete(
                            serviceText(u"xoa_dich_vu"_s, u"Xoá dịch vụ"_s),
                            serviceText(u"xoa_dich_vu_nay"_s, u"Xóa dịch vụ này?"_s),
                            [this, id] { return _repo.deleteServiceItem(id); },
                            serviceText(u"da_xoa_dich_vu"_s, u"Đã xóa dịch vụ."_s));
                    });
                })));
        } else {
            row.append(WebCell());
        }
        rows.append(std::move(row));
    }
    // A category without an id gets 0 here, but only in the object names; no request is built from
    // this text.
    const QString idText = QString::number(asInt(member(category, "id")).value_or(0));
    auto *table = new WebTable(
        {{serviceCommon(u"ten"_s, u"Tên"_s), 4},
         {serviceCommon(u"gia"_s, u"Giá"_s), 3},
         {serviceCommon(u"don_vi"_s, u"Đơn vị"_s), 2},
         {QString(), 2}},
        std::move(rows),
        {.emptyText = serviceText(u"chua_co_dich_vu_nao"_s, u"Chưa có dịch vụ nào."_s)});
    table->setObjectName(u"itemsTable_"_s + idText);
    auto *card =
        new WebCard(table, {.title = fieldText(category, "name"), .accent = AppColor::primary});
    card->setObjectName(u"itemsCard_"_s + idText);
    return card;
}

QCoro::Task<> ServiceCatalogPage::_addCategory()
{
    // Taken before the first wait, as the page may be closed while the request is under way.
    auto alive = _life.watch();
    // A name of blanks counts as empty. Throwing ends the action before anything is sent or
    // cleared.
    if (_newCategoryName->text().trimmed().isEmpty())
        throw ApiException(serviceText(u"ten_danh_muc_khong_duoc_de_trong"_s,
                                       u"Tên danh mục không được để trống."_s));
    // A sort order that is not a whole number is sent as 0 and does not block the add.
    json::object body{{"name", toJson(_newCategoryName->text().trimmed())},
                      {"sort_order", typedWholeNumber(_newCategorySort->text()).value_or(0)}};
    // What was typed stays when the add is refused.
    co_await _repo.saveServiceCategory(std::nullopt, std::move(body));
    // Once the page is gone, the notice, the field and the list below must not be touched; the
    // category has been saved all the same.
    if (alive.expired())
        co_return;
    showSnack(this, serviceText(u"da_luu_danh_muc"_s, u"Đã lưu danh mục."_s));
    // Reached only after a successful save. The sort order is left as typed.
    _newCategoryName->clear();
    // Awaited, unlike reload(), so the action is not over until the load has finished.
    co_await _list->load();
}

QCoro::Task<> ServiceCatalogPage::_addItem()
{
    auto alive = _life.watch();
    // One message covers both the missing category and the blank name; the price is checked after
    // them and has its own.
    if (!_selectedCategory || _newItemName->text().trimmed().isEmpty())
        throw ApiException(serviceText(u"ten_dich_vu_va_danh_muc_khong_duoc"_s,
                                       u"Tên dịch vụ và danh mục không được để trống."_s));
    const std::optional<double> price = readPrice(_newItemPrice->text());
    if (!price)
        throw ApiException(serviceText(u"gia_phai_la_so_0"_s, u"Giá phải là số ≥ 0."_s));
    json::object body = itemBody(_selectedCategory, _newItemName->text(), json::value(*price),
                                 _chosenUnit, _freeUnit->text());
    // The body was complete before this wait, so typing during the request does not alter what is
    // sent.
    co_await _repo.saveServiceItem(std::nullopt, std::move(body));
    if (alive.expired())
        co_return;
    showSnack(this, serviceText(u"da_luu_dich_vu"_s, u"Đã lưu dịch vụ."_s));
    _newItemName->clear();
    _newItemPrice->clear();
    co_await _list->load();
}

// The record is taken by value, so the coroutine owns it for as long as the dialog is open.
QCoro::Task<> ServiceCatalogPage::_editCategory(json::object category)
{
    auto alive = _life.watch();
    const std::optional<qint64> id = asInt(member(category, "id"));
    auto *dialog = new ServiceCategoryDialog(category, window());
    // The body is read from the dialog at each save, so a retry after a refusal sends the
    // corrected fields. Refusals are shown on the dialog, which stays open above the page.
    dialog->setSave(
        [this, dialog, id] { return saveEditedServiceCategory(&_repo, id, dialog->requestBody()); },
        [dialog](const QString &m) { showSnack(dialog, m, {.error = true}); });
    const DialogEnd saved = co_await openSaveDialog(dialog);
    // A dialog closed without any change on the server needs no reload.
    if (alive.expired() || !saved.changedServer())
        co_return;
    // An end can count as a change on the server without counting as saved; the list is then
    // reloaded without claiming success.
    if (saved)
        showSnack(this, serviceText(u"da_luu_danh_muc"_s, u"Đã lưu danh mục."_s));
    reload();
}

QCoro::Task<> ServiceCatalogPage::_editItem(json::object item)
{
    auto alive = _life.watch();
    const std::optional<qint64> id = asInt(member(item, "id"));
    // The dialog gets its own copy of the categories, so a reload behind it does not change the
    // choices it offers.
    auto *dialog =
        new ServiceItemDialog(item, _categories.value_or(QList<json::object>()), window());
    // requestBody() gives nothing when the price is not valid; saveCheckedServiceItem() turns that
    // into the notice and sends no request.
    dialog->setSave(
        [this, dialog, id] { return saveCheckedServiceItem(&_repo, id, dialog->requestBody()); },
        [dialog](const QString &m) { showSnack(dialog, m, {.error = true}); });
    const DialogEnd saved = co_await openSaveDialog(dialog);
    if (alive.expired() || !saved.changedServer())
        co_return;
    if (saved)
        showSnack(this, serviceText(u"da_luu_dich_vu"_s, u"Đã lưu dịch vụ."_s));
    reload();
}

// Shared by categories and items, which differ in their texts and in the request passed as action.
// The arguments are values because they are used after the first wait, when the caller's lambda
// has already returned.
QCoro::Task<> ServiceCatalogPage::_delete(QString title, QString question, Action action,
                                          QString done)
{
    auto alive = _life.watch();
    const bool yes = co_await confirmDialog(this, title, question);
    // Declining ends the action without a notice or a load.
    if (alive.expired() || !yes)
        co_return;
    // If the request throws, the success notice and the load below are skipped.
    co_await action();
    if (alive.expired())
        co_return;
    showSnack(this, done);
    co_await _list->load();
}
