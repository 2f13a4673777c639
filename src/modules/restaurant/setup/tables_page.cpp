/*
 * Shows one outlet's areas as cards with their tables as tiles, and lets those with the right
 * permission add, edit and delete both. OutletBoard loads the rows under "areas" and calls back
 * into _areaCards, which builds cards, tiles and their buttons from the JSON records. The buttons
 * start coroutines bound to `_life`, each holding its own copy of the record it acts on. A form
 * that may have changed the server ends in _load, so the screen is rebuilt from the server's
 * answer and not patched locally. Deletions are handed to the board's list.
 */
#include "modules/restaurant/setup/tables_page.h"

#include "core/a11y/widget_accessible.h"
#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/list_frame.h"
#include "core/kit/flow_layout.h"
#include "core/kit/form_kit.h"
#include "core/kit/kit_label.h"
#include "core/kit/ui_kit.h"
#include "modules/restaurant/restaurant_repository.h"
#include "modules/restaurant/setup/outlet_board.h"
#include "modules/restaurant/setup/setup_form_dialog.h"
#include "modules/restaurant/setup/setup_parts.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

constexpr int kTableTileWidth = 140;

QString tablesText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.rest."_s + key, fallback);
}

// "cleaning" and codes unknown here share the secondary colour; tableStatusKnown is what tells
// them apart on the badge.
QColor tableStatusColor(const QString &code)
{
    if (code == u"available")
        return AppColor::success;
    if (code == u"occupied")
        return AppColor::danger;
    if (code == u"reserved")
        return AppColor::warning;
    return AppColor::secondary;
}

// Lists the codes that _statusLabel can translate. A new status needs its code here, in
// _statusLabel and, if it has a colour of its own, in tableStatusColor.
bool tableStatusKnown(const QString &code)
{
    return code == u"available" || code == u"occupied" || code == u"reserved" ||
           code == u"cleaning";
}

// `numeric` only hints at a number keyboard and blocks no typing, so the save handlers still pass
// the text through setupWholeNumber.
QLineEdit *tablesLine(const QString &name, const QString &text, const QString &hint = {},
                      bool numeric = false)
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    if (numeric)
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return edit;
}

QString tablesStarred(const QString &label)
{
    return label + u" *"_s;
}

} // namespace

RestaurantTablesPage::RestaurantTablesPage(RestaurantRepository &repo, ModuleContext ctx,
                                           QString key, QWidget *parent)
    : QWidget(parent), _repo(&repo), _ctx(std::move(ctx)), _key(std::move(key))
{
    setObjectName(u"restaurantTablesPage"_s);
    QVBoxLayout *column = listPageColumn(this, QMargins(16, 16, 16, 16), 12);
    column->addWidget(new PageHeader(tablesText(u"khu_vuc_ban"_s, u"Khu vực & Bàn"_s)));
    // The callbacks capture `this`, which holds because the page owns the board. `canAdd` is read
    // once here, so a later change of permission does not reach the add button of an open page.
    _outlets = std::make_unique<OutletBoard>(
        column,
        OutletBoardSetup{
            .load = [this](qint64 outlet) { return _repo->restaurantTables(outlet); },
            .rowsKey = "areas",
            .cards = [this](const QList<json::object> &areas) { return _areaCards(areas); },
            .add = {.label = tablesText(u"them_khu_vuc"_s, u"Thêm khu vực"_s),
                    .name = u"addAreaButton"_s,
                    .onPress = [this] { runDetached(_areaForm(std::nullopt), {}, &_life); }},
            .canAdd = _canManage()});
    // _load goes through `_outlets`, so it has to come after the assignment above.
    _load();
}

RestaurantTablesPage::~RestaurantTablesPage()
{
    // Runs before the members are destroyed, so a form still waiting for its dialog finds `alive`
    // expired and leaves the page alone.
    _life.end();
}

bool RestaurantTablesPage::_canManage() const
{
    return _ctx.can(u"restaurant.tables.manage"_s);
}

QString RestaurantTablesPage::_statusLabel(const QString &code) const
{
    if (code == u"available")
        return tablesText(u"tt_trong"_s, u"Trống"_s);
    if (code == u"occupied")
        return tablesText(u"tt_co_khach"_s, u"Đang có khách"_s);
    if (code == u"reserved")
        return tablesText(u"tt_dat_truoc"_s, u"Đã đặt trước"_s);
    if (code == u"cleaning")
        return tablesText(u"tt_don_dep"_s, u"Đang dọn dẹp"_s);
    // An unknown code is shown as it came, so a status added on the server stays visible before it
    // has a translation.
    return code;
}

qint64 RestaurantTablesPage::outletId() const
{
    return _outlets->outletId();
}

void RestaurantTablesPage::_load()
{
    _outlets->reload();
}

