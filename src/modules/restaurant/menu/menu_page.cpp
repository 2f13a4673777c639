/*
 * Shows the menu of one outlet as a card for each category with a table of its items, and edits
 * both. OutletBoard does the loading: it calls back for the request and for the cards, and its
 * board also supplies the category choices of the item form. Each button starts a detached
 * coroutine bound to _life. Forms and the options dialog reload through _load once they end, while
 * deletes are handed to the board's list with a question and a request. The manage permission
 * decides which buttons are built at all.
 */
#include "modules/restaurant/menu/menu_page.h"

#include "core/base/api_client.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/dialog_wait.h"
#include "core/frames/list_frame.h"
#include "core/kit/form_kit.h"
#include "core/kit/ui_kit.h"
#include "modules/restaurant/menu/item_options_dialog.h"
#include "modules/restaurant/menu/menu_parts.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/restaurant/setup/outlet_board.h"
#include "modules/restaurant/setup/setup_form_dialog.h"
#include "modules/restaurant/setup/setup_parts.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The icon font's sliders: the options of an item.
constexpr char32_t kMenuTuneGlyph = 0xF1DE;

// Adds the module's prefix to the key, so "gia" is looked up as "admin.app.rest.gia" with the
// given text as the fallback.
QString menuText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.rest."_s + key, fallback);
}

// The label doubles as the accessible name, so screen readers and the visible text agree.
QCheckBox *menuCheck(const QString &name, const QString &label, bool ticked)
{
    auto *box = new QCheckBox(label);
    box->setObjectName(name);
    box->setChecked(ticked);
    box->setAccessibleName(label);
    return box;
}

} // namespace

// The header is added before the board is created, because both go into the same column in that
// order. The board's callbacks capture this page; the page owns the board, so they are not kept
// beyond it by that ownership.
RestaurantMenuPage::RestaurantMenuPage(RestaurantRepository &repo, ModuleContext ctx, QString key,
                                       QWidget *parent)
    : QWidget(parent), _repo(&repo), _ctx(std::move(ctx)), _key(std::move(key))
{
    setObjectName(u"restaurantMenuPage"_s);
    QVBoxLayout *column = listPageColumn(this, QMargins(16, 16, 16, 16), 12);
    column->addWidget(new PageHeader(menuText(u"thuc_don"_s, u"Thực đơn"_s)));
    // The key "categories" names the rows that become cards, and _itemForm reads the same key from
    // the board for its choices, so the two must change together. Whether a category can be added
    // is decided once, here, whereas the cards ask for the permission each time they are built.
    _outlets = std::make_unique<OutletBoard>(
        column,
        OutletBoardSetup{
            .load = [this](qint64 outlet) { return _repo->restaurantMenu(outlet); },
            .rowsKey = "categories",
            .cards =
                [this](const QList<json::object> &categories) {
                    QList<QWidget *> cards;
                    for (const json::object &category : categories)
                        cards.append(_categoryCard(category));
                    return cards;
                },
            .add = {.label = menuText(u"them_dm"_s, u"Thêm danh mục"_s),
                    .name = u"addCategoryButton"_s,
                    .onPress = [this] { runDetached(_categoryForm(std::nullopt), {}, &_life); }},
            .canAdd = _canManage(),
            .keepPicked = true});
    // Comes last, since the reload goes through _outlets, which has to exist by then.
    _load();
}

// Runs before _outlets and the other members are destroyed, so a form still waiting finds its
// watch expired and does not call _load on a page that is going away.
RestaurantMenuPage::~RestaurantMenuPage()
{
    _life.end();
}

bool RestaurantMenuPage::_canManage() const
{
    return _ctx.can(u"restaurant.menu.manage"_s);
}

qint64 RestaurantMenuPage::outletId() const
{
    return _outlets->outletId();
}

// The one way this page asks for fresh data; the cards are then built again through the callback
// given to the board.
void RestaurantMenuPage::_load()
{
    _outlets->reload();
}

