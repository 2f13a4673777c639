#include "modules/crm/sales/contracts/contract_form.h"

#include "core/async.h"
#include "core/form_kit.h"
#include "core/i18n.h"
#include "core/icons.h"
#include "core/json_utils.h"
#include "core/notices.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/crm_form_dialog.h"
#include "modules/crm/crm_pickers.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/sales/document_form.h"
#include "modules/crm/sales/number_field.h"
#include "modules/crm/sales/sales_date_pick.h"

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
        const std::optional<qint64> id = asInt(member(e, "id"));
        if (!id || seen.contains(*id)) // each entry needs a value of its own
            continue;
        seen << *id;
        const QString name = asStr(member(e, "name"));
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
    field->setTabChangesFocus(true);
    const int line = field->fontMetrics().lineSpacing();
    field->setMinimumHeight(line * minLines + 16);
    field->setMaximumHeight(line * maxLines + 16);
    return field;
}

class ContractForm : public CrmFormDialog {
public:
    ContractForm(CrmRepository &repo, const json::object &lookups,
                 std::optional<json::object> contract, const json::object &record, QWidget *parent)
        : CrmFormDialog(parent), _repo(&repo), _contract(std::move(contract))
    {
        setObjectName(u"contractForm"_s);
        setWindowTitle(_contract ? contractFormText(u"sua_hop_dong"_s, u"Sửa hợp đồng"_s)
                                 : contractFormText(u"tao_hop_dong"_s, u"Tạo hợp đồng"_s));
        const QList<json::object> currencies = asList(member(lookups, "currencies"));
        _clientId = asInt(member(record, "client_id")).value_or(0);
        _clientName = asStr(member(record, "client_name"));
        _typeId = asInt(member(record, "contract_type_id")).value_or(0);
        const std::optional<qint64> storedCurrency = asInt(member(record, "currency_id"));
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
        _client = new QLineEdit(_clientName);
        _client->setObjectName(u"contractClient"_s);
        _client->setReadOnly(true);
        _client->setPlaceholderText(contractFormText(u"chon_khach_hang"_s, u"Chọn khách hàng"_s));
        _client->setAccessibleName(clientLabel);
        crmTapField(_client, Glyph::magnifyingGlass, [this] {
            if (!_picking)
                runDetached(_pickClient(), {}, &_life);
        });
        const QString typeLabel = contractFormText(u"loai"_s, u"Loại hợp đồng"_s);
        auto *type =
            formDropdown<qint64>(_typeId >= 1 ? std::optional<qint64>(_typeId) : std::nullopt,
                                 contractFormOptions(asList(member(lookups, "types")), false),
                                 [this](std::optional<qint64> v) { _typeId = v.value_or(0); });
        type->setObjectName(u"contractType"_s);
        type->setAccessibleName(typeLabel);
        column->addWidget(formRow(
            {formField(clientLabel, _client, {.required = true}), formField(typeLabel, type)}));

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
        _value = storedValue.is_null() ? new NumberField(json::value(0.0))
                                       : new NumberField(storedValue);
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

        setUpFrame(content, 640, u"contractForm"_s, [this] { runDetached(_save(), {}, &_life); });
        resize(width(), 640);
    }
    ~ContractForm() override { _life.end(); }

    const std::optional<json::object> &result() const { return _result; }

private:
    static QString _today() { return isoDate(QDate::currentDate()); }
    static qint64 _defaultCurrency(const QList<json::object> &currencies)
    {
        return defaultCurrencyId(currencies);
    }

    QWidget *_dateField(const QString &label, QLineEdit *field, bool required = false)
    {
        field->setReadOnly(true);
        field->setAccessibleName(label);
        QPointer<QLineEdit> target(field);
        crmTapField(field, Glyph::calendar, [this, target] {
            if (target && !_picking)
                runDetached(_pickDate(target), {}, &_life);
        });
        return formField(label, field, {.required = required});
    }

