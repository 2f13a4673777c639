/*
 * Shows stock items in a table beside a panel of their categories, with forms to add and change
 * both. Each load sends the search text and the chosen category and brings back items and
 * categories together; the categories are kept in _categories, which feeds the panel, the filter,
 * the item form and the names in the table. Forms are filled from the row's JSON and save through
 * lambdas that hold the repository, an id and the inputs, and the page loads again if the server
 * may have changed. Deleting goes through the ActionRunner, while forms and the ledger run
 * detached, tied to _life.
 */
#include "modules/restaurant/stock/inventory_items_page.h"

#include "core/a11y/widget_accessible.h"
#include "core/base/api_client.h"
#include "core/base/api_failures.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/dialog_wait.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/search_field.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"
#include "core/kit/web_table.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/restaurant/setup/setup_form_dialog.h"
#include "modules/restaurant/setup/setup_parts.h"
#include "modules/restaurant/stock/stock_ledger_dialog.h"
#include "modules/restaurant/stock/stock_numbers.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Takes the last part of the key: "ma" is looked up as "admin.app.inv.ma", and the fallback is
// given along with it.
QString itemsText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.inv."_s + key, fallback);
}

QLineEdit *itemsLine(const QString &name, const QString &text, const QString &label,
                     const QString &hint = {})
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    edit->setPlaceholderText(hint);
    return edit;
}

// 0 stands for a missing id. Saving a category under 0 is how _addCategory makes a new one, so
// rows without an id must not reach an edit form; the rowId tests below keep their buttons away.
qint64 itemsId(const json::object &row)
{
    return asInt(member(row, "id")).value_or(0);
}

// An icon button like the set-up pages' own, from an icon drawn once for the whole table.
QToolButton *itemsRowButton(const QIcon &icon, const QString &tip, const QString &name)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The inputs of one open item form, copied as a set into its save function. The widgets belong to
// the form and can be read only while it exists. The category is a shared number instead of a
// widget pointer, because the dropdown reports its choice through a callback.
struct ItemFormFields {
    QLineEdit *code;
    QLineEdit *name;
    std::shared_ptr<qint64> categoryId;
    QLineEdit *stockUnit;
    QLineEdit *purchaseUnit;
    QLineEdit *factor;
    QLineEdit *minStock;
    QLineEdit *note;
    QCheckBox *active;
};

// Refuses a blank name or stock unit before anything is sent, then saves the body in order.
QCoro::Task<json::object> itemsSave(RestaurantRepository *repo, qint64 id, ItemFormFields f)
{
    // Trimmed first, so a name of nothing but spaces counts as blank. Thrown as an ApiException,
    // the refusal takes the same way out as one from the server.
    if (f.name->text().trimmed().isEmpty() || f.stockUnit->text().trimmed().isEmpty()) {
        throw ApiException(
            itemsText(u"nl_bat_buoc"_s, u"Tên và đơn vị tồn kho không được để trống."_s));
    }
    json::object body;
    body["code"] = toJson(f.code->text().trimmed());
    body["name"] = toJson(f.name->text().trimmed());
    // What the dropdown's callback last wrote, or the item's own category if none was picked; 0
    // means no category.
    body["category_id"] = *f.categoryId;
    body["stock_unit"] = toJson(f.stockUnit->text().trimmed());
    body["purchase_unit"] = toJson(f.purchaseUnit->text().trimmed());
    // The server reads the numbers; they go as typed.
    body["purchase_factor"] = toJson(f.factor->text());
    body["min_stock"] = toJson(f.minStock->text());
    body["note"] = toJson(f.note->text().trimmed());
    // Sent as the number 1 or 0, not as a JSON boolean.
    body["is_active"] = f.active->isChecked() ? 1 : 0;
    json::object answer = co_await repo->saveInventoryItem(id, std::move(body));
    co_return answer;
}

