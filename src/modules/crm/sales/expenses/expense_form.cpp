/*
 * Builds the form that creates or changes an expense and sends its values. showExpenseForm() picks
 * the record to show, the constructor turns it into widgets, and _save() checks the entries,
 * collects them with _body() and chooses between create and update. Dropdown choices live in
 * members that the callbacks keep current, the client is held by the base, and the other values
 * are read from their widgets at save. Two inputs must be kept apart: `expense` decides whether
 * and which expense is updated, while `record` only fills the fields.
 */
#include "modules/crm/sales/expenses/expense_form.h"

#include "core/base/clock.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/kit/form_kit.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/sales/number_field.h"
#include "modules/crm/sales/sales_form.h"
#include "modules/crm/sales/sales_format.h"

#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString expenseFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_expenses."_s + key, fallback);
}

// Entries with an integer id of their own, in the lookups' order, labelled by `label`.
FormDropdown<qint64>::Options
expenseFormOptions(const QList<json::object> &entries,
                   const std::function<QString(const json::object &)> &label)
{
    FormDropdown<qint64>::Options options;
    QList<qint64> seen;
    // For entries with the ids 4, 4, none and 7 the options are 4 and 7, and the first entry with
    // id 4 gives the label.
    for (const json::object &e : entries) {
        const std::optional<qint64> id = asInt(member(e, "id"));
        if (!id || seen.contains(*id)) // each entry needs a value of its own
            continue;
        seen << *id;
        options.append({*id, label(e)});
    }
    return options;
}

QString expenseEntryName(const json::object &e)
{
    return asStr(member(e, "name"));
}

QString expenseTaxName(const json::object &e)
{
    return asStr(member(e, "name")) + u" ("_s + realText(asDouble(member(e, "rate"))) + u"%)"_s;
}

// The members and the body use 0 for "nothing chosen", the dropdowns an empty optional. This maps
// the first to the second; the callbacks' value_or(0) maps back.
std::optional<qint64> expenseChosen(qint64 id)
{
    return id >= 1 ? std::optional<qint64>(id) : std::nullopt;
}

