/*
 * Lists the suppliers in a searchable table and edits them through a dialog. The constructor
 * builds the search box, the add button and a ListFrame whose loader sends _query and whose view
 * is _table. The add button and each row's pen both start _openForm, detached and tied to _life;
 * after a save that may have changed the server, it reloads that same list. The destructor ends
 * _life, and _openForm checks it after its wait before it touches the page again.
 */
#include "modules/restaurant/stock/inventory_suppliers_page.h"

#include "core/base/api_client.h"
#include "core/base/form_readings.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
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

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The right that decides whether the add button and the row pens are built; the table itself is
// shown without asking for it.
const QString kSupplierManage = u"restaurant.inventory.manage"_s;

// The prefix is added here, so callers pass only the tail: "ten" is looked up as
// "admin.app.inv.ten".
QString supplierText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.inv."_s + key, fallback);
}

// The form's text fields in the order the body sends them.
const char *const kSupplierFields[] = {"name",  "tax_code", "contact_name",  "phone",
                                       "email", "address",  "payment_terms", "note"};

// The name takes the stretch, so the badge keeps its own width and a long name is shortened
// instead.
QWidget *supplierNameCell(const json::object &supplier)
{
    auto *cell = new QWidget;
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    QLabel *name = setupElidedLabel(asStr(member(supplier, "name")), 14, {}, true);
    name->setObjectName(u"supplierName"_s);
    row->addWidget(name, 1);
    // An absent flag counts as active, as it does for the form's box, so only a supplier
    // explicitly switched off gets the badge.
    if (!asFlag(member(supplier, "is_active"), true)) {
        auto *badge =
            new WebBadge(supplierText(u"ngung_dung"_s, u"Ngừng dùng"_s), AppColor::secondary);
        badge->setObjectName(u"supplierInactive"_s);
        row->addWidget(badge);
    }
    row->addStretch(0);
    return cell;
}

// The key becomes part of the object name: "tax_code" gives "supplier_tax_code".
QLineEdit *supplierLine(const QString &key, const QString &text, const QString &label)
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(u"supplier_"_s + key);
    edit->setAccessibleName(label);
    return edit;
}

// Checks the name before anything is sent, then saves the trimmed body.
QCoro::Task<json::object> supplierSave(RestaurantRepository *repo, qint64 id,
                                       QList<QLineEdit *> edits, bool active)
{
    // Edit 0 is the name because kSupplierFields starts with it. value(0) on an empty list gives
    // null, so the caller must pass at least that edit. The throw comes before the request, so a
    // blank name never reaches the server.
    if (edits.value(0)->text().trimmed().isEmpty()) {
        throw ApiException(
            supplierText(u"ncc_bat_buoc"_s, u"Tên nhà cung cấp không được để trống."_s));
    }
    json::object body;
    // The index ties each edit to its key, so the list must follow kSupplierFields and hold no
    // more than its eight entries. A cleared field is still sent under its key.
    for (int i = 0; i < edits.size(); ++i)
        body[kSupplierFields[i]] = toJson(edits.at(i)->text().trimmed());
    // The flag goes out as the number 1 or 0, not as a JSON boolean.
    body["is_active"] = active ? 1 : 0;
    // All the edits were read before this first wait, so nothing after it touches the dialog's
    // widgets. An id of 0 stands for a new supplier.
    json::object answer = co_await repo->saveInventorySupplier(id, std::move(body));
    co_return answer;
}

// The form's rows: name (twice as wide) and tax code; contact, phone and email; the address;
// payment terms and note.
QWidget *supplierRows(const QList<QWidget *> &fields)
{
    auto *host = new QWidget;
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The positions are those of kSupplierFields, and at() needs all eight to be there; a field
    // moved in that array must be moved here too.
    column->addWidget(formRow({fields.at(0), fields.at(1)}, {2, 1}));
    column->addWidget(formRow({fields.at(2), fields.at(3), fields.at(4)}));
    column->addWidget(fields.at(5));
    column->addWidget(formRow({fields.at(6), fields.at(7)}));
    return host;
}

} // namespace

