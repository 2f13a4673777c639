/*
 * Lets the user create or edit a contract in one form. showContractForm settles which record fills
 * the fields, builds a ContractForm and waits for openSalesForm to finish. The form keeps two
 * kinds of state: text is read from the widgets on saving, while the chosen type and currency are
 * copied into members by the dropdown callbacks. Saving checks the subject and client, gathers
 * everything into one JSON body, then updates or creates depending on whether the caller's
 * contract has an id.
 */
#include "modules/crm/sales/contracts/contract_form.h"

#include "core/base/clock.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/kit/form_kit.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/sales/document_form.h"
#include "modules/crm/sales/number_field.h"
#include "modules/crm/sales/sales_form.h"

#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString contractFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_contracts."_s + key, fallback);
}

// Entries with an integer id of their own, in the lookups' order.
FormDropdown<qint64>::Options contractFormOptions(const QList<json::object> &entries, bool withCode)
{
    FormDropdown<qint64>::Options options;
    QList<qint64> seen;
    for (const json::object &e : entries) {
        // Entries without an integer id are dropped, and of those sharing an id the first wins:
        // ids 3, 5, 3 give two options.
        const std::optional<qint64> id = asInt(member(e, "id"));
        if (!id || seen.contains(*id)) // each entry needs a value of its own
            continue;
        seen << *id;
        const QString name = asStr(member(e, "name"));
        // With the code, an entry coded "USD" and named "US Dollar" reads "USD — US Dollar".
        options.append({*id, withCode ? asStr(member(e, "code")) + u" — "_s + name : name});
    }
    return options;
}

QPlainTextEdit *contractTextArea(const QString &text, const QString &name, const QString &label,
                                 int minLines, int maxLines)
{
    auto *field = new QPlainTextEdit(text);
    field->setObjectName(name);
    field->setAccessibleName(label);
    // Tab moves on to the next field instead of putting a tab character into the text.
    field->setTabChangesFocus(true);
    // Heights follow the font. With a line spacing of 15, limits of 5 and 8 lines give 91 to 136
    // pixels; equal limits, as for the description, fix the height.
    const int line = field->fontMetrics().lineSpacing();
    field->setMinimumHeight(line * minLines + 16);
    field->setMaximumHeight(line * maxLines + 16);
    return field;
}

