#pragma once

// The base of the sales document forms (invoice, estimate, credit note): the client chosen
// through the contact picker, the currency, two dates through the date picker, the lines block,
// two notes, and the save on the dialog frame, which closes the dialog only once the server
// accepted it. While the save runs, Escape, the close button and "Hủy" change nothing; a refusal
// keeps everything typed with its message. A save that may have been done without a readable
// answer saying so never offers "Lưu" again: a new document's form says so and closes
// unconfirmed, an edit's keeps what was typed until it is closed, and the opener reloads.
//
//   const DocumentFormKind kInvoice{"invoice", invoiceTexts, &CrmRepository::createInvoice,
//                                   &CrmRepository::updateInvoice};
//   const DocumentFormEnd end = co_await showDocumentForm(this, repo, lookups, {}, {}, kInvoice);

#include "core/base/async.h"
#include "modules/crm/crm_form_dialog.h"
#include "modules/crm/sales/document_form_end.h"

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class DocumentLines;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;
template<typename T>
class FormDropdown;

// What differs between the document forms.
struct DocumentFormTexts {
    QString objectPrefix; // "invoiceForm"
    QString title;
    QString dateLabel;
    QString dueLabel;    // empty: no second date; the reference field stands beside the date
    QString dueReadKey;  // the key the second date is read from ("due_date")
    QString dueWriteKey; // the key the second date is sent under ("duedate"); empty: not sent
    QString noLinesText; // refusal when no line is left
    // When set, an empty second date starts this many calendar days after today.
    std::optional<int> dueDefaultDays;
    // The empty client box and the client picker's title; the invoice's when empty.
    QString clientHint;
    // When set, a reference field under the dates (read from and sent as "reference_no") and a
    // terms field under the lines (read from and sent as "terms").
    QString referenceLabel;
    QString termsLabel;
};

class DocumentForm : public CrmFormDialog {
    Q_OBJECT
public:
    // `document` is the stored document (none for a new one), `items` its detail's lines.
    DocumentForm(CrmRepository &repo, const boost::json::object &lookups,
                 std::optional<boost::json::object> document, QList<boost::json::object> items,
                 DocumentFormTexts texts, QWidget *parent);
    ~DocumentForm() override;

    const std::optional<boost::json::object> &result() const { return *_result; }
    // The same, readable after the dialog went.
    std::shared_ptr<const std::optional<boost::json::object>> resultMark() const { return _result; }

protected:
    // Sends the body; `id` is the document's id, none for a new document.
    virtual QCoro::Task<boost::json::object> write(std::optional<qint64> id,
                                                   boost::json::object body) = 0;
    // The body in the order the server expects: client, date, the second date, currency, the
    // reference, the discount, both notes, the terms and the lines; the fields the form does not
    // show are left out.
    boost::json::object body() const;

    QString dateText() const;
    QString dueText() const;
    qint64 clientId() const { return _clientId; }
    qint64 currencyId() const { return _currencyId; }
    QString clientNote() const;
    QString referenceText() const;
    QString termsText() const;
    QString adminNote() const;
    DocumentLines *lines() const { return _lines; }
    CrmRepository &repo() const { return *_repo; }

    PageLifetime _life;

private:
    QCoro::Task<> _pickClient();
    QWidget *_dateField(const QString &label, QLineEdit *field);
    QCoro::Task<> _pickDate(QLineEdit *field);
    QCoro::Task<> _save();
    void _showClient();

    CrmRepository *_repo;
    std::optional<boost::json::object> _document;
    DocumentFormTexts _texts;
    qint64 _clientId = 0;
    QString _clientName;
    qint64 _currencyId = 0;
    bool _picking = false;
    QLineEdit *_client = nullptr;
    QLineEdit *_date = nullptr;
    QLineEdit *_due = nullptr;
    QLineEdit *_reference = nullptr;
    QPlainTextEdit *_terms = nullptr;
    QPlainTextEdit *_clientNote = nullptr;
    QPlainTextEdit *_adminNote = nullptr;
    DocumentLines *_lines = nullptr;
    // Shared with the save: it may answer after the dialog went.
    std::shared_ptr<std::optional<boost::json::object>> _result =
        std::make_shared<std::optional<boost::json::object>>();
};

// What a document form starts from: the detail's own record under `key` when it is an object,
// else the caller's `record` (none for a new document), carrying the caller's id, which is the
// one written to; and the detail's lines.
struct DocumentSource {
    std::optional<boost::json::object> document;
    QList<boost::json::object> items;
};
DocumentSource documentSource(const std::optional<boost::json::object> &record,
                              const std::optional<boost::json::object> &detail, const char *key);

// The currency a new document starts with: the first of `currencies` whose `is_default` reads
// as the integer 1, else the first one's id; 0 without currencies.
qint64 defaultCurrencyId(const QList<boost::json::object> &currencies);

// Opens `form` window-modally; yields how it ended.
QCoro::Task<DocumentFormEnd> openDocumentForm(DocumentForm *form);

// What differs between the document kinds' forms beyond the form itself.
struct DocumentFormKind {
    const char *record; // the stored document in its detail answer: "invoice"
    // The texts of the form for a new document, or (editing) for a stored one.
    DocumentFormTexts (*texts)(bool editing);
    QCoro::Task<boost::json::object> (CrmRepository::*create)(boost::json::object body);
    QCoro::Task<boost::json::object> (CrmRepository::*update)(qint64 id, boost::json::object body);
};

// The kind's form: creates a document, or changes `record` with its `detail` (the answer of the
// kind's read). Yields how the form ended.
QCoro::Task<DocumentFormEnd> showDocumentForm(QWidget *context, CrmRepository &repo,
                                              boost::json::object lookups,
                                              std::optional<boost::json::object> record,
                                              std::optional<boost::json::object> detail,
                                              const DocumentFormKind &kind);