// Only a pointer to `repo` is kept, so the repository must outlive the page.
InventorySuppliersPage::InventorySuppliersPage(ModuleContext ctx, QString key,
                                               RestaurantRepository &repo, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
    setObjectName(u"inventorySuppliersPage"_s);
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

    column->addWidget(new PageHeader(supplierText(u"nha_cung_cap"_s, u"Nhà cung cấp"_s)));
    auto *bar = new QWidget;
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(12);
    // The callback uses _list, which is created further down, so it must not run before the
    // constructor has reached that point.
    _search = searchField(supplierText(u"tim_ncc"_s, u"Tìm theo tên, SĐT, mã số thuế..."_s), 260,
                          [this] { _list->restart(); });
    _search->setObjectName(u"supplierSearch"_s);
    // Typing only updates _query; nothing is asked until the list loads again and its loader reads
    // the text.
    connect(_search, &QLineEdit::textChanged, this, [this](const QString &text) { _query = text; });
    barRow->addWidget(_search);
    if (_canManage()) {
        // Without a supplier, _openForm starts a blank form that creates one.
        auto *add = new WebButton(supplierText(u"them_ncc"_s, u"Thêm nhà cung cấp"_s),
                                  [this] { runDetached(_openForm(std::nullopt), {}, &_life); },
                                  {.icon = Glyph::plus, .color = AppColor::success});
        add->setObjectName(u"addSupplierButton"_s);
        add->setAccessibleName(add->label());
        barRow->addWidget(add);
    }
    barRow->addStretch(1);
    column->addWidget(bar);
    _list = new ListFrame(
        [this](qint64) {
            // The page number is ignored because one answer holds the whole list.
            return readAs<json::object>(_repo->inventorySuppliers(_query), [](json::object answer) {
                // The rows are read in a statement of their own because the next one moves
                // `answer` away; inside a single call the order of the two arguments would not be
                // fixed.
                QList<json::object> suppliers = asList(member(setupBoard(answer), "suppliers"));
                return wholeList(std::move(suppliers), std::move(answer));
            });
        },
        [this](const ListPage &shown) { return _table(shown.rows); }, {.card = WebCardOptions{}});
    _list->card()->setObjectName(u"suppliersCard"_s);
    column->addWidget(_list);
    column->addStretch(1);
    // The first load comes last, when the frame is already named and in the layout.
    _list->reload();
}

InventorySuppliersPage::~InventorySuppliersPage()
{
    // This runs before the members and child widgets are destroyed, so a form still waiting can
    // tell that the page is gone.
    _life.end();
}

bool InventorySuppliersPage::_canManage() const
{
    // The add button asks once, when the page is built; _table asks again each time it draws.
    return _ctx.can(kSupplierManage);
}

// Builds a new table for each list shown. Each row must hold six cells in the order of the six
// columns below.
QWidget *InventorySuppliersPage::_table(const QList<json::object> &suppliers)
{
    const bool manage = _canManage();
    QList<WebRow> rows;
    for (const json::object &supplier : suppliers) {
        WebRow row;
        row << WebCell::widget(supplierNameCell(supplier));
        row << WebCell(asStr(member(supplier, "tax_code")));
        row << WebCell(asStr(member(supplier, "contact_name")));
        row << WebCell(asStr(member(supplier, "phone")));
        row << WebCell(asStr(member(supplier, "payment_terms")));
        // A supplier without a usable id cannot be edited: its save would add a new one.
        if (manage && rowId(supplier)) {
            QToolButton *edit =
                setupIconButton(Glyph::pen, AppColor::primary,
                                t(u"admin.app.common.sua"_s, u"Sửa"_s), u"supplierEdit"_s);
            // The lambda keeps its own copy of the supplier, since `suppliers` is only borrowed
            // for this call. The form therefore starts from the row as it was loaded.
            connect(edit, &QToolButton::clicked, this,
                    [this, supplier] { runDetached(_openForm(supplier), {}, &_life); });
            row << WebCell::widget(edit);
        } else {
            // The empty cell keeps the row at six cells when there is no pen.
            row << WebCell();
        }
        rows.append(std::move(row));
    }
    auto *table =
        new WebTable({{supplierText(u"ten"_s, u"Tên"_s), 3},
                      {supplierText(u"mst"_s, u"Mã số thuế"_s), 2},
                      {supplierText(u"nguoi_lh"_s, u"Người liên hệ"_s), 2},
                      {t(u"admin.app.common.dien_thoai"_s, u"Điện thoại"_s), 2},
                      {supplierText(u"dk_tt"_s, u"Điều khoản thanh toán"_s), 2},
                      {QString(), 1}},
                     std::move(rows),
                     {.emptyText = supplierText(u"ncc_trong"_s, u"Chưa có nhà cung cấp nào."_s)});
    table->setObjectName(u"suppliersTable"_s);
    return table;
}