// Builds the card from one category of the answer. The heading carries the number of items, sold
// out ones included: three items under "Soup" give "Soup (3)".
QWidget *RestaurantMenuPage::_categoryCard(const json::object &category)
{
    const QList<json::object> items = asList(member(category, "items"));
    const QString title =
        asStr(member(category, "name")) + u" ("_s + QString::number(items.size()) + u')';
    QList<QWidget *> actions;
    // A category without a usable id is neither edited (its save would add a copy), filled nor
    // deleted.
    const std::optional<qint64> usable = rowId(category);
    // Both conditions guard the whole block, so a user without the permission sees neither the
    // buttons nor the badge of a category that is switched off.
    if (_canManage() && usable) {
        if (!asFlag(member(category, "is_active"), true)) {
            auto *off = new WebBadge(menuText(u"dm_tat"_s, u"Tắt"_s), AppColor::secondary);
            off->setObjectName(u"categoryOffBadge"_s);
            actions.append(off);
        }
        QToolButton *edit =
            setupIconButton(Glyph::pen, AppColor::secondary, t(u"admin.app.common.sua"_s, u"Sửa"_s),
                            u"categoryEdit"_s);
        // The category is copied into the handler because the reference is only good while the
        // cards are being built; the click comes later.
        connect(edit, &QToolButton::clicked, this,
                [this, category] { runDetached(_categoryForm(category), {}, &_life); });
        actions.append(edit);
        // A plain copy of the id, for the handler that outlives this call. A new item needs just
        // the id of its category, not the whole object.
        const qint64 categoryId = *usable;
        auto *addItem = new WebButton(
            menuText(u"them_mon"_s, u"Thêm món"_s),
            [this, categoryId] { runDetached(_itemForm(categoryId, std::nullopt), {}, &_life); },
            {.icon = Glyph::plus});
        addItem->setObjectName(u"addItemButton"_s);
        addItem->setAccessibleName(addItem->label());
        actions.append(addItem);
        QToolButton *remove =
            setupIconButton(Glyph::trash, AppColor::danger, t(u"admin.app.common.xoa"_s, u"Xóa"_s),
                            u"categoryDelete"_s);
        connect(remove, &QToolButton::clicked, this,
                [this, category] { runDetached(_deleteCategory(category), {}, &_life); });
        actions.append(remove);
    }
    // An empty category gets a line of text in place of a table with headings and no rows.
    QWidget *body = nullptr;
    if (items.isEmpty())
        body = restaurantCardText(menuText(u"chua_co_mon"_s, u"Chưa có món nào."_s),
                                  AppColor::secondary, u"noItemText"_s);
    else
        body = _itemTable(items, asInt(member(category, "id")).value_or(0));
    auto *card = new WebCard(body, {.title = title, .actions = actions});
    card->setObjectName(u"categoryCard"_s);
    return card;
}

// One row for each item, in the order given. The category's id is not shown; it only passes
// through to the edit button as the starting category for items that name none.
QWidget *RestaurantMenuPage::_itemTable(const QList<json::object> &items, qint64 categoryId)
{
    QList<WebRow> rows;
    for (const json::object &item : items) {
        const bool available = asFlag(member(item, "is_available"), true);
        WebRow row;
        row << WebCell::widget(setupElidedLabel(asStr(member(item, "name")), 14, {}, true));
        row << WebCell::plain(formatMoney(asDouble(member(item, "base_price"))));
        row << (available ? WebCell::badge(menuText(u"con_mon"_s, u"Còn món"_s), AppColor::success)
                          : WebCell::badge(menuText(u"het_mon"_s, u"Hết món"_s), AppColor::danger));
        // The row gets an empty cell when there are no actions, so it still has four cells for the
        // four columns. An item without a usable id gets no buttons, as its save or delete would
        // have no row to aim at.
        row << (_canManage() && rowId(item) ? WebCell::widget(_itemActions(item, categoryId))
                                            : WebCell());
        rows.append(std::move(row));
    }
    auto *table = new WebTable({{menuText(u"ten_mon"_s, u"Tên món"_s), 3},
                                {menuText(u"gia"_s, u"Giá"_s), 2},
                                {t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s), 2},
                                {{}, 2}},
                               std::move(rows),
                               {.emptyText = menuText(u"chua_co_mon"_s, u"Chưa có món nào."_s)});
    table->setObjectName(u"itemsTable"_s);
    return table;
}