// "—" for none, then the loaded categories; a category id none of them has shows no choice and
// stays as it was until one is chosen.
FormDropdown<qint64> *itemsCategoryBox(const QList<json::object> &categories,
                                       std::shared_ptr<qint64> categoryId)
{
    FormDropdown<qint64>::Options choices{{0, u"—"_s}};
    for (const json::object &c : categories)
        choices.append({itemsId(c), asStr(member(c, "name"))});
    // The callback keeps its own share of the number, so the box and the save function work on one
    // value and neither depends on the other still being there.
    return new FormDropdown<qint64>(
        *categoryId, std::move(choices),
        [categoryId](std::optional<qint64> id) { *categoryId = id.value_or(0); });
}

} // namespace

// With purchase unit "thùng", a factor shown as 24 and stock unit "chai", the text is "thùng = 24
// chai". Without a purchase unit the factor has nothing to relate to, so the text is empty.
QString itemPurchaseUnitText(const json::object &item)
{
    const QString unit = asStr(member(item, "purchase_unit"));
    if (unit.isEmpty())
        return {};
    return unit + u" = "_s + stockQuantityText(member(item, "purchase_factor")) + u' ' +
           asStr(member(item, "stock_unit"));
}

// A field and a plus button that hand a trimmed name to the callback given by the page. The row
// knows nothing of the server; it waits for the callback's task and then decides whether to empty
// the field.
NewCategoryRow::NewCategoryRow(Add add, QWidget *parent) : QWidget(parent), _add(std::move(add))
{
    setObjectName(u"newCategoryRow"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const QString hint = itemsText(u"nhom_moi"_s, u"Nhóm mới..."_s);
    _name = itemsLine(u"newCategoryName"_s, {}, hint, hint);
    row->addWidget(_name, 1);
    QToolButton *plus =
        setupIconButton(Glyph::plus, AppColor::success, itemsText(u"them_nhom"_s, u"Thêm nhóm"_s),
                        u"newCategoryAdd"_s);
    _actions = new ActionRunner(this);
    // Button and field are both held while an add runs. Otherwise a second press could send the
    // name twice, or text typed meanwhile would be wiped when _submit clears the field.
    _actions->hold(plus);
    _actions->hold(_name);
    connect(plus, &QToolButton::clicked, this, [this] {
        // The name is copied at the click and passed along by value, so the add does not depend on
        // the field afterwards. A blank one starts nothing.
        const QString name = _name->text().trimmed();
        if (!name.isEmpty())
            _actions->run([this, name] { return _submit(name); });
    });
    row->addWidget(plus);
}

NewCategoryRow::~NewCategoryRow() = default;

QCoro::Task<> NewCategoryRow::_submit(QString name)
{
    // The row can be deleted while the add is waiting, so the field is touched only if this watch
    // still holds.
    const std::weak_ptr<void> alive = _alive;
    std::exception_ptr failure;
    try {
        co_await _add(name);
    } catch (...) {
        // Kept instead of handled on the spot, because success and a doubtful failure share the
        // same ending below. It is not thrown again, so the runner sees an action that finished.
        failure = std::current_exception();
    }
    // The page shows a failure; a refused name stays, one that may have been added all the same
    // (the list shows it) is not offered again.
    if (!alive.expired() && (!failure || writeOutcome(failure).maybeDoneAnyway()))
        _name->clear();
}

// The parts come before what uses them: the category filter and the lines' slot before
// _showCategories, and the list before the first _load.
InventoryItemsPage::InventoryItemsPage(ModuleContext ctx, QString key, RestaurantRepository &repo,
                                       QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
    setObjectName(u"inventoryItemsPage"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *host = new QWidget;
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    scroll->setWidget(host);
    outer->addWidget(scroll);

    column->addWidget(new PageHeader(itemsText(u"nguyen_lieu"_s, u"Nguyên liệu & hàng hóa"_s)));
    auto *bar = new QWidget;
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(12);
    _search =
        searchField(itemsText(u"tim_nl"_s, u"Tìm theo tên hoặc mã..."_s), 260, [this] { _load(); });
    _search->setObjectName(u"itemSearch"_s);
    // _query mirrors the field, and a load takes the search text from it, not from the widget.
    connect(_search, &QLineEdit::textChanged, this, [this](const QString &text) { _query = text; });
    barRow->addWidget(_search);
    const QString groupLabel = itemsText(u"nhom_hang"_s, u"Nhóm hàng"_s);
    auto *filterLabel = new QLabel(groupLabel);
    barRow->addWidget(filterLabel);
    _categoryFilter =
        new FormDropdown<qint64>(qint64(0), {{0, itemsText(u"tat_ca_nhom"_s, u"Tất cả nhóm"_s)}},
                                 [this](std::optional<qint64> id) {
                                     // Set before _load, because the loader reads the member.
                                     // Clearing the choice gives no value and falls back to 0, all
                                     // categories. Picking a category loads at once, with no
                                     // button to press.
                                     _categoryId = id.value_or(0);
                                     _load();
                                 });
    _categoryFilter->setObjectName(u"itemCategoryFilter"_s);
    _categoryFilter->setAccessibleName(groupLabel);
    _categoryFilter->setMinimumWidth(200);
    filterLabel->setBuddy(_categoryFilter);
    barRow->addWidget(_categoryFilter);
    if (_canManage()) {
        // No item is passed, which is what makes the form a creating one. It runs detached and
        // tied to _life, not through _actions, so the delete buttons are not held while the form
        // is open.
        auto *add = new WebButton(itemsText(u"them_nl"_s, u"Thêm nguyên liệu"_s),
                                  [this] { runDetached(_openItemForm(std::nullopt), {}, &_life); },
                                  {.icon = Glyph::plus});
        add->setObjectName(u"addItemButton"_s);
        add->setAccessibleName(add->label());
        barRow->addWidget(add);
    }
    barRow->addStretch(1);
    column->addWidget(bar);

    auto *sides = new QHBoxLayout;
    sides->setSpacing(16);
    // The runner is made before _list exists. That works because the lambda reads the member when
    // it is called, not now.
    _actions = new ActionRunner(this, [this] { return _list->load(); });
    // Refused category writes show where a failed load does.
    _list = new ListFrame(
        [this](qint64) {
            // Category and search text are read at each load, so a reload follows the current
            // filters.
            return setupBoardRows(_repo->inventoryItems(_categoryId, _query), "items", true,
                                  BoardRows::Taken);
        },
        [this](const ListPage &shown) { return _itemsTable(shown.rows); },
        {.card = WebCardOptions{}, .failuresInCard = true});
    _list->card()->setObjectName(u"itemsCard"_s);
    // The categories come with the items, so the panel and the filter are refreshed by the same
    // answer and need no request of their own. _categories must be replaced before _showCategories
    // draws from it.
    _list->setOnLoaded([this](const ListPage &shown) {
        _categories = asList(member(shown.answer, "categories"));
        _showCategories();
    });
    sides->addWidget(_list, 3, Qt::AlignTop);

    auto *panelHost = new QWidget;
    auto *panelColumn = new QVBoxLayout(panelHost);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    panelColumn->setSpacing(8);
    // The lines have a layout to themselves, so _showCategories can swap them without touching the
    // new-category row below, and a half-typed name there survives a reload.
    _linesSlot = new QVBoxLayout;
    _linesSlot->setContentsMargins(0, 0, 0, 0);
    panelColumn->addLayout(_linesSlot);
    if (_canManage())
        panelColumn->addWidget(
            new NewCategoryRow([this](QString name) { return _addCategory(std::move(name)); }));
    auto *panel = new WebCard(panelHost, {.title = groupLabel});
    panel->setObjectName(u"categoryPanel"_s);
    panel->setFixedWidth(280);
    sides->addWidget(panel, 0, Qt::AlignTop);
    column->addLayout(sides);
    column->addStretch(1);
    // Draws the panel and the filter once without categories, so both are in place before the
    // first answer.
    _showCategories();
    _load();
}

InventoryItemsPage::~InventoryItemsPage()
{
    // Ends the lifetime before the members go, so detached work still waiting can tell that the
    // page is gone.
    _life.end();
}

bool InventoryItemsPage::_canManage() const
{
    return _ctx.can(u"restaurant.inventory.manage"_s);
}

void InventoryItemsPage::_load()
{
    _list->reload();
}

// Searches the loaded categories from the front and takes the first match. An id none of them has,
// such as that of a category deleted since, gives an empty text and so an empty cell in the table.
QString InventoryItemsPage::_categoryName(qint64 id) const
{
    for (const json::object &c : _categories)
        if (itemsId(c) == id)
            return asStr(member(c, "name"));
    return {};
}

// Rebuilds the panel's lines and the filter's options from _categories. The filter gets
// _categoryId back as its selection, so a load started by picking a category does not lose the
// pick.
void InventoryItemsPage::_showCategories()
{
    setupReplaceIn(_linesSlot, _categoryLines());

    FormDropdown<qint64>::Options choices{{0, itemsText(u"tat_ca_nhom"_s, u"Tất cả nhóm"_s)}};
    for (const json::object &c : _categories)
        choices.append({itemsId(c), asStr(member(c, "name"))});
    _categoryFilter->rebuild(_categoryId, std::move(choices));
}

// Text cells are built for all the rows at once, but the button cells are left to a maker that
// runs later. What that maker needs, icons and tips included, is prepared once here and captured
// by value.
QWidget *InventoryItemsPage::_itemsTable(const QList<json::object> &items)
{
    const bool manage = _canManage();
    const QIcon editIcon = faIcon(Glyph::pen, AppColor::primary);
    const QIcon ledgerIcon = faIcon(Glyph::rotate, AppColor::secondary);
    const QString editTip = t(u"admin.app.common.sua"_s, u"Sửa"_s);
    const QString ledgerTip = itemsText(u"the_kho"_s, u"Thẻ kho"_s);
    // The row buttons' size, for the rows laid out before their buttons are made.
    const QSize buttonSize = [&] {
        // Built for its size hint alone and deleted when this lambda returns. It uses the same
        // helper as the real buttons, so the size matches theirs.
        const std::unique_ptr<QToolButton> sample(itemsRowButton(editIcon, editTip, {}));
        return sample->sizeHint();
    }();
    const int buttonCount = manage ? 2 : 1;
    // Button widths plus the gaps between them: two buttons of 24 take 2 * 24 + 1 * 2 = 50, a
    // single one takes 24 with no gap. The 2 is the spacing set on actionRow below; change both
    // together, or the reserved size no longer fits.
    const QSize actionsSize(buttonCount * buttonSize.width() + (buttonCount - 1) * 2,
                            buttonSize.height());
    const QString inactive = itemsText(u"ngung_dung"_s, u"Ngừng dùng"_s);
    QList<WebRow> rows;
    rows.reserve(items.size());
    for (qsizetype at = 0; at < items.size(); ++at) {
        const json::object &item = items.at(at);
        WebRow row;
        row.reserve(8);
        row << WebCell(asStr(member(item, "code")));
        // Painted, an inactive item's name with its badge: thousands of rows stay light.
        WebCell name = WebCell::plain(asStr(member(item, "name")), {}, QFont::DemiBold);
        // An item that does not say whether it is active counts as active, the same default the
        // item form uses for its tick box.
        if (!asFlag(member(item, "is_active"), true))
            name = std::move(name).withBadge(inactive, AppColor::secondary);
        row << std::move(name);
        row << WebCell(_categoryName(asInt(member(item, "category_id")).value_or(0)));
        row << WebCell(asStr(member(item, "stock_unit")));
        row << WebCell(itemPurchaseUnitText(item));
        row << WebCell(stockQuantityText(member(item, "min_stock")));
        row << WebCell(formatMoney(member(item, "last_cost")));
        // Made when the row first shows: a list of thousands makes only the buttons seen. The
        // list is shared, not copied, by each row's maker.
        row << WebCell::lazyWidget(
            [this, items, at, manage, editIcon, editTip, ledgerIcon, ledgerTip] {
                // The index fits the list captured beside it, so a row first shown after
                // _categories or other page data changed still finds its own item.
                const json::object &item = items.at(at);
                auto *actions = new QWidget;
                auto *actionRow = new QHBoxLayout(actions);
                actionRow->setContentsMargins(0, 0, 0, 0);
                actionRow->setSpacing(2);
                // An item without a usable id is neither edited (its save would add a copy) nor
                // read.
                if (!rowId(item))
                    return actions;
                if (manage) {
                    QToolButton *edit = itemsRowButton(editIcon, editTip, u"itemEdit"_s);
                    // Captures a copy of the item: the reference above ends with this maker, while
                    // the click comes later. The form therefore opens with the values of the load
                    // that drew the row.
                    connect(edit, &QToolButton::clicked, this,
                            [this, item] { runDetached(_openItemForm(item), {}, &_life); });
                    actionRow->addWidget(edit);
                }
                // The ledger can be opened by everyone who sees the list; the edit button above
                // needs the right to manage. This is why buttonCount is 2 or 1.
                QToolButton *ledger = itemsRowButton(ledgerIcon, ledgerTip, u"itemLedger"_s);
                connect(ledger, &QToolButton::clicked, this,
                        [this, item] { runDetached(_showLedger(item), {}, &_life); });
                actionRow->addWidget(ledger);
                actionRow->addStretch(1);
                return actions;
            },
            actionsSize);
        rows.append(std::move(row));
    }
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Eight headers in the order the cells are appended above. The last one has no text, as it
    // stands over the buttons.
    auto *table = new WebTable(
        {{itemsText(u"ma"_s, u"Mã"_s), 1},
         {itemsText(u"ten"_s, u"Tên"_s), 3},
         {itemsText(u"nhom_hang"_s, u"Nhóm hàng"_s), 2},
         {itemsText(u"dvt_kho"_s, u"ĐVT kho"_s), 1},
         {itemsText(u"dvt_mua"_s, u"ĐVT mua"_s), 2},
         {itemsText(u"ton_toi_thieu"_s, u"Tồn tối thiểu"_s), 1, right},
         {itemsText(u"gia_nhap"_s, u"Giá nhập gần nhất"_s), 2, right},
         {QString(), 1}},
        std::move(rows), {.emptyText = itemsText(u"nl_trong"_s, u"Chưa có nguyên liệu nào."_s)});
    table->setObjectName(u"itemsTable"_s);
    return table;
}

// Makes a fresh set of lines from _categories each time; _showCategories puts it in the place of
// the old one.
QWidget *InventoryItemsPage::_categoryLines()
{
    const bool manage = _canManage();
    auto *host = new QWidget;
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (const json::object &category : _categories) {
        auto *line = new QWidget;
        line->setObjectName(u"categoryLine"_s);
        setAccessibleRowKey(line, asStr(member(category, "name")));
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        QLabel *name = setupElidedLabel(asStr(member(category, "name")), 14);
        name->setObjectName(u"categoryName"_s);
        row->addWidget(name, 1);
        // A category without a usable id gets no buttons: its form would save under 0, which adds
        // a category instead of changing one, and a delete would have nothing to name.
        if (manage && rowId(category)) {
            QToolButton *edit =
                setupIconButton(Glyph::pen, AppColor::primary,
                                t(u"admin.app.common.sua"_s, u"Sửa"_s), u"categoryEdit"_s);
            connect(edit, &QToolButton::clicked, this,
                    [this, category] { runDetached(_openCategoryForm(category), {}, &_life); });
            row->addWidget(edit);
            QToolButton *remove =
                setupIconButton(Glyph::trash, AppColor::danger,
                                t(u"admin.app.common.xoa"_s, u"Xóa"_s), u"categoryDelete"_s);
            // The handler owns a copy of the category, since a reload replaces both _categories
            // and these lines.
            connect(remove, &QToolButton::clicked, this, [this, category] {
                _actions->run([this, category] { return _deleteCategory(category); });
            });
            // Beside the list, out of its table: held until a delete's reload answered.
            _actions->hold(remove);
            row->addWidget(remove);
        }
        column->addWidget(line);
    }
    return host;
}

QCoro::Task<> InventoryItemsPage::_addCategory(QString name)
{
    json::object body;
    body["name"] = toJson(name);
    // Id 0 asks for a new category; an existing one is saved under its own id in
    // _openCategoryForm.
    QCoro::Task<json::object> request = _repo->saveInventoryCategory(0, std::move(body));
    // Waits for the save together with the reload. The outcome goes back to
    // NewCategoryRow::_submit, which awaits this task and decides whether the typed name stays.
    co_await _list->saveThenReload(std::move(request));
}

// The category is taken by value, so it stays valid in the coroutine's frame while the form is
// open, whatever a reload does to the list.
QCoro::Task<> InventoryItemsPage::_openCategoryForm(json::object category)
{
    const std::weak_ptr<void> alive = _life.watch();
    QPointer<SetupFormDialog> dialog =
        new SetupFormDialog(u"categoryForm"_s, itemsText(u"sua_nhom"_s, u"Sửa nhóm hàng"_s), this);
    const QString nameLabel = itemsText(u"ten_nhom"_s, u"Tên nhóm"_s);
    QLineEdit *name = itemsLine(u"categoryFormName"_s, asStr(member(category, "name")), nameLabel);
    dialog->addField(formField(nameLabel, name));
    const QString orderLabel = itemsText(u"thu_tu"_s, u"Thứ tự"_s);
    // A category without a sort order starts at 0.
    QLineEdit *order =
        itemsLine(u"categoryFormOrder"_s,
                  QString::number(asInt(member(category, "sort_order")).value_or(0)), orderLabel);
    order->setInputMethodHints(Qt::ImhDigitsOnly);
    dialog->addField(formField(orderLabel, order));
    // A refusal stays in the form with what was typed.
    RestaurantRepository *repo = _repo;
    const qint64 id = itemsId(category);
    // The save reads the inputs when it is called, not when it is set, so another try after a
    // refusal sends the corrected text. It captures the repository and the id, not the page.
    dialog->setSave([repo, id, name, order] {
        json::object body;
        body["name"] = toJson(name->text().trimmed());
        body["sort_order"] = setupWholeNumber(order->text().trimmed(), 0);
        return repo->saveInventoryCategory(id, std::move(body));
    });
    const DialogEnd end = co_await openSavingDialog(dialog);
    // Loads again when the server may have changed, but not after a plain cancel. The watch is
    // tested because the page can go while the form is open.
    if (end.changedServer() && !alive.expired())
        _load();
}

QCoro::Task<> InventoryItemsPage::_deleteCategory(json::object category)
{
    RestaurantRepository *repo = _repo;
    // The frame asks the question and does the removing, so nothing is deleted without a yes. It
    // is awaited, which keeps the runner's action open and the delete buttons held until it is
    // through.
    co_await _list->deleteAfterQuestion(
        {.question =
             itemsText(u"xoa_nhom"_s, u"Xóa nhóm này? Nguyên liệu trong nhóm sẽ không bị xóa."_s),
         .id = rowId(category),
         .remove = [repo](qint64 id) { return withoutAnswer(repo->deleteInventoryCategory(id)); }});
}

// One form serves adding and editing. Without an item the row stays an empty object, so the fields
// start from their fallbacks: no category, factor 1, minimum stock 0 and the active box ticked.
QCoro::Task<> InventoryItemsPage::_openItemForm(std::optional<json::object> item)
{
    const std::weak_ptr<void> alive = _life.watch();
    json::object row;
    if (item)
        row = *item;
    const QString title = item ? itemsText(u"sua_nl"_s, u"Sửa nguyên liệu"_s)
                               : itemsText(u"them_nl"_s, u"Thêm nguyên liệu"_s);
    QPointer<SetupFormDialog> dialog = new SetupFormDialog(u"itemForm"_s, title, this, 640);
    dialog->setCreates(!item);
    ItemFormFields f;
    const QString codeLabel = itemsText(u"ma"_s, u"Mã"_s);
    f.code = itemsLine(u"itemCode"_s, asStr(member(row, "code")), codeLabel);
    const QString nameLabel = itemsText(u"ten"_s, u"Tên"_s);
    f.name = itemsLine(u"itemFormName"_s, asStr(member(row, "name")), nameLabel);
    f.categoryId = std::make_shared<qint64>(asInt(member(row, "category_id")).value_or(0));
    std::shared_ptr<qint64> categoryId = f.categoryId;
    FormDropdown<qint64> *category = itemsCategoryBox(_categories, categoryId);
    category->setObjectName(u"itemCategory"_s);
    const QString groupLabel = itemsText(u"nhom_hang"_s, u"Nhóm hàng"_s);
    category->setAccessibleName(groupLabel);
    FormFieldOptions required;
    required.required = true;
    QList<QWidget *> first;
    first.append(formField(codeLabel, f.code));
    first.append(formField(nameLabel, f.name, required));
    first.append(formField(groupLabel, category));
    QList<int> firstFlex;
    // Shares of the row for code, name and category: of five parts the code gets one and the other
    // two get two each.
    firstFlex << 1 << 2 << 2;
    dialog->addField(formRow(first, firstFlex));
    const QString stockLabel = itemsText(u"dvt_kho"_s, u"ĐVT kho"_s);
    f.stockUnit = itemsLine(u"itemStockUnit"_s, asStr(member(row, "stock_unit")), stockLabel,
                            itemsText(u"dvt_kho_hint"_s, u"kg, g, chai..."_s));
    const QString buyLabel = itemsText(u"dvt_mua"_s, u"ĐVT mua"_s);
    f.purchaseUnit = itemsLine(u"itemPurchaseUnit"_s, asStr(member(row, "purchase_unit")), buyLabel,
                               itemsText(u"dvt_mua_hint"_s, u"thùng, bao..."_s));
    const QString factorLabel = itemsText(u"he_so_mua"_s, u"1 ĐVT mua = ? ĐVT kho"_s);
    // The fallback of 1 means that one purchase unit equals one stock unit, which leaves
    // quantities unchanged until another factor is typed.
    f.factor = itemsLine(u"itemFactor"_s, stockFormNumber(member(row, "purchase_factor"), u"1"_s),
                         factorLabel);
    // A hint to input methods such as on-screen keyboards, not a check: other text can still be
    // entered, and itemsSave passes it on.
    f.factor->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    const QString minLabel = itemsText(u"ton_toi_thieu"_s, u"Tồn tối thiểu"_s);
    f.minStock =
        itemsLine(u"itemMinStock"_s, stockFormNumber(member(row, "min_stock"), u"0"_s), minLabel);
    f.minStock->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QList<QWidget *> second;
    second.append(formField(stockLabel, f.stockUnit, required));
    second.append(formField(buyLabel, f.purchaseUnit));
    second.append(formField(factorLabel, f.factor));
    second.append(formField(minLabel, f.minStock));
    dialog->addField(formRow(second));
    const QString noteLabel = t(u"admin.app.common.ghi_chu"_s, u"Ghi chú"_s);
    f.note = itemsLine(u"itemNote"_s, asStr(member(row, "note")), noteLabel);
    dialog->addField(formField(noteLabel, f.note));
    const QString activeText = itemsText(u"dang_dung"_s, u"Đang sử dụng"_s);
    f.active = new QCheckBox(activeText);
    f.active->setObjectName(u"itemActive"_s);
    f.active->setAccessibleName(activeText);
    f.active->setChecked(asFlag(member(row, "is_active"), true));
    dialog->addField(f.active);

    // 0 for a new item, as the empty row has no id.
    const qint64 id = itemsId(row);
    RestaurantRepository *repo = _repo;
    // The set of input pointers is copied into the lambda, because f is a local of this coroutine.
    // The inputs are read at the moment of saving, so a second try sends what the fields hold
    // then.
    dialog->setSave([repo, id, f] { return itemsSave(repo, id, f); });
    // A save that may have been done shows what the server holds.
    const DialogEnd end = co_await openSavingDialog(dialog);
    if (!end.changedServer() || alive.expired())
        co_return;
    _load();
}

// Nothing after the wait uses the page, so no watch is taken, and the list is not loaded again
// when the ledger closes. The item is held by value until then.
QCoro::Task<> InventoryItemsPage::_showLedger(json::object item)
{
    co_await openAndWait(
        new StockLedgerDialog(*_repo, itemsId(item), asStr(member(item, "name")), this));
}
