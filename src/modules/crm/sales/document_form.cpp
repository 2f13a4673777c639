/*
 * Builds the dialog shared by the sales documents and turns what it holds into the JSON that is
 * sent. showDocumentForm merges the caller's record and detail through documentSource and opens a
 * KindDocumentForm on the result. While it is open, the two pickers run as coroutines that write
 * the client and the dates back into the form. _save checks the form, builds body() and passes it
 * to the virtual write, which KindDocumentForm forwards to its kind's create or update. The answer
 * goes into the shared _result, which openDocumentForm reads after the wait without touching the
 * form.
 */
#include "modules/crm/sales/document_form.h"

#include "core/base/api_client.h"
#include "core/base/clock.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/notices.h"
#include "core/kit/date_picker.h"
#include "core/kit/form_kit.h"
#include "core/kit/icons.h"
#include "modules/crm/crm_detail_parts.h"
#include "modules/crm/crm_pickers.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/sales/document_lines.h"
#include "modules/crm/sales/sales_format.h"

#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Looks the key up under the invoice prefix whatever the document kind; wording that differs by
// kind comes in through DocumentFormTexts.
QString documentFormText(const QString &key, const QString &fallback)
{
    return t(u"admin.app.crm_invoices."_s + key, fallback);
}

// Tab leaves the field instead of typing a tab character. The height is fixed at two text lines
// plus 16 pixels: a line spacing of 17 gives 50.
QPlainTextEdit *documentNoteField(const QString &text, const QString &name, const QString &label)
{
    auto *field = new QPlainTextEdit(text);
    field->setObjectName(name);
    field->setAccessibleName(label);
    field->setTabChangesFocus(true);
    const int line = field->fontMetrics().lineSpacing();
    field->setFixedHeight(line * 2 + 16);
    return field;
}

} // namespace

// Without a detail the caller's record is the document and there are no lines. With one, the
// record stays as the fallback when the value under `key` is not an object.
DocumentSource documentSource(const std::optional<json::object> &record,
                              const std::optional<json::object> &detail, const char *key)
{
    DocumentSource source{record, {}};
    if (detail) {
        if (const json::object *stored = member(*detail, key).if_object())
            source.document = *stored;
        source.items = asList(member(*detail, "items"));
    }
    // Without a record there is no id to carry over, so a document taken from the detail keeps its
    // own.
    if (source.document && record)
        (*source.document)["id"] = member(*record, "id");
    return source;
}

qint64 defaultCurrencyId(const QList<json::object> &currencies)
{
    // The flag wins over the position: with id 3 unflagged and id 5 flagged the result is 5, and
    // with neither flagged it is 3. An id that cannot be read gives 0, which the form shows as no
    // currency chosen.
    for (const json::object &c : currencies) {
        const json::value &flag = member(c, "is_default");
        if (readsAsOne(flag))
            return asInt(member(c, "id")).value_or(0);
    }
    if (currencies.isEmpty())
        return 0;
    return asInt(member(currencies.first(), "id")).value_or(0);
}