// The three buttons share one cell, so the table needs a single column for them. Each handler
// holds its own copy of the item, since the list it came from is gone by the time of a click.
QWidget *RestaurantMenuPage::_itemActions(const json::object &item, qint64 categoryId)
{
    auto *cell = new QWidget;
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    QToolButton *options =
        setupIconButton(kMenuTuneGlyph, AppColor::primary, menuText(u"tuy_chon"_s, u"Tùy chọn"_s),
                        u"itemOptions"_s);
    connect(options, &QToolButton::clicked, this,
            [this, item] { runDetached(_options(item), {}, &_life); });
    row->addWidget(options);
    QToolButton *edit = setupIconButton(Glyph::pen, AppColor::secondary,
                                        t(u"admin.app.common.sua"_s, u"Sửa"_s), u"itemEdit"_s);
    connect(edit, &QToolButton::clicked, this,
            [this, item, categoryId] { runDetached(_itemForm(categoryId, item), {}, &_life); });
    row->addWidget(edit);
    QToolButton *remove = setupIconButton(Glyph::trash, AppColor::danger,
                                          t(u"admin.app.common.xoa"_s, u"Xóa"_s), u"itemDelete"_s);
    connect(remove, &QToolButton::clicked, this,
            [this, item] { runDetached(_deleteItem(item), {}, &_life); });
    row->addWidget(remove);
    row->addStretch(1);
    return cell;
}

// Adds when no category is given and edits otherwise. A new category starts with id 0, sort order
// 0 and the active box ticked. The argument is taken by value, so it survives in the coroutine
// while the form is open and the cards behind it are rebuilt.
QCoro::Task<> RestaurantMenuPage::_categoryForm(std::optional<json::object> category)
{
    // Taken before the form opens: after the wait the page may be gone, and _life with it.
    const std::weak_ptr<void> alive = _life.watch();
    const QString title = category ? menuText(u"sua_dm"_s, u"Sửa danh mục"_s)
                                   : menuText(u"them_dm"_s, u"Thêm danh mục"_s);
    const qint64 id = category ? asInt(member(*category, "id")).value_or(0) : 0;
    const QString nameText = category ? asStr(member(*category, "name")) : QString();
    const QString sortText =
        QString::number(category ? asInt(member(*category, "sort_order")).value_or(0) : 0);
    const bool active = category ? asFlag(member(*category, "is_active"), true) : true;

    // QPointer turns null if the dialog is deleted during the wait, where a plain pointer would
    // dangle.
    QPointer<SetupFormDialog> dialog = new SetupFormDialog(u"categoryForm"_s, title, this, 360);
    dialog->setCreates(!category);
    const QString nameLabel = menuText(u"ten_dm"_s, u"Tên danh mục"_s);
    QLineEdit *name = menuLine(u"categoryName"_s, nameText, nameLabel);
    dialog->addField(formField(menuStarred(nameLabel), name));
    const QString sortLabel = t(u"admin.app.inv.thu_tu"_s, u"Thứ tự"_s);
    QLineEdit *sort = menuLine(u"categorySort"_s, sortText, sortLabel);
    dialog->addField(formField(sortLabel, sort));
    QCheckBox *inUse =
        menuCheck(u"categoryActive"_s, t(u"admin.app.inv.dang_dung"_s, u"Đang sử dụng"_s), active);
    dialog->addField(inUse);
    RestaurantRepository *repo = _repo;
    // Read once when the form opens, so the save goes to the outlet the form was opened for,
    // whatever the board shows by then.
    const qint64 outletId = _outlets->outletId();
    // Texts are read at the moment of saving and the name is trimmed. The tick is sent as 1 or 0.
    // The id is passed beside the body, and 0 stands for a new category.
    dialog->setSave([repo, id, outletId, name, sort, inUse] {
        json::object body;
        body["outlet_id"] = outletId;
        body["name"] = toJson(name->text().trimmed());
        body["sort_order"] = setupWholeNumber(sort->text(), 0);
        body["is_active"] = inUse->isChecked() ? 1 : 0;
        return repo->saveMenuCategory(id, std::move(body));
    });
    // A save that may have been done shows what the server holds.
    const DialogEnd end = co_await openSavingDialog(dialog);
    // A cancelled form causes no reload, and a page that is gone is left alone.
    if (!end.changedServer() || alive.expired())
        co_return;
    _load();
}