// The form behind showContractForm. It takes two views of a contract: `contract` decides between
// editing and creating and supplies the id, while `record` supplies the values shown. The lookups
// and the record are read in the constructor and not kept.
class ContractForm : public SalesForm {
public:
    ContractForm(CrmRepository &repo, const json::object &lookups,
                 std::optional<json::object> contract, const json::object &record, QWidget *parent)
        : SalesForm(repo, parent), _contract(std::move(contract))
    {
        setObjectName(u"contractForm"_s);
        setWindowTitle(_contract ? contractFormText(u"sua_hop_dong"_s, u"Sửa hợp đồng"_s)
                                 : contractFormText(u"tao_hop_dong"_s, u"Tạo hợp đồng"_s));
        const QList<json::object> currencies = asList(member(lookups, "currencies"));
        // From here on 0 means that no type is chosen; the dropdown is given nullopt for it, and
        // clearing the choice brings 0 back.
        _typeId = asInt(member(record, "contract_type_id")).value_or(0);
        const std::optional<qint64> storedCurrency = asInt(member(record, "currency_id"));
        // The default applies only when the record holds no integer currency. A stored id is kept
        // even if the lookups no longer list it.
        _currencyId = storedCurrency ? *storedCurrency : _defaultCurrency(currencies);

        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setSpacing(10);

        const QString subjectLabel = contractFormText(u"chu_de"_s, u"Chủ đề"_s);
        _subject = new QLineEdit(asStr(member(record, "subject")));
        _subject->setObjectName(u"contractSubject"_s);
        _subject->setAccessibleName(subjectLabel);
        column->addWidget(formField(subjectLabel, _subject, {.required = true}));

        const QString clientLabel = t(u"admin.app.crm_invoices.khach_hang"_s, u"Khách hàng"_s);
        auto *client = new QLineEdit;
        client->setObjectName(u"contractClient"_s);
        const QString pickTitle = contractFormText(u"chon_khach_hang"_s, u"Chọn khách hàng"_s);
        client->setPlaceholderText(pickTitle);
        client->setAccessibleName(clientLabel);
        // The chosen client is held by SalesForm, not by a member here; saving reads it back
        // through clientId().
        makeClientBox(client, pickTitle);
        setClient(asInt(member(record, "client_id")).value_or(0),
                  asStr(member(record, "client_name")));
        const QString typeLabel = contractFormText(u"loai"_s, u"Loại hợp đồng"_s);
        auto *type =
            formDropdown<qint64>(_typeId >= 1 ? std::optional<qint64>(_typeId) : std::nullopt,
                                 contractFormOptions(asList(member(lookups, "types")), false),
                                 [this](std::optional<qint64> v) { _typeId = v.value_or(0); });
        type->setObjectName(u"contractType"_s);
        type->setAccessibleName(typeLabel);
        column->addWidget(formRow(
            {formField(clientLabel, client, {.required = true}), formField(typeLabel, type)}));

        // An empty start date becomes today, also when an existing contract is edited, so saving
        // then stores today's date. An empty end date is left empty.
        QString start = asStr(member(record, "datestart"));
        if (start.isEmpty())
            start = _today();
        _start = new QLineEdit(start);
        _start->setObjectName(u"contractStart"_s);
        _end = new QLineEdit(asStr(member(record, "dateend")));
        _end->setObjectName(u"contractEnd"_s);
        column->addWidget(formRow(
            {_dateField(contractFormText(u"ngay_bat_dau"_s, u"Ngày bắt đầu"_s), _start, true),
             _dateField(contractFormText(u"ngay_ket_thuc"_s, u"Ngày kết thúc"_s), _end)}));

        const QString valueLabel = contractFormText(u"gia_tri"_s, u"Giá trị"_s);
        const json::value &storedValue = member(record, "contract_value");
        // A null value starts the field at 0.0; anything else is handed over as the JSON value it
        // came as.
        _value = storedValue.is_null() ? new NumberField(NumberField::money, u"0.0"_s)
                                       : new NumberField(NumberField::money, storedValue);
        _value->setObjectName(u"contractValue"_s);
        _value->setAccessibleName(valueLabel);
        const QString currencyLabel = t(u"admin.app.crm_invoices.tien_te"_s, u"Tiền tệ"_s);
        auto *currency = formDropdown<qint64>(
            _currencyId >= 1 ? std::optional<qint64>(_currencyId) : std::nullopt,
            contractFormOptions(currencies, true),
            [this](std::optional<qint64> v) { _currencyId = v.value_or(0); });
        currency->setObjectName(u"contractCurrency"_s);
        currency->setAccessibleName(currencyLabel);
        column->addWidget(
            formRow({formField(valueLabel, _value), formField(currencyLabel, currency)}));

        const QString descriptionLabel = contractFormText(u"mo_ta"_s, u"Mô tả"_s);
        _description = contractTextArea(asStr(member(record, "description")),
                                        u"contractDescription"_s, descriptionLabel, 2, 2);
        column->addWidget(formField(descriptionLabel, _description));
        const QString contentLabel = contractFormText(u"noi_dung"_s, u"Nội dung"_s);
        _content = contractTextArea(asStr(member(record, "content")), u"contractContent"_s,
                                    contentLabel, 5, 8);
        column->addWidget(formField(contentLabel, _content));
        column->addStretch(1);

        setUpFrame(content, 640, u"contractForm"_s, [this] { return _save(); });
        // Has to agree with the id test in _save(): a contract without an integer id is saved as a
        // new one, so the form counts as creating in that case too.
        setCreates(!_contract || !asInt(member(*_contract, "id")));
        resize(width(), 640);
    }
    // Runs before the members below and the SalesForm base are destroyed.
    ~ContractForm() override { _life.end(); }

private:
    static QString _today() { return isoDate(localToday()); }
    static qint64 _defaultCurrency(const QList<json::object> &currencies)
    {
        return defaultCurrencyId(currencies);
    }