DocumentForm::DocumentForm(CrmRepository &repo, const json::object &lookups,
                           std::optional<json::object> document, QList<json::object> items,
                           DocumentFormTexts texts, QWidget *parent)
    : CrmFormDialog(parent), _repo(&repo), _document(std::move(document)), _texts(std::move(texts))
{
    setObjectName(_texts.objectPrefix);
    setWindowTitle(_texts.title);
    const json::object none;
    // Reads the member because the parameter has been moved from. For a new document the empty
    // object stands in, so the lookups below fall back to their defaults without a branch for each
    // field.
    const json::object &d = _document ? *_document : none;
    const std::string dueKey = _texts.dueReadKey.toStdString();
    _clientId = asInt(member(d, "client_id")).value_or(0);
    _clientName = asStr(member(d, "client_name"));
    const QList<json::object> currencies = asList(member(lookups, "currencies"));
    // A stored currency is kept even when it is not the default; the default steps in when no id
    // can be read, for a new document and a stored one alike.
    const std::optional<qint64> storedCurrency = asInt(member(d, "currency_id"));
    _currencyId = storedCurrency ? *storedCurrency : defaultCurrencyId(currencies);
    // Read once: a form opened just before midnight dates and dues from the same day.
    const QDate today = localToday();
    QString date = asStr(member(d, "date"));
    if (date.isEmpty())
        date = isoDate(today);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setSpacing(10);

    const QString clientLabel = documentFormText(u"khach_hang"_s, u"Khách hàng"_s);
    _client = new QLineEdit;
    _client->setObjectName(u"documentClient"_s);
    _client->setReadOnly(true);
    _client->setPlaceholderText(_texts.clientHint.isEmpty()
                                    ? documentFormText(u"chon_khach_hang"_s, u"Chọn khách hàng"_s)
                                    : _texts.clientHint);
    _client->setAccessibleName(clientLabel);
    // _picking is shared with the date fields, so a second tap on one of them while a picker is
    // open starts nothing.
    crmTapField(_client, Glyph::magnifyingGlass, [this] {
        if (!_picking)
            runDetached(_pickClient(), {}, &_life);
    });
    _showClient();

    FormDropdown<qint64>::Options currencyOptions;
    QList<qint64> seen;
    // The first entry with a given id provides the label: ids 1, 2, 1 give two options.
    for (const json::object &c : currencies) {
        const std::optional<qint64> id = asInt(member(c, "id"));
        if (!id || seen.contains(*id)) // each entry needs a value of its own
            continue;
        seen << *id;
        currencyOptions.append(
            {*id, asStr(member(c, "code")) + u" — "_s + asStr(member(c, "name"))});
    }
    const QString currencyLabel = documentFormText(u"tien_te"_s, u"Tiền tệ"_s);
    // An id below 1 opens the box with nothing chosen. The callback keeps _currencyId up to date,
    // so body() reads the member and does not ask the box; clearing the choice stores 0.
    auto *currency =
        formDropdown<qint64>(_currencyId >= 1 ? std::optional<qint64>(_currencyId) : std::nullopt,
                             std::move(currencyOptions),
                             [this](std::optional<qint64> v) { _currencyId = v.value_or(0); });
    currency->setObjectName(u"documentCurrency"_s);
    currency->setAccessibleName(currencyLabel);
    column->addWidget(formRow(
        {formField(clientLabel, _client, {.required = true}), formField(currencyLabel, currency)}));

    _date = new QLineEdit(date);
    _date->setObjectName(u"documentDate"_s);
    // An empty due label leaves _due null, and dueText() then yields an empty string.
    if (_texts.dueLabel.isEmpty()) {
        _reference = new QLineEdit(asStr(member(d, "reference_no")));
        _reference->setObjectName(u"documentReference"_s);
        _reference->setAccessibleName(_texts.referenceLabel);
        column->addWidget(formRow(
            {_dateField(_texts.dateLabel, _date), formField(_texts.referenceLabel, _reference)}));
    } else {
        // A stored second date wins. The default counts from today, not from the document's own
        // date, and also fills a stored document whose second date is empty: 30 days, opened on 15
        // January, gives 14 February.
        QString due = asStr(member(d, dueKey));
        if (due.isEmpty() && _texts.dueDefaultDays)
            due = salesDateAfter(today, *_texts.dueDefaultDays);
        _due = new QLineEdit(due);
        _due->setObjectName(u"documentDueDate"_s);
        column->addWidget(
            formRow({_dateField(_texts.dateLabel, _date), _dateField(_texts.dueLabel, _due)}));
    }

    // The check on _reference prevents a second field when the branch above has already placed one
    // beside the date.
    if (!_texts.referenceLabel.isEmpty() && !_reference) {
        _reference = new QLineEdit(asStr(member(d, "reference_no")));
        _reference->setObjectName(u"documentReference"_s);
        _reference->setAccessibleName(_texts.referenceLabel);
        // An empty second cell keeps the reference to the left half of a wide row.
        column->addWidget(formRow({formField(_texts.referenceLabel, _reference), new QWidget}));
    }

    // The document supplies the discount and the adjustment; the lines come separately because
    // they belong to the detail answer, not to the record.
    _lines = new DocumentLines(asList(member(lookups, "taxes")), _document, items);
    column->addWidget(_lines);

    if (!_texts.termsLabel.isEmpty()) {
        _terms =
            documentNoteField(asStr(member(d, "terms")), u"documentTerms"_s, _texts.termsLabel);
        column->addWidget(formField(_texts.termsLabel, _terms));
    }

    const QString clientNoteLabel = documentFormText(u"ghi_chu_khach"_s, u"Ghi chú cho khách"_s);
    const QString adminNoteLabel = documentFormText(u"ghi_chu_noi_bo"_s, u"Ghi chú nội bộ"_s);
    _clientNote =
        documentNoteField(asStr(member(d, "clientnote")), u"documentClientNote"_s, clientNoteLabel);
    _adminNote =
        documentNoteField(asStr(member(d, "adminnote")), u"documentAdminNote"_s, adminNoteLabel);
    column->addWidget(formField(clientNoteLabel, _clientNote));
    column->addWidget(formField(adminNoteLabel, _adminNote));
    column->addStretch(1);

    // Comes last because it takes the finished content, together with the save to run.
    setUpFrame(content, 780, _texts.objectPrefix, [this] { return _save(); });
    setCreates(!_document);
    resize(width(), 640);
}