QList<QWidget *> RestaurantTablesPage::_areaCards(const QList<json::object> &areas)
{
    QList<QWidget *> cards;
    // The hint needs a chosen outlet (an id of at least 1). Without one, an empty list says
    // nothing about areas, and no card is returned.
    if (areas.isEmpty() && _outlets->outletId() >= 1) {
        auto *hint = new WebCard(restaurantCardText(
            tablesText(u"chua_co_kv"_s,
                       u"Chưa có khu vực nào — bấm \"Thêm khu vực\" để bắt đầu."_s),
            AppColor::secondary, u"noAreaText"_s));
        hint->setObjectName(u"noAreaCard"_s);
        cards.append(hint);
    }
    for (const json::object &area : areas)
        cards.append(_areaCard(area));
    return cards;
}

QWidget *RestaurantTablesPage::_areaCard(const json::object &area)
{
    // A missing or empty `tables` leads to the same card: a count of 0 in the title and the "no
    // table" text as its body.
    const QList<json::object> tables = asList(member(area, "tables"));
    // An area "A" with three tables reads "A (3 bàn)" in Vietnamese.
    const QString title = asStr(member(area, "name")) + u" ("_s + QString::number(tables.size()) +
                          u' ' + tablesText(u"ban"_s, u"bàn"_s) + u')';
    QList<QWidget *> actions;
    // An area without a usable id is neither edited (its save would add a copy), filled nor
    // deleted.
    if (_canManage() && rowId(area)) {
        QToolButton *edit = setupIconButton(Glyph::pen, AppColor::secondary,
                                            t(u"admin.app.common.sua"_s, u"Sửa"_s), u"areaEdit"_s);
        // The record is captured by value, because `area` refers to an element of the list passed
        // to _areaCards and a click comes long after that call.
        connect(edit, &QToolButton::clicked, this,
                [this, area] { runDetached(_areaForm(area), {}, &_life); });
        actions.append(edit);
        auto *addTable =
            new WebButton(tablesText(u"them_ban"_s, u"Thêm bàn"_s),
                          [this, area] { runDetached(_tableForm(area, std::nullopt), {}, &_life); },
                          {.icon = Glyph::plus});
        addTable->setObjectName(u"addTableButton"_s);
        addTable->setAccessibleName(addTable->label());
        actions.append(addTable);
        QToolButton *remove =
            setupIconButton(Glyph::trash, AppColor::danger, t(u"admin.app.common.xoa"_s, u"Xóa"_s),
                            u"areaDelete"_s);
        connect(remove, &QToolButton::clicked, this,
                [this, area] { runDetached(_deleteArea(area), {}, &_life); });
        actions.append(remove);
    }
    QWidget *body = nullptr;
    if (tables.isEmpty()) {
        body = restaurantCardText(
            tablesText(u"chua_co_ban"_s, u"Chưa có bàn nào trong khu vực này."_s),
            AppColor::secondary, u"noTableText"_s);
    } else {
        body = new QWidget;
        auto *flow = new FlowLayout(10, 10, body);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const json::object &table : tables)
            flow->addWidget(_tableTile(area, table));
    }
    auto *card = new WebCard(body, {.title = title, .actions = actions});
    card->setObjectName(u"areaCard"_s);
    return card;
}

QWidget *RestaurantTablesPage::_tableTile(const json::object &area, const json::object &table)
{
    const QString status = asStr(member(table, "status"));
    const QColor color = tableStatusColor(status);
    auto *tile = new QFrame;
    tile->setObjectName(u"tableTile"_s);
    tile->setFixedWidth(kTableTileWidth);
    // The selector names the tile's object name because QLabel is itself a QFrame: a bare QFrame
    // rule would also put the border and background on the labels inside. The border takes the
    // status colour.
    tile->setStyleSheet(u"QFrame#tableTile { background: white; border: 1px solid %1;"
                        u" border-radius: 8px; }"_s.arg(color.name()));
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(4);
    const QString name = asStr(member(table, "name"));
    setAccessibleRowKey(tile, name);
    QLabel *nameLabel = kitLabel(name, 14, {}, QFont::DemiBold);
    nameLabel->setObjectName(u"tableName"_s);
    nameLabel->setWordWrap(true);
    column->addWidget(nameLabel);
    // A missing capacity is shown as 0 here, while the edit form proposes 2 for it.
    QLabel *capacity = kitLabel(tablesText(u"suc_chua"_s, u"Sức chứa"_s) + u": "_s +
                                    QString::number(asInt(member(table, "capacity")).value_or(0)),
                                12, AppColor::secondary);
    capacity->setObjectName(u"tableCapacity"_s);
    column->addWidget(capacity);
    // The last argument is true for a status unknown here, which sets its badge apart from
    // "cleaning" in the same colour.
    auto *badge = new WebBadge(_statusLabel(status), color, Qt::white, !tableStatusKnown(status));
    badge->setObjectName(u"tableStatus"_s);
    column->addWidget(badge, 0, Qt::AlignLeft);
    // Both ids are needed: the table's says which row to save or delete, and the area's is sent
    // along as `area_id` by the form.
    if (_canManage() && rowId(area) && rowId(table)) {
        auto *buttons = new QHBoxLayout;
        setupRowActions(
            buttons, u"tableEdit"_s,
            [this, area, table] { runDetached(_tableForm(area, table), {}, &_life); },
            u"tableDelete"_s, [this, table] { runDetached(_deleteTable(table), {}, &_life); });
        column->addLayout(buttons);
    }
    tile->setAccessibleName(name);
    return tile;
}

