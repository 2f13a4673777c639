/*
 * Shows expenses in a paged list narrowed by search text, category and two dates, and opens the
 * form to add or change one. The filter state is _category plus the text of the two date fields.
 * fetch() reads all three afresh for each page, so a handler stores the new value first and calls
 * _refilter() afterwards. The category options come from the lookups, so that box stays empty
 * until lookupsArrived() runs. Adding and editing share the callback made by _form(), while
 * deleting hands its question and its server call to deleteAndReload().
 */
#include "modules/crm/sales/expenses/expenses_page.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"
#include "core/kit/web_table.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/sales/expenses/expense_form.h"
#include "modules/crm/sales/sales_format.h"
#include "modules/crm/sales/sales_pickers.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Joins the key to the expense prefix, so "ten" is looked up as "admin.app.crm_expenses.ten" with
// the Vietnamese fallback beside it.
QString expensesText(const QString &key, const QString &fallback, const TParams &params = {})
{
    return t(u"admin.app.crm_expenses."_s + key, fallback, params);
}

constexpr int kExpenseSearchWidth = 220;
constexpr int kExpenseCategoryWidth = 200;
constexpr int kExpenseDateWidth = 150;

} // namespace

ExpensesPage::ExpensesPage(ModuleContext ctx, QString key, CrmRepository &repo, QWidget *parent)
    : SalesListPage(std::move(ctx), std::move(key), repo, parent)
{
    setObjectName(u"expensesPage"_s);
    setUp({.title = expensesText(u"chi_phi"_s, u"Chi phí"_s),
           .createLabel = expensesText(u"them_chi_phi"_s, u"Thêm chi phí"_s),
           .searchHint = expensesText(u"tim_kiem"_s, u"Tìm chi phí..."_s),
           .emptyText = expensesText(u"khong_co_chi_phi"_s, u"Không tìm thấy chi phí nào"_s),
           .objectPrefix = u"expense"_s},
          {}, u"crm.expenses"_s);
    // A row tap already opens the edit form through view(), and there is no separate page to view.
    setViewButton(false);
    _filters();
    // Must stay last: fetch() reads _from and _to, and lookupsArrived() fills _categoryBox, and
    // these pointers are null until _filters() has run.
    start();
}

ExpensesPage::~ExpensesPage()
{
    // The destructor body runs before the fields and the base part are destroyed, so _life ends
    // while the page is still whole. _pickDate() tests a watch on it before touching the page
    // again.
    _life.end();
}

void ExpensesPage::_filters()
{
    searchField()->setFixedWidth(kExpenseSearchWidth);
    const QString categoryLabel = expensesText(u"danh_muc"_s, u"Danh mục"_s);
    // Starts with no choice and no options, and _showCategory() fills it later. A cleared choice
    // arrives as nullopt and becomes an empty name, which means no category filter.
    _categoryBox = formDropdown<QString>(std::nullopt, {}, [this](std::optional<QString> v) {
        _setCategory(v.value_or(QString()));
    });
    _categoryBox->setObjectName(u"expenseCategoryFilter"_s);
    _categoryBox->setAccessibleName(categoryLabel);
    _categoryBox->setPlaceholderText(categoryLabel);
    _categoryBox->setFixedWidth(kExpenseCategoryWidth);
    addFilter(_categoryBox);
    _allCategories = new WebButton(expensesText(u"tat_ca_danh_muc"_s, u"Tất cả danh mục"_s),
                                   [this] { _setCategory(QString()); },
                                   {.color = AppColor::primary, .outlined = true});
    _allCategories->setObjectName(u"allCategoriesButton"_s);
    // Hidden at first because no category is chosen yet; _showCategory() shows it again once
    // _category holds a name.
    _allCategories->hide();
    addFilter(_allCategories);
    _from = _dateFilter(expensesText(u"tu_ngay"_s, u"Từ ngày"_s), u"expenseFrom"_s);
    _to = _dateFilter(expensesText(u"den_ngay"_s, u"Đến ngày"_s), u"expenseTo"_s);
}

QLineEdit *ExpensesPage::_dateFilter(const QString &label, const QString &name)
{
    auto *field = new QLineEdit;
    field->setObjectName(name);
    // Typing is blocked, so the text comes only from _pickDate(), which writes it with isoDate().
    // fetch() can therefore send it without parsing it.
    field->setReadOnly(true);
    field->setPlaceholderText(label);
    field->setAccessibleName(label);
    field->setFixedWidth(kExpenseDateWidth);
    QPointer<QLineEdit> target(field);
    crmTapField(field, Glyph::calendar, [this, target] {
        // One flag serves both date fields, so a tap on either is ignored while a picker is open.
        // The guarded pointer turns null if the field is destroyed.
        if (target && !_picking)
            runDetached(_pickDate(target), {}, &_life);
    });
    addFilter(field);
    return field;
}

// Waits for a day, writes it into the tapped field and filters again. The page or the field may
// disappear during the wait, so each is checked before use.
QCoro::Task<> ExpensesPage::_pickDate(QPointer<QLineEdit> field)
{
    auto alive = _life.watch();
    _picking = true;
    const QString current = field->text();
    const std::optional<QDate> day = co_await pickSalesDate(this, current);
    // Comes before _picking is reset, because that flag belongs to the page and may no longer
    // exist.
    if (alive.expired())
        co_return;
    // Reset before the result is examined, so closing the picker without a day still lets the next
    // tap open it.
    _picking = false;
    if (!day || !field)
        co_return;
    field->setText(isoDate(*day));
    _refilter();
}