// Ends the lifetime before the members and the base class are destroyed, so a picker that resumes
// later finds its watch expired and leaves the form alone.
DocumentForm::~DocumentForm()
{
    _life.end();
}

// The field is read-only, so its text changes through the picker and not by typing. The tap
// handler holds a QPointer, which turns null if the field is deleted.
QWidget *DocumentForm::_dateField(const QString &label, QLineEdit *field)
{
    field->setReadOnly(true);
    field->setAccessibleName(label);
    QPointer<QLineEdit> target(field);
    crmTapField(field, Glyph::calendar, [this, target] {
        if (target && !_picking)
            runDetached(_pickDate(target), {}, &_life);
    });
    return formField(label, field);
}

// `field` must belong to this form: the check on the form's lifetime after the wait is what covers
// the raw pointer too.
QCoro::Task<> DocumentForm::_pickDate(QLineEdit *field)
{
    auto alive = _life.watch();
    const QDate first(2020, 1, 1);
    const QDate last(2100, 1, 1);
    QDate start = QDate::fromString(field->text().trimmed(), Qt::ISODate);
    if (!start.isValid())
        start = localToday();
    // The picker needs a start within its range: a stored day in 2015 opens it on 1 January 2020.
    // The field keeps its old text unless a day is picked.
    start = std::clamp(start, first, last);
    _picking = true;
    const std::optional<QDate> day = co_await pickDate(this, start, first, last);
    // The form may be gone after the wait, so this check has to come before the first use of a
    // member.
    if (alive.expired())
        co_return;
    // Cleared on cancel as well; left set, it would block both date fields and the client field
    // from then on.
    _picking = false;
    if (day)
        field->setText(isoDate(*day));
}

QCoro::Task<> DocumentForm::_pickClient()
{
    auto alive = _life.watch();
    // The search captures the repository and not the form, so running it does not depend on
    // `this`. The repository must outlive the picker.
    CrmRepository *repo = _repo;
    RecordSearch search = [repo](QString q) { return repo->pickContacts(std::move(q)); };
    const QString hint = documentFormText(u"go_ten_khach"_s, u"Gõ tên, email hoặc điện thoại..."_s);
    const QString title = _texts.clientHint.isEmpty()
                              ? documentFormText(u"chon_khach_hang"_s, u"Chọn khách hàng"_s)
                              : _texts.clientHint;
    _picking = true;
    const std::optional<json::object> picked =
        co_await showRecordPicker(this, hint, std::move(search), title);
    if (alive.expired())
        co_return;
    _picking = false;
    // Closing the picker without a choice keeps the client chosen before.
    if (!picked)
        co_return;
    // Id and name change together, so the name shown belongs to the id that is sent. A record
    // without a readable id gives 0, which _save refuses.
    _clientId = asInt(member(*picked, "id")).value_or(0);
    _clientName = asStr(member(*picked, "name"));
    _showClient();
}

void DocumentForm::_showClient()
{
    _client->setText(_clientName);
}

QString DocumentForm::dateText() const
{
    return _date->text().trimmed();
}

QString DocumentForm::dueText() const
{
    return _due ? _due->text().trimmed() : QString();
}

QString DocumentForm::clientNote() const
{
    return _clientNote->toPlainText().trimmed();
}

QString DocumentForm::referenceText() const
{
    return _reference ? _reference->text().trimmed() : QString();
}

QString DocumentForm::termsText() const
{
    return _terms ? _terms->toPlainText().trimmed() : QString();
}

QString DocumentForm::adminNote() const
{
    return _adminNote->toPlainText().trimmed();
}