// The choices and their order come from the board's `table_statuses`, not from the codes known
// here. A board without that list gives an empty dropdown.
FormDropdown<QString>::Options RestaurantTablesPage::_statusOptions() const
{
    FormDropdown<QString>::Options choices;
    for (const QString &code : setupTexts(member(_outlets->board(), "table_statuses")))
        choices.append({code, _statusLabel(code)});
    return choices;
}

// One form serves both cases: without `area` it creates. The record is taken by value because the
// coroutine outlives the click that started it.
QCoro::Task<> RestaurantTablesPage::_areaForm(std::optional<json::object> area)
{
    // Must be taken before the first suspension, while the page surely exists.
    const std::weak_ptr<void> alive = _life.watch();
    const QString title = area ? tablesText(u"sua_khu_vuc"_s, u"Sửa khu vực"_s)
                               : tablesText(u"them_khu_vuc"_s, u"Thêm khu vực"_s);
    // An id of 0 stands for a new area in the call to saveTableArea. An existing one gets here
    // with a usable id, since _areaCard offers no edit button otherwise.
    const qint64 id = area ? asInt(member(*area, "id")).value_or(0) : 0;
    const QString nameText = area ? asStr(member(*area, "name")) : QString();
    const QString sortText =
        QString::number(area ? asInt(member(*area, "sort_order")).value_or(0) : 0);
    QPointer<SetupFormDialog> dialog = new SetupFormDialog(u"areaForm"_s, title, this);
    // Tells the dialog frame whether this is a create, which decides what happens after a write
    // whose outcome is unclear: a create's form closes, an edit's stays open with saving off.
    dialog->setCreates(!area);
    const QString nameLabel = tablesText(u"ten_khu_vuc"_s, u"Tên khu vực"_s);
    QLineEdit *name = tablesLine(u"areaName"_s, nameText,
                                 tablesText(u"goi_y_ten_khu_vuc"_s, u"Tầng trệt, Sân thượng..."_s));
    name->setAccessibleName(nameLabel);
    dialog->addField(formField(tablesStarred(nameLabel), name));
    const QString sortLabel = t(u"admin.app.inv.thu_tu"_s, u"Thứ tự"_s);
    QLineEdit *sort = tablesLine(u"areaSort"_s, sortText, {}, true);
    sort->setAccessibleName(sortLabel);
    dialog->addField(formField(sortLabel, sort));
    // The repository and the outlet id are copied out so that the save does not touch the page.
    // The area also goes to the outlet chosen when the form opened, even if the choice has changed
    // since.
    RestaurantRepository *repo = _repo;
    const qint64 outletId = _outlets->outletId();
    dialog->setSave([repo, id, outletId, name, sort] {
        json::object body;
        body["outlet_id"] = outletId;
        body["name"] = toJson(name->text().trimmed());
        // Blank or malformed text is saved as 0: "3" sends 3, "" and "1.5" send 0.
        body["sort_order"] = setupWholeNumber(sort->text(), 0);
        return repo->saveTableArea(id, std::move(body));
    });
    // A save that may have been done shows what the server holds.
    const DialogEnd end = co_await openSavingDialog(dialog);
    // `end` and `alive` are locals of the coroutine and may be read after the page is gone;
    // `_load` may not, so the check has to stand before it.
    if (!end.changedServer() || alive.expired())
        co_return;
    _load();
}