// The name is stored first because both following calls read _category: one to redraw the box, the
// other to fetch the filtered list.
void ExpensesPage::_setCategory(const QString &name)
{
    _category = name;
    _showCategory();
    _refilter();
}

// Rebuilds the options and the selection together from the lookups and _category. Before the
// lookups arrive the options are empty, but the selection and the button still follow _category.
void ExpensesPage::_showCategory()
{
    FormDropdown<QString>::Options options;
    if (lookups())
        for (const json::object &c : asList(member(*lookups(), "categories"))) {
            // The name is both the value and the label, since the server is asked to filter by
            // category name and not by id.
            const QString name = asStr(member(c, "name"));
            options.append({name, name});
        }
    _categoryBox->rebuild(_category.isEmpty() ? std::nullopt : std::optional<QString>(_category),
                          std::move(options));
    _allCategories->setVisible(!_category.isEmpty());
}

void ExpensesPage::lookupsArrived()
{
    _showCategory();
}

// The last argument, the status, is ignored because this list has no status filter. A date not yet
// picked is sent as empty text.
QCoro::Task<CrmPage> ExpensesPage::fetch(qint64 page, QString query, qint64)
{
    return repo().expenses(page, std::move(query), _category, _from->text().trimmed(),
                           _to->text().trimmed());
}

std::optional<QCoro::Task<json::object>> ExpensesPage::fetchLookups()
{
    return repo().expenseLookups();
}

QList<WebCol> ExpensesPage::columns() const
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The order must match cells(), which fills the first six columns. The seventh, untitled
    // column gets no cell there.
    return {
        {expensesText(u"ten"_s, u"Tên"_s), 4},
        {expensesText(u"danh_muc"_s, u"Danh mục"_s), 2},
        {expensesText(u"so_tien"_s, u"Số tiền"_s), 2, right},
        {expensesText(u"ngay"_s, u"Ngày"_s), 2},
        {expensesText(u"tinh_phi"_s, u"Tính phí"_s), 1},
        {t(u"admin.app.crm_invoices.khach_hang"_s, u"Khách hàng"_s), 3},
        {{}, 2},
    };
}

QList<WebCell> ExpensesPage::cells(const json::object &row) const
{
    auto *name = new ElidedLabel(asStr(member(row, "name")),
                                 {.color = AppColor::primary, .weight = QFont::Bold});
    name->setObjectName(u"expenseName"_s);
    name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const bool billable = readsAsOne(member(row, "is_billable"));
    QString client = asStr(member(row, "client_name"));
    // A dash marks an expense without a customer, so the cell does not look as if it failed to
    // load.
    if (client.isEmpty())
        client = u"-"_s;
    return {
        WebCell::widget(name),
        WebCell::badge(asStr(member(row, "category")), AppColor::secondary),
        WebCell(salesAmount(amountOrZero(member(row, "amount")))),
        WebCell(asStr(member(row, "date"))),
        billable ? WebCell::badge(expensesText(u"co"_s, u"Có"_s), AppColor::success)
                 : WebCell::badge(expensesText(u"khong"_s, u"Không"_s), AppColor::secondary),
        WebCell(client),
    };
}

// edit() takes its own copy of the row, so the detached work does not depend on the caller's
// object after this method returns.
void ExpensesPage::view(const json::object &row)
{
    // A row tap edits; without the right it does nothing.
    runDetached(edit(row), {}, &_life);
}

QCoro::Task<> ExpensesPage::edit(json::object row)
{
    CrmRepository *r = &repo();
    // Holds the repository and not the page, so the read itself needs nothing from this object.
    RecordRead read = [r](qint64 id) { return r->expense(id); };
    co_await editThroughForm(std::move(row), u"crm.expenses.edit"_s, read, _form());
}

QCoro::Task<> ExpensesPage::remove(json::object row)
{
    // Without an id there is nothing to delete, so the method ends before any question is asked.
    const std::optional<qint64> id = rowId(row);
    if (!id)
        co_return;
    const QString title = expensesText(u"xoa_chi_phi"_s, u"Xóa chi phí"_s);
    TParams params;
    params.append(qMakePair(u"name"_s, toJson(asStr(member(row, "name")))));
    // The name fills the {name} mark: for an expense called Taxi the fallback asks Xóa chi phí
    // "Taxi"?
    const QString message =
        expensesText(u"xoa_chi_phi_hoi"_s, u"Xóa chi phí \"{name}\"?"_s, params);
    CrmRepository *r = &repo();
    std::function<QCoro::Task<json::value>(qint64)> removeCall = [r](qint64 expenseId) {
        return r->deleteExpense(expenseId);
    };
    const QString done = expensesText(u"da_xoa"_s, u"Đã xóa chi phí."_s);
    co_await deleteAndReload(title, message, id, removeCall, done);
}

QCoro::Task<> ExpensesPage::add()
{
    const QString done = expensesText(u"da_tao"_s, u"Đã tạo chi phí."_s);
    co_await addThroughForm(_form(), done);
}

// Adapts showExpenseForm() to the shape the shared add and edit steps expect. An empty record
// means a new expense, a filled one a change. The callback captures the page as the form's
// context, so it must not be called after the page is gone.
SalesListPage::RecordForm ExpensesPage::_form()
{
    return [this](json::object lookups, std::optional<json::object> record,
                  std::optional<json::object> detail) {
        return showExpenseForm(this, repo(), std::move(lookups), std::move(record),
                               std::move(detail));
    };
}