// boost::json::object keeps insertion order, so the order of these statements is the order in
// which the fields are sent.
json::object DocumentForm::body() const
{
    json::object body;
    body["client_id"] = _clientId;
    body["date"] = toJson(dateText());
    // The write key decides whether the second date is sent, while the due label decides whether
    // its field exists; a kind has to set the two to match.
    if (!_texts.dueWriteKey.isEmpty())
        body[_texts.dueWriteKey.toStdString()] = toJson(dueText());
    body["currency_id"] = _currencyId;
    if (!_texts.referenceLabel.isEmpty())
        body["reference_no"] = toJson(referenceText());
    _lines->addDiscountTo(body);
    body["clientnote"] = toJson(clientNote());
    body["adminnote"] = toJson(adminNote());
    if (!_texts.termsLabel.isEmpty())
        body["terms"] = toJson(termsText());
    body["items"] = _lines->items();
    return body;
}

// Both refusals are thrown before the write starts, so nothing has been sent when their message
// appears.
QCoro::Task<> DocumentForm::_save()
{
    if (_clientId <= 0)
        throw ApiException(
            documentFormText(u"chon_khach_hang_truoc"_s, u"Vui lòng chọn khách hàng."_s));
    // Counts the lines as they would be sent: items() drops blank rows, so rows on screen may
    // still add up to no line.
    if (_lines->items().empty())
        throw ApiException(_texts.noLinesText);
    json::object sent = body();
    // No id means a new document, which write turns into a create.
    const std::optional<qint64> id =
        _document ? asInt(member(*_document, "id")) : std::optional<qint64>();
    // The form can go while the write runs (its opener went, the session ended): the answer
    // goes to the mark its opener holds, never through the form.
    const std::shared_ptr<std::optional<json::object>> result = _result;
    // The body and the id were taken before this wait, and afterwards nothing but the local
    // `result` is used, so no member is read from a form that may be gone.
    json::object answer = co_await write(id, std::move(sent));
    *result = std::move(answer);
}

QCoro::Task<DocumentFormEnd> openDocumentForm(DocumentForm *form)
{
    // The answer outlives the form: nothing reads the form after the wait.
    const std::shared_ptr<const std::optional<json::object>> result = form->resultMark();
    const DialogEnd end = co_await openSavingDialog(form);
    // A saved end hands over the answer that _save stored. Otherwise there is none, and
    // `unconfirmed` tells a save that may have been done from a plain close.
    if (end)
        co_return DocumentFormEnd{*result, false};
    co_return DocumentFormEnd{std::nullopt, end.kind() == DialogEnd::maybeSaved};
}

namespace {

// A form whose save goes to its kind's create or update.
class KindDocumentForm final : public DocumentForm {
public:
    // The texts are chosen here once, for a new or a stored document. The kind is kept by address,
    // so it must outlive the form.
    KindDocumentForm(CrmRepository &repo, const json::object &lookups, DocumentSource source,
                     bool editing, const DocumentFormKind &kind, QWidget *parent)
        : DocumentForm(repo, lookups, std::move(source.document), std::move(source.items),
                       kind.texts(editing), parent),
          _kind(&kind)
    {
    }

protected:
    // Calls the repository through the kind's member pointers, so a further document kind needs
    // another DocumentFormKind and no new form class.
    QCoro::Task<json::object> write(std::optional<qint64> id, json::object body) override
    {
        if (id)
            return (repo().*_kind->update)(*id, std::move(body));
        return (repo().*_kind->create)(std::move(body));
    }

private:
    const DocumentFormKind *_kind;
};

} // namespace

// The JSON arguments are taken by value and so live in the coroutine until the form ends. `repo`
// and `kind` are references and must stay valid that long.
QCoro::Task<DocumentFormEnd> showDocumentForm(QWidget *context, CrmRepository &repo,
                                              json::object lookups,
                                              std::optional<json::object> record,
                                              std::optional<json::object> detail,
                                              const DocumentFormKind &kind)
{
    // The record decides which texts the form gets; a detail without a record still gets those for
    // a new document.
    const bool editing = record.has_value();
    DocumentSource source = documentSource(record, detail, kind.record);
    auto *form = new KindDocumentForm(repo, lookups, std::move(source), editing, kind, context);
    co_return co_await openDocumentForm(form);
}