// Follows the same course as _areaForm, with the area's id in the body in place of the outlet's.
// `area` is only read, to say where the table belongs.
QCoro::Task<> RestaurantTablesPage::_tableForm(json::object area, std::optional<json::object> table)
{
    const std::weak_ptr<void> alive = _life.watch();
    const QString title =
        table ? tablesText(u"sua_ban"_s, u"Sửa bàn"_s) : tablesText(u"them_ban"_s, u"Thêm bàn"_s);
    const qint64 id = table ? asInt(member(*table, "id")).value_or(0) : 0;
    const std::optional<qint64> areaId = asInt(member(area, "id"));
    const QString nameText = table ? asStr(member(*table, "name")) : QString();
    // A new table and one without a stored capacity both start at 2, the same number the save
    // falls back to.
    const QString capacityText =
        QString::number(table ? asInt(member(*table, "capacity")).value_or(2) : 2);
    const QString sortText =
        QString::number(table ? asInt(member(*table, "sort_order")).value_or(0) : 0);
    QString startStatus = table ? asStr(member(*table, "status")) : QString();
    // A new table, or one whose status is empty, starts as "available".
    if (startStatus.isEmpty())
        startStatus = u"available"_s;
    // Shared between the dropdown's callback, which writes it, and the save, which reads it at the
    // press. Neither then depends on the other's lifetime or on this coroutine's frame.
    auto status = std::make_shared<QString>(startStatus);

    QPointer<SetupFormDialog> dialog = new SetupFormDialog(u"tableForm"_s, title, this);
    dialog->setCreates(!table);
    const QString nameLabel = tablesText(u"ten_ban"_s, u"Tên/số bàn"_s);
    QLineEdit *name =
        tablesLine(u"tableName"_s, nameText, tablesText(u"goi_y_ten_ban"_s, u"T01, Bàn 12..."_s));
    name->setAccessibleName(nameLabel);
    dialog->addField(formField(tablesStarred(nameLabel), name));
    const QString capacityLabel = tablesText(u"suc_chua"_s, u"Sức chứa"_s);
    QLineEdit *capacity = tablesLine(u"tableCapacity"_s, capacityText, {}, true);
    capacity->setAccessibleName(capacityLabel);
    const FormDropdown<QString>::Options choices = _statusOptions();
    // An empty choice leaves the last status in place. A stored status missing from the choices is
    // likewise sent back unchanged unless the user picks another.
    auto *statusBox = formDropdown<QString>(*status, choices, [status](std::optional<QString> v) {
        if (v)
            *status = *v;
    });
    statusBox->setObjectName(u"tableStatusChoice"_s);
    const QString statusLabel = t(u"admin.app.common.trang_thai"_s, u"Trạng thái"_s);
    statusBox->setAccessibleName(statusLabel);
    // Capacity and status share one row at equal widths. They are wrapped in a widget because
    // addField takes a single widget.
    auto *pair = new QWidget;
    auto *pairRow = new QHBoxLayout(pair);
    pairRow->setContentsMargins(0, 0, 0, 0);
    pairRow->setSpacing(8);
    pairRow->addWidget(formField(capacityLabel, capacity), 1);
    pairRow->addWidget(formField(statusLabel, statusBox), 1);
    dialog->addField(pair);
    const QString sortLabel = t(u"admin.app.inv.thu_tu"_s, u"Thứ tự"_s);
    QLineEdit *sort = tablesLine(u"tableSort"_s, sortText, {}, true);
    sort->setAccessibleName(sortLabel);
    dialog->addField(formField(sortLabel, sort));
    RestaurantRepository *repo = _repo;
    dialog->setSave([repo, id, areaId, name, capacity, status, sort] {
        json::object body;
        body["area_id"] = areaId ? json::value(*areaId) : json::value(nullptr);
        body["name"] = toJson(name->text().trimmed());
        // The fallback is the fixed 2, not the capacity the form opened with: a table of 6 whose
        // field is cleared is saved with 2.
        body["capacity"] = setupWholeNumber(capacity->text(), 2);
        body["status"] = toJson(*status);
        body["sort_order"] = setupWholeNumber(sort->text(), 0);
        return repo->saveRestaurantTable(id, std::move(body));
    });
    // A save that may have been done shows what the server holds.
    const DialogEnd end = co_await openSavingDialog(dialog);
    if (!end.changedServer() || alive.expired())
        co_return;
    _load();
}

// The list asks the question and runs `remove`, so nothing is sent from here directly. The
// question warns that the area's tables go with it.
QCoro::Task<> RestaurantTablesPage::_deleteArea(json::object area)
{
    RestaurantRepository *repo = _repo;
    co_await _outlets->list()->deleteAfterQuestion(
        {.question =
             tablesText(u"xoa_kv_noi_dung"_s, u"Xóa khu vực này và toàn bộ bàn bên trong?"_s),
         .id = rowId(area),
         .remove = [repo](qint64 id) { return withoutAnswer(repo->deleteTableArea(id)); }});
}

// Works as _deleteArea does, for a single table; the area's id is not needed because the table's
// own id names the row.
QCoro::Task<> RestaurantTablesPage::_deleteTable(json::object table)
{
    RestaurantRepository *repo = _repo;
    co_await _outlets->list()->deleteAfterQuestion(
        {.question = tablesText(u"xoa_ban_noi_dung"_s, u"Xóa bàn này?"_s),
         .id = rowId(table),
         .remove = [repo](qint64 id) { return withoutAnswer(repo->deleteRestaurantTable(id)); }});
}