// Takes the supplier by value because the coroutine lives on after the click that started it.
QCoro::Task<> InventorySuppliersPage::_openForm(std::optional<json::object> supplier)
{
    // Taken before the wait, while the page surely exists; afterwards it is the only way to know
    // whether `this` may still be used.
    const std::weak_ptr<void> alive = _life.watch();
    // Stays empty for a new supplier, so the reads below fall back to their defaults: the box
    // starts ticked and the id is 0.
    json::object row;
    if (supplier)
        row = *supplier;
    const bool editing = supplier.has_value();
    const QString title = editing ? supplierText(u"sua_ncc"_s, u"Sửa nhà cung cấp"_s)
                                  : supplierText(u"them_ncc"_s, u"Thêm nhà cung cấp"_s);
    // The page is the dialog's parent and may delete it during the wait; QPointer then turns null
    // instead of dangling.
    QPointer<SetupFormDialog> dialog = new SetupFormDialog(u"supplierForm"_s, title, this, 560);
    dialog->setCreates(!editing);
    // Same order as kSupplierFields, because the loop below reads both with one index: label 3 is
    // the telephone and key 3 is "phone".
    const QStringList labels{supplierText(u"ten"_s, u"Tên"_s),
                             supplierText(u"mst"_s, u"Mã số thuế"_s),
                             supplierText(u"nguoi_lh"_s, u"Người liên hệ"_s),
                             t(u"admin.app.common.dien_thoai"_s, u"Điện thoại"_s),
                             u"Email"_s,
                             t(u"admin.app.common.dia_chi"_s, u"Địa chỉ"_s),
                             supplierText(u"dk_tt"_s, u"Điều khoản thanh toán"_s),
                             t(u"admin.app.common.ghi_chu"_s, u"Ghi chú"_s)};
    QList<QLineEdit *> edits;
    QList<QWidget *> fields;
    FormFieldOptions plain;
    FormFieldOptions required;
    required.required = true;
    for (int i = 0; i < labels.size(); ++i) {
        const QString key = QString::fromLatin1(kSupplierFields[i]);
        QLineEdit *edit = supplierLine(key, asStr(member(row, kSupplierFields[i])), labels.at(i));
        edits.append(edit);
        // This only marks the name as required in the form; the check itself is in supplierSave.
        fields.append(formField(labels.at(i), edit, i == 0 ? required : plain));
    }
    dialog->addField(supplierRows(fields));
    const QString activeText = supplierText(u"dang_dung"_s, u"Đang sử dụng"_s);
    auto *active = new QCheckBox(activeText);
    active->setObjectName(u"supplierActive"_s);
    active->setAccessibleName(activeText);
    active->setChecked(asFlag(member(row, "is_active"), true));
    dialog->addField(active);

    const qint64 id = asInt(member(row, "id")).value_or(0);
    RestaurantRepository *repo = _repo;
    // Captures the repository instead of `this`, so saving does not depend on the page. The edits
    // and the box are plain pointers to the dialog's widgets, so the callback may only run while
    // the dialog exists.
    dialog->setSave(
        [repo, id, edits, active] { return supplierSave(repo, id, edits, active->isChecked()); });
    // A save that may have been done shows what the server holds.
    const DialogEnd end = co_await openSavingDialog(dialog);
    // _list belongs to the page, so `alive` must be tested before the reload. When the server was
    // not changed, the table stays as it is.
    if (!end.changedServer() || alive.expired())
        co_return;
    _list->reload();
}