    QCoro::Task<> _pickDate(QPointer<QLineEdit> field)
    {
        auto alive = _life.watch();
        _picking = true;
        const QString current = field->text();
        const std::optional<QDate> day = co_await pickSalesDate(this, current);
        if (alive.expired())
            co_return;
        _picking = false;
        if (day && field)
            field->setText(isoDate(*day));
    }

    QCoro::Task<> _pickClient()
    {
        auto alive = _life.watch();
        CrmRepository *repo = _repo;
        RecordSearch search = [repo](QString q) { return repo->pickContacts(std::move(q)); };
        const QString hint =
            t(u"admin.app.crm_invoices.go_ten_khach"_s, u"Gõ tên, email hoặc điện thoại..."_s);
        const QString title = contractFormText(u"chon_khach_hang"_s, u"Chọn khách hàng"_s);
        _picking = true;
        const std::optional<json::object> picked =
            co_await showRecordPicker(this, hint, std::move(search), title);
        if (alive.expired())
            co_return;
        _picking = false;
        if (!picked)
            co_return;
        _clientId = asInt(member(*picked, "id")).value_or(0);
        _clientName = asStr(member(*picked, "name"));
        _client->setText(_clientName);
    }

    json::object _body() const
    {
        json::object body;
        body["subject"] = toJson(_subject->text().trimmed());
        body["description"] = toJson(_description->toPlainText().trimmed());
        body["content"] = toJson(_content->toPlainText().trimmed());
        body["client_id"] = _clientId;
        body["contract_type_id"] = _typeId;
        body["datestart"] = toJson(_start->text().trimmed());
        body["dateend"] = toJson(_end->text().trimmed());
        body["contract_value"] = _value->jsonValue();
        body["currency_id"] = _currencyId;
        return body;
    }

    QCoro::Task<> _save()
    {
        if (saving())
            co_return;
        auto alive = _life.watch();
        if (_subject->text().trimmed().isEmpty()) {
            showSnack(this, contractFormText(u"nhap_chu_de"_s, u"Vui lòng nhập chủ đề."_s),
                      {.error = true});
            co_return;
        }
        if (_clientId <= 0) {
            showSnack(this,
                      t(u"admin.app.crm_invoices.chon_khach_hang_truoc"_s,
                        u"Vui lòng chọn khách hàng."_s),
                      {.error = true});
            co_return;
        }
        json::object body = _body();
        const std::optional<qint64> id =
            _contract ? asInt(member(*_contract, "id")) : std::optional<qint64>();
        auto request = id ? _repo->updateContract(*id, std::move(body))
                          : _repo->createContract(std::move(body));
        std::optional<json::object> saved = co_await saveWith(alive, std::move(request));
        if (!saved || alive.expired())
            co_return;
        _result = std::move(saved);
        accept();
    }

    CrmRepository *_repo;
    std::optional<json::object> _contract;
    qint64 _clientId = 0;
    QString _clientName;
    qint64 _typeId = 0;
    qint64 _currencyId = 0;
    bool _picking = false;
    QLineEdit *_subject = nullptr;
    QLineEdit *_client = nullptr;
    QLineEdit *_start = nullptr;
    QLineEdit *_end = nullptr;
    NumberField *_value = nullptr;
    QPlainTextEdit *_description = nullptr;
    QPlainTextEdit *_content = nullptr;
    std::optional<json::object> _result;
    PageLifetime _life;
};

} // namespace

QCoro::Task<std::optional<json::object>> showContractForm(QWidget *context, CrmRepository &repo,
                                                          json::object lookups,
                                                          std::optional<json::object> contract,
                                                          std::optional<json::object> detail)
{
    // The detail's own record wins over the caller's copy.
    json::object record = contract.value_or(json::object());
    if (detail)
        if (const json::object *stored = member(*detail, "contract").if_object())
            record = *stored;
    auto *form = new ContractForm(repo, lookups, std::move(contract), record, context);
    QPointer<ContractForm> guard(form);
    const int code = co_await openAndWait(guard);
    if (!guard)
        co_return std::nullopt;
    guard->deleteLater();
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    co_return guard->result();
}