    QWidget *_dateField(const QString &label, QLineEdit *field, bool required = false)
    {
        makeDateField(field);
        field->setAccessibleName(label);
        return formField(label, field, {.required = required});
    }

    // Holds all nine fields on every save, for updates as well as for new contracts, so unchanged
    // values are sent again. Text is trimmed, and a type or currency that was not chosen goes out
    // as 0.
    json::object _body() const
    {
        json::object body;
        body["subject"] = toJson(_subject->text().trimmed());
        body["description"] = toJson(_description->toPlainText().trimmed());
        body["content"] = toJson(_content->toPlainText().trimmed());
        body["client_id"] = clientId();
        body["contract_type_id"] = _typeId;
        body["datestart"] = toJson(_start->text().trimmed());
        body["dateend"] = toJson(_end->text().trimmed());
        body["contract_value"] = _value->value(); // always a number
        body["currency_id"] = _currencyId;
        return body;
    }

    // Not a coroutine itself: it has no co_await and returns the task made by keptAnswer(). The
    // two checks therefore throw during the call, before there is a task to await, and no request
    // is made.
    QCoro::Task<> _save()
    {
        // Trimmed as in _body(), so a subject of spaces alone is refused rather than sent empty.
        if (_subject->text().trimmed().isEmpty())
            throw ApiException(contractFormText(u"nhap_chu_de"_s, u"Vui lòng nhập chủ đề."_s));
        if (clientId() <= 0)
            throw ApiException(t(u"admin.app.crm_invoices.chon_khach_hang_truoc"_s,
                                 u"Vui lòng chọn khách hàng."_s));
        json::object body = _body();
        // Taken from the caller's contract, not from the record that filled the fields.
        const std::optional<qint64> id =
            _contract ? asInt(member(*_contract, "id")) : std::optional<qint64>();
        // Only the chosen branch is evaluated, so the body is moved once. It must not be used
        // after this.
        auto request = id ? repo().updateContract(*id, std::move(body))
                          : repo().createContract(std::move(body));
        return keptAnswer(std::move(request));
    }

    // Empty for a new contract. On saving it is used for its id alone; the values come from the
    // fields.
    std::optional<json::object> _contract;
    qint64 _typeId = 0;
    qint64 _currencyId = 0;
    QLineEdit *_subject = nullptr;
    QLineEdit *_start = nullptr;
    QLineEdit *_end = nullptr;
    NumberField *_value = nullptr;
    QPlainTextEdit *_description = nullptr;
    QPlainTextEdit *_content = nullptr;
};

} // namespace

// The lookups, contract and detail are taken by value, so they live in the coroutine while the
// form is open. The context and repository are not copied and have to outlast it.
QCoro::Task<DocumentFormEnd> showContractForm(QWidget *context, CrmRepository &repo,
                                              json::object lookups,
                                              std::optional<json::object> contract,
                                              std::optional<json::object> detail)
{
    // The detail's own record wins over the caller's copy.
    json::object record = contract.value_or(json::object());
    // The stored record replaces the caller's copy as a whole; fields are not merged. If
    // "contract" is not an object, if_object() gives null and the caller's copy stays.
    if (detail)
        if (const json::object *stored = member(*detail, "contract").if_object())
            record = *stored;
    // The contract is moved only now, after `record` has been copied from it. Passing it
    // separately keeps the choice between update and create with the caller: a detail without a
    // contract still opens a filled form that creates a new one.
    auto *form = new ContractForm(repo, lookups, std::move(contract), record, context);
    co_return co_await openSalesForm(form);
}