// Adds an item to the card's category or edits an existing one. Since the category is a field of
// the form, an edit can also move the item to another category.
QCoro::Task<> RestaurantMenuPage::_itemForm(qint64 cardCategoryId, std::optional<json::object> item)
{
    const std::weak_ptr<void> alive = _life.watch();
    const QString title =
        item ? menuText(u"sua_mon"_s, u"Sửa món ăn"_s) : menuText(u"them_mon"_s, u"Thêm món"_s);
    const qint64 id = item ? asInt(member(*item, "id")).value_or(0) : 0;
    // The item's own category wins over the card's: an item with category_id 7 opened from card 4
    // starts at 7, while a new item, or one without the field, starts at 4.
    std::optional<qint64> startCategory;
    if (item)
        startCategory = asInt(member(*item, "category_id"));
    // Shared by the dropdown's callback and the save, so the save sends the latest choice. It
    // holds a value from the start, so an untouched dropdown still gives a category.
    auto category = std::make_shared<qint64>(startCategory.value_or(cardCategoryId));
    const QString nameText = item ? asStr(member(*item, "name")) : QString();
    // The loaded value is kept besides its text because the save hands both to menuTypedAmount. A
    // new item has JSON null here and, unlike a new option's price change, an empty field instead
    // of "0".
    const json::value loadedPrice = item ? member(*item, "base_price") : json::value();
    const QString priceText = item ? moneyEditText(loadedPrice, u"0"_s) : QString();
    const QString sortText =
        QString::number(item ? asInt(member(*item, "sort_order")).value_or(0) : 0);
    const QString descriptionText = item ? asStr(member(*item, "description")) : QString();
    const bool available = item ? asFlag(member(*item, "is_available"), true) : true;

    QPointer<SetupFormDialog> dialog = new SetupFormDialog(u"itemForm"_s, title, this, 480);
    dialog->setCreates(!item);
    FormDropdown<qint64>::Options choices;
    // The choices come from the board as it stands when the form opens; a later reload does not
    // change an open form.
    for (const json::object &c : asList(member(_outlets->board(), "categories")))
        choices.append({asInt(member(c, "id")).value_or(0), asStr(member(c, "name"))});
    auto *categoryBox =
        formDropdown<qint64>(*category, choices, [category](std::optional<qint64> v) {
            // An empty reading keeps the last category, so the item is never sent without one.
            if (v)
                *category = *v;
        });
    categoryBox->setObjectName(u"itemCategory"_s);
    const QString categoryLabel = menuText(u"danh_muc"_s, u"Danh mục"_s);
    categoryBox->setAccessibleName(categoryLabel);
    dialog->addField(formField(categoryLabel, categoryBox));
    const QString nameLabel = menuText(u"ten_mon"_s, u"Tên món"_s);
    QLineEdit *name = menuLine(u"itemName"_s, nameText, nameLabel);
    dialog->addField(formField(menuStarred(nameLabel), name));
    const QString priceLabel = menuText(u"gia"_s, u"Giá"_s);
    QLineEdit *price = menuLine(u"itemPrice"_s, priceText, priceLabel);
    const QString sortLabel = t(u"admin.app.inv.thu_tu"_s, u"Thứ tự"_s);
    QLineEdit *sort = menuLine(u"itemSort"_s, sortText, sortLabel);
    dialog->addField(menuPair(formField(priceLabel, price), formField(sortLabel, sort)));
    const QString descriptionLabel = t(u"admin.app.common.mo_ta"_s, u"Mô tả"_s);
    auto *description = new QPlainTextEdit(descriptionText);
    description->setObjectName(u"itemDescription"_s);
    description->setAccessibleName(descriptionLabel);
    // Tab moves on to the next field, as in the single line fields; by default a text edit would
    // insert a tab character.
    description->setTabChangesFocus(true);
    // Room for two lines of the current font plus 16 pixels: a line spacing of 18 gives 18 * 2 +
    // 16 = 52. Longer text scrolls inside.
    description->setFixedHeight(description->fontMetrics().lineSpacing() * 2 + 16);
    dialog->addField(formField(descriptionLabel, description));
    QCheckBox *availableBox =
        menuCheck(u"itemAvailable"_s, menuText(u"con_mon"_s, u"Còn món"_s), available);
    dialog->addField(availableBox);
    RestaurantRepository *repo = _repo;
    // Holds the repository and the fields but not the page. The widgets belong to the form, so
    // this closure is valid only as long as the form exists. The outlet is not in the body; the
    // item is tied to it by its category alone.
    dialog->setSave(
        [repo, id, category, name, description, price, loadedPrice, sort, availableBox] {
            json::object body;
            body["category_id"] = *category;
            body["name"] = toJson(name->text().trimmed());
            body["description"] = toJson(description->toPlainText().trimmed());
            body["base_price"] = menuTypedAmount(price->text(), loadedPrice);
            body["sort_order"] = setupWholeNumber(sort->text(), 0);
            body["is_available"] = availableBox->isChecked() ? 1 : 0;
            return repo->saveMenuItem(id, std::move(body));
        });
    // A save that may have been done shows what the server holds.
    const DialogEnd end = co_await openSavingDialog(dialog);
    // Both tests come before _load, which would otherwise run on a destroyed page or fetch the
    // menu again for nothing.
    if (!end.changedServer() || alive.expired())
        co_return;
    _load();
}