// Choices start from the stored record, so an untouched dropdown sends back the id it was opened
// with.
class ExpenseForm : public SalesForm {
public:
    ExpenseForm(CrmRepository &repo, const json::object &lookups,
                std::optional<json::object> expense, const std::optional<json::object> &record,
                QWidget *parent)
        : SalesForm(repo, parent), _expense(std::move(expense))
    {
        setObjectName(u"expenseForm"_s);
        setWindowTitle(_expense ? expenseFormText(u"sua_chi_phi"_s, u"Sửa chi phí"_s)
                                : expenseFormText(u"them_chi_phi"_s, u"Thêm chi phí"_s));
        // An empty object stands in for a missing record, so a new expense runs through the same
        // lines and each field takes its own default.
        const json::object none;
        const json::object &r = record ? *record : none;
        _categoryId = asInt(member(r, "category_id")).value_or(0);
        _taxId = asInt(member(r, "tax_id")).value_or(0);
        _projectId = asInt(member(r, "project_id")).value_or(0);
        _paymentMode = asStr(member(r, "payment_mode"));
        // Together with the dropdown's callback this keeps _paymentMode from ever being empty when
        // it is sent.
        if (_paymentMode.isEmpty())
            _paymentMode = u"cash"_s;
        QString date = asStr(member(r, "date"));
        // Only a missing date becomes today's local date; a stored one is kept.
        if (date.isEmpty())
            date = isoDate(localToday());

        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setSpacing(10);

        const QString nameLabel = expenseFormText(u"ten"_s, u"Tên"_s);
        _name = new QLineEdit(asStr(member(r, "name")));
        _name->setObjectName(u"expenseName"_s);
        _name->setAccessibleName(nameLabel);
        const QString categoryLabel = expenseFormText(u"danh_muc"_s, u"Danh mục"_s);
        // The callback writes to the member at once, so _save() and _body() never ask the dropdown
        // itself.
        auto *category = formDropdown<qint64>(
            expenseChosen(_categoryId),
            expenseFormOptions(asList(member(lookups, "categories")), expenseEntryName),
            [this](std::optional<qint64> v) { _categoryId = v.value_or(0); });
        category->setObjectName(u"expenseCategory"_s);
        category->setAccessibleName(categoryLabel);
        column->addWidget(formRow({formField(nameLabel, _name, {.required = true}),
                                   formField(categoryLabel, category, {.required = true})}));

        const QString amountLabel = expenseFormText(u"so_tien"_s, u"Số tiền"_s);
        const json::value &storedAmount = member(r, "amount");
        // A stored amount is passed on as its JSON value, even when it is zero; the text 0.0 is
        // used only where there is none.
        _amount = storedAmount.is_null() ? new NumberField(NumberField::money, u"0.0"_s)
                                         : new NumberField(NumberField::money, storedAmount);
        _amount->setObjectName(u"expenseAmount"_s);
        _amount->setAccessibleName(amountLabel);
        const QString dateLabel = expenseFormText(u"ngay"_s, u"Ngày"_s);
        _date = new QLineEdit(date);
        _date->setObjectName(u"expenseDate"_s);
        _date->setAccessibleName(dateLabel);
        makeDateField(_date);
        column->addWidget(formRow({formField(amountLabel, _amount, {.required = true}),
                                   formField(dateLabel, _date, {.required = true})}));

        const QString taxLabel = expenseFormText(u"thue"_s, u"Thuế"_s);
        auto *tax = formDropdown<qint64>(
            expenseChosen(_taxId),
            expenseFormOptions(asList(member(lookups, "taxes")), expenseTaxName),
            [this](std::optional<qint64> v) { _taxId = v.value_or(0); });
        tax->setObjectName(u"expenseTax"_s);
        tax->setAccessibleName(taxLabel);
        const QString projectLabel = expenseFormText(u"du_an"_s, u"Dự án"_s);
        auto *project = formDropdown<qint64>(
            expenseChosen(_projectId),
            expenseFormOptions(asList(member(lookups, "projects")), expenseEntryName),
            [this](std::optional<qint64> v) { _projectId = v.value_or(0); });
        project->setObjectName(u"expenseProject"_s);
        project->setAccessibleName(projectLabel);
        column->addWidget(formRow({formField(taxLabel, tax), formField(projectLabel, project)}));

        const QString clientLabel = t(u"admin.app.crm_invoices.khach_hang"_s, u"Khách hàng"_s);
        auto *client = new QLineEdit;
        client->setObjectName(u"expenseClient"_s);
        const QString pickTitle = expenseFormText(u"chon_khach_hang"_s, u"Chọn khách hàng"_s);
        client->setPlaceholderText(pickTitle);
        client->setAccessibleName(clientLabel);
        makeClientBox(client, pickTitle);
        // Id and name go to the base together; _body() later takes the id back through clientId().
        setClient(asInt(member(r, "client_id")).value_or(0), asStr(member(r, "client_name")));
        FormDropdown<QString>::Options modes;
        // These codes are what the body sends; paymentModeLabel() only supplies the visible text,
        // so translating a label leaves the data alone.
        for (const QString &code : {u"cash"_s, u"bank_transfer"_s, u"card"_s, u"other"_s})
            modes.append({code, paymentModeLabel(code)});
        const QString modeLabel = expenseFormText(u"hinh_thuc_tt"_s, u"Hình thức thanh toán"_s);
        auto *mode =
            formDropdown<QString>(_paymentMode, std::move(modes), [this](std::optional<QString> v) {
                // Clearing the choice falls back to cash, as a missing stored mode does.
                _paymentMode = v && !v->isEmpty() ? *v : u"cash"_s;
            });
        mode->setObjectName(u"expensePaymentMode"_s);
        mode->setAccessibleName(modeLabel);
        column->addWidget(formRow({formField(clientLabel, client), formField(modeLabel, mode)}));

        _billable = new QCheckBox(expenseFormText(u"co_the_tinh_phi"_s, u"Có thể tính phí"_s));
        _billable->setObjectName(u"expenseBillable"_s);
        _billable->setChecked(readsAsOne(member(r, "is_billable")));
        column->addWidget(_billable);

        const QString noteLabel = expenseFormText(u"ghi_chu"_s, u"Ghi chú"_s);
        _note = new QPlainTextEdit(asStr(member(r, "note")));
        _note->setObjectName(u"expenseNote"_s);
        _note->setAccessibleName(noteLabel);
        // Tab leaves the note for the next control instead of typing a tab character, which keeps
        // the form usable by keyboard.
        _note->setTabChangesFocus(true);
        // The height follows the font: with a line spacing of 20 the note is between 56 and 76
        // pixels high.
        const int line = _note->fontMetrics().lineSpacing();
        _note->setMinimumHeight(line * 2 + 16);
        _note->setMaximumHeight(line * 3 + 16);
        column->addWidget(formField(noteLabel, _note));
        column->addStretch(1);

        setUpFrame(content, 640, u"expenseForm"_s, [this] { return _save(); });
        // Must agree with the choice in _save(): an expense given without a readable id is
        // created, not updated, so it counts as a creation here too.
        setCreates(!_expense || !asInt(member(*_expense, "id")));
    }
    // Ends the watches while this class's members still exist; the base destructor would run only
    // after they are gone.
    ~ExpenseForm() override { _life.end(); }

private:
    // Reads the widgets and members as they are now and checks nothing, so _save() has to run its
    // tests first. Texts are trimmed, and an id of 0 means that nothing was chosen.
    json::object _body() const
    {
        json::object body;
        body["name"] = toJson(_name->text().trimmed());
        body["category_id"] = _categoryId;
        body["amount"] = _amount->jsonValue();
        body["tax_id"] = _taxId;
        body["date"] = toJson(_date->text().trimmed());
        body["project_id"] = _projectId;
        body["client_id"] = clientId();
        body["payment_mode"] = toJson(_paymentMode);
        // Sent as the number 1 or 0 and not as a JSON boolean; the constructor reads the stored
        // flag back with readsAsOne().
        body["is_billable"] = _billable->isChecked() ? 1 : 0;
        body["note"] = toJson(_note->toPlainText().trimmed());
        return body;
    }

