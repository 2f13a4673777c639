#pragma once

// What differs between the sales document kinds whose list, detail and form take the same
// steps (estimates, invoices, credit notes, contracts, proposals): the record's reads and
// delete, its form, its rights and the texts of its delete and create. The list and detail
// frames run the steps with one of these.
//
//   QCoro::Task<> EstimatesPage::remove(json::object row)
//   {
//       return deleteRow(row, estimateKind());
//   }
//   QCoro::Task<> EstimateDetailPage::_delete() { return deleteDocument(estimateKind()); }

#include "core/base/i18n.h"
#include "modules/crm/sales/document_form_end.h"

#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

// A text of the kind: t(kind's prefix + key, fallback).
struct SalesKindText {
    QString key;
    QString fallback;
};

// Opens the kind's form: the lookups, the record (none for a new one) and its whole read.
using SalesDocumentForm = QCoro::Task<DocumentFormEnd> (*)(
    QWidget *context, CrmRepository &repo, boost::json::object lookups,
    std::optional<boost::json::object> record, std::optional<boost::json::object> detail);

struct SalesDocumentKind {
    QString texts;       // "admin.app.crm_estimates."
    QString rights;      // "crm.estimates": + ".edit", ".delete"
    const char *record;  // the record in the kind's detail answer: "estimate"
    SalesKindText title; // the detail page's title
    QString detailName;  // the detail page's name: "estimateDetailPage"
    QCoro::Task<boost::json::object> (CrmRepository::*read)(qint64 id);
    QCoro::Task<boost::json::object> (CrmRepository::*lookups)();
    QCoro::Task<boost::json::value> (CrmRepository::*remove)(qint64 id);
    SalesDocumentForm form; // none: the kind is written elsewhere
    // Sends the record to its client; none: the kind is not sent.
    QCoro::Task<boost::json::value> (CrmRepository::*send)(qint64 id);
    SalesKindText deleteTitle;
    SalesKindText deleteQuestion;
    // The question's parameters, read from the record (a list row or the detail's record).
    TParams (*questionParams)(const boost::json::object &record);
    SalesKindText deleted;
    SalesKindText created;
    SalesKindText sent;

    QString text(const SalesKindText &which, const TParams &params = {}) const
    {
        return t(texts + which.key, which.fallback, params);
    }
};

const SalesDocumentKind &estimateKind();
const SalesDocumentKind &invoiceKind();
const SalesDocumentKind &creditNoteKind();
const SalesDocumentKind &contractKind();
const SalesDocumentKind &proposalKind();