// Opens the options of one item over the page. That dialog writes to the server by itself and
// reports no result here, so the menu is loaded again however it was closed.
QCoro::Task<> RestaurantMenuPage::_options(json::object item)
{
    const std::weak_ptr<void> alive = _life.watch();
    auto *dialog = new ItemOptionsDialog(*_repo, item, this);
    // The dialog belongs to the window: it goes when the page does.
    connect(this, &QObject::destroyed, dialog, &QDialog::reject);
    // The wait also ends when the page is destroyed, through the connection above, so the watch
    // decides whether there is still a page to reload.
    co_await openAndWait(dialog);
    if (!alive.expired())
        _load();
}

// The list asks the question and runs the removal. Nothing of the page is used after the wait,
// which is why no watch on _life is taken here.
QCoro::Task<> RestaurantMenuPage::_deleteItem(json::object item)
{
    RestaurantRepository *repo = _repo;
    co_await _outlets->list()->deleteAfterQuestion(
        {.question = menuText(u"xoa_mon_noi_dung"_s, u"Xóa món này?"_s),
         .id = rowId(item),
         .remove = [repo](qint64 id) { return withoutAnswer(repo->deleteMenuItem(id)); }});
}

// Works like _deleteItem, but the question warns that the items inside go too. The page sends one
// request for the category and none for its items.
QCoro::Task<> RestaurantMenuPage::_deleteCategory(json::object category)
{
    RestaurantRepository *repo = _repo;
    co_await _outlets->list()->deleteAfterQuestion(
        {.question =
             menuText(u"xoa_dm_noi_dung"_s, u"Xóa danh mục này và toàn bộ món bên trong?"_s),
         .id = rowId(category),
         .remove = [repo](qint64 id) { return withoutAnswer(repo->deleteMenuCategory(id)); }});
}