    // A plain function that returns a task, not a coroutine: it has no co_await or co_return. The
    // exceptions below therefore leave at the call itself, before a request exists. Adding a
    // co_await would move them into the task.
    QCoro::Task<> _save()
    {
        // Tested after trimming, as the body is, so a name made only of spaces is refused.
        if (_name->text().trimmed().isEmpty())
            throw ApiException(expenseFormText(u"nhap_ten"_s, u"Vui lòng nhập tên chi phí."_s));
        if (_categoryId <= 0)
            throw ApiException(expenseFormText(u"chon_danh_muc"_s, u"Vui lòng chọn danh mục."_s));
        json::object body = _body();
        // The id comes from the expense the form was opened with, not from the record that filled
        // the fields.
        const std::optional<qint64> id =
            _expense ? asInt(member(*_expense, "id")) : std::optional<qint64>();
        // Only the chosen branch is evaluated, so the body is moved once and a single request is
        // made.
        auto request =
            id ? repo().updateExpense(*id, std::move(body)) : repo().createExpense(std::move(body));
        return keptAnswer(std::move(request));
    }

    // Empty for a new expense. After construction it is needed only for the id.
    std::optional<json::object> _expense;
    // For this and the next two ids 0 means none; only the category is refused at save when it is
    // 0.
    qint64 _categoryId = 0;
    qint64 _taxId = 0;
    qint64 _projectId = 0;
    QString _paymentMode;
    QLineEdit *_name = nullptr;
    NumberField *_amount = nullptr;
    QLineEdit *_date = nullptr;
    QCheckBox *_billable = nullptr;
    QPlainTextEdit *_note = nullptr;
};

} // namespace

QCoro::Task<DocumentFormEnd> showExpenseForm(QWidget *context, CrmRepository &repo,
                                             json::object lookups,
                                             std::optional<json::object> expense,
                                             std::optional<json::object> detail)
{
    // The detail's own record wins over the list row.
    std::optional<json::object> record = expense;
    // A detail without an `expense` object leaves the list row in place, so the form still opens
    // with what the list knew.
    if (detail)
        if (const json::object *stored = member(*detail, "expense").if_object())
            record = *stored;
    // `record` is already a copy of its own, so moving `expense` away here does not empty it. The
    // lookups are read only during construction.
    auto *form = new ExpenseForm(repo, lookups, std::move(expense), record, context);
    co_return co_await openSalesForm(form);
}
