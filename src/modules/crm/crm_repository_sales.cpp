/*
 * Handles the sales documents: estimates, invoices, credit notes, proposals, contracts, payments
 * and expenses. The document types share one pattern, a paged list, a record by id and, where
 * offered, lookups, create, update and delete, with actions such as sending posted to a path below
 * the record. The helper chosen decides what answer is accepted: _post() and _patch() insist on an
 * object, while _postRaw() and _delete() hand back whatever data came. Invoices and credit notes
 * meet in two mirrored calls that apply a credit from either side. The repository holds only a
 * pointer to the ApiClient, so the client must outlive the calls.
 */
#include "modules/crm/crm_repository.h"

#include "core/base/json_utils.h"

using namespace Qt::StringLiterals;

// ---- Estimates ----
QCoro::Task<CrmPage> CrmRepository::estimates(qint64 page, QString q, qint64 status)
{
    // Status 0 means no status filter, because number() sends only values above 0: estimates(1,
    // "", 0) sends just page=1.
    co_return co_await _page(_path("estimates"),
                             Query().page(page).text("q", q).number("status", status));
}

QCoro::Task<json::object> CrmRepository::estimate(qint64 id)
{
    co_return co_await _getObject(_record(_path("estimates"), id));
}

QCoro::Task<json::object> CrmRepository::estimateLookups()
{
    co_return co_await _getObject(_path("estimates/lookups"));
}

QCoro::Task<json::object> CrmRepository::createEstimate(json::object body)
{
    // The created record comes back as an object, so an answer with null data would be an error
    // here, unlike in the delete and send calls.
    co_return co_await _post(_path("estimates"), std::move(body));
}

QCoro::Task<json::object> CrmRepository::updateEstimate(qint64 id, json::object body)
{
    co_return co_await _patch(_record(_path("estimates"), id), std::move(body));
}

QCoro::Task<json::value> CrmRepository::deleteEstimate(qint64 id)
{
    co_return co_await _delete(_record(_path("estimates"), id));
}

QCoro::Task<json::value> CrmRepository::sendEstimate(qint64 id)
{
    // Sending needs no particular answer, so the raw variant is used: _post() would turn a success
    // without an object into an exception.
    co_return co_await _postRaw(_record(_path("estimates"), id, "send"));
}

QCoro::Task<json::object> CrmRepository::convertEstimate(qint64 id)
{
    // Unlike sending, converting must answer with an object, which is handed to the caller as it
    // came.
    co_return co_await _post(_record(_path("estimates"), id, "convert"));
}

// ---- Invoices ----
QCoro::Task<CrmPage> CrmRepository::invoices(QString q, qint64 page, qint64 status)
{
    // The search text is the first parameter here, while the other lists in this file start with
    // the page. With the defaults, invoices(q) reads page 1 without a status filter.
    co_return co_await _page(_path("invoices"),
                             Query().page(page).text("q", q).number("status", status));
}

QCoro::Task<json::object> CrmRepository::invoice(qint64 id)
{
    co_return co_await _getObject(_record(_path("invoices"), id));
}

QCoro::Task<json::object> CrmRepository::invoiceLookups()
{
    co_return co_await _getObject(_path("invoices/lookups"));
}

QCoro::Task<json::object> CrmRepository::createInvoice(json::object body)
{
    co_return co_await _post(_path("invoices"), std::move(body));
}

QCoro::Task<json::object> CrmRepository::updateInvoice(qint64 id, json::object body)
{
    co_return co_await _patch(_record(_path("invoices"), id), std::move(body));
}

QCoro::Task<json::value> CrmRepository::deleteInvoice(qint64 id)
{
    co_return co_await _delete(_record(_path("invoices"), id));
}

QCoro::Task<json::value> CrmRepository::sendInvoice(qint64 id)
{
    co_return co_await _postRaw(_record(_path("invoices"), id, "send"));
}

QCoro::Task<json::value> CrmRepository::cancelInvoice(qint64 id)
{
    // Cancelling is a POST on the invoice and separate from deleteInvoice(), which sends a DELETE
    // for the record itself.
    co_return co_await _postRaw(_record(_path("invoices"), id, "cancel"));
}

QCoro::Task<json::object> CrmRepository::issueEinvoice(qint64 id)
{
    // The answer has to be an object here, whereas sending and cancelling an invoice accept any
    // data.
    co_return co_await _post(_record(_path("invoices"), id, "issue-einvoice"));
}

QCoro::Task<json::object> CrmRepository::addInvoicePayment(qint64 id, json::object body)
{
    // A new payment is posted below its invoice, so this id is the invoice's: for invoice 12 the
    // path ends in "invoices/12/payments".
    co_return co_await _post(_record(_path("invoices"), id, "payments"), std::move(body));
}

QCoro::Task<json::value> CrmRepository::updateInvoicePayment(qint64 paymentId, json::object body)
{
    // Existing payments are addressed by their own id, as in "invoices/payments/30", with no
    // invoice in the path. The client is called directly because _patch() returns an object and
    // would reject any other answer, while this method hands the data back untouched.
    co_return co_await _api->patch(_record(_path("invoices/payments"), paymentId), std::move(body));
}

QCoro::Task<json::value> CrmRepository::deleteInvoicePayment(qint64 paymentId)
{
    // Takes the payment's id as well; an invoice id would compile just the same, since both are
    // plain qint64 values.
    co_return co_await _delete(_record(_path("invoices/payments"), paymentId));
}

QCoro::Task<json::object> CrmRepository::applyInvoiceCredit(qint64 id, qint64 creditNoteId,
                                                            double amount)
{
    // The path carries the invoice and the body the credit note: applyInvoiceCredit(12, 5, 100)
    // posts credit_note_id 5 and amount 100 to "invoices/12/apply-credit". The amount is not
    // checked or rounded here.
    json::object body{{"credit_note_id", creditNoteId}, {"amount", amount}};
    co_return co_await _post(_record(_path("invoices"), id, "apply-credit"), std::move(body));
}

// ---- Credit notes ----
QCoro::Task<CrmPage> CrmRepository::creditNotes(qint64 page, QString q, qint64 status)
{
    co_return co_await _page(_path("credit-notes"),
                             Query().page(page).text("q", q).number("status", status));
}

QCoro::Task<json::object> CrmRepository::creditNote(qint64 id)
{
    co_return co_await _getObject(_record(_path("credit-notes"), id));
}

QCoro::Task<json::object> CrmRepository::creditNoteLookups()
{
    co_return co_await _getObject(_path("credit-notes/lookups"));
}

QCoro::Task<json::object> CrmRepository::createCreditNote(json::object body)
{
    co_return co_await _post(_path("credit-notes"), std::move(body));
}

QCoro::Task<json::object> CrmRepository::updateCreditNote(qint64 id, json::object body)
{
    co_return co_await _patch(_record(_path("credit-notes"), id), std::move(body));
}

QCoro::Task<json::value> CrmRepository::deleteCreditNote(qint64 id)
{
    co_return co_await _delete(_record(_path("credit-notes"), id));
}

QCoro::Task<json::object> CrmRepository::applyCreditNote(qint64 id, qint64 invoiceId, double amount)
{
    // Mirror of applyInvoiceCredit() with the ids in swapped roles: applyCreditNote(5, 12, 100)
    // posts invoice_id 12 and amount 100 to "credit-notes/5/apply". Both ids have the same type,
    // so the compiler does not notice a mix-up.
    json::object body{{"invoice_id", invoiceId}, {"amount", amount}};
    co_return co_await _post(_record(_path("credit-notes"), id, "apply"), std::move(body));
}

// ---- Proposals ----
QCoro::Task<CrmPage> CrmRepository::proposals(qint64 page, QString q, qint64 status)
{
    // A status of 0 or below lists proposals of every status, as the number is then left out.
    co_return co_await _page(_path("proposals"),
                             Query().page(page).text("q", q).number("status", status));
}

QCoro::Task<json::object> CrmRepository::proposal(qint64 id)
{
    co_return co_await _getObject(_record(_path("proposals"), id));
}

QCoro::Task<json::value> CrmRepository::setProposalStatus(qint64 id, qint64 status)
{
    // Here a status of 0 is sent like any other number, because the rule that drops it applies
    // only to queries.
    json::object body{{"status", status}};
    co_return co_await _postRaw(_record(_path("proposals"), id, "status"), std::move(body));
}

QCoro::Task<json::value> CrmRepository::deleteProposal(qint64 id)
{
    co_return co_await _delete(_record(_path("proposals"), id));
}

// ---- Contracts ----
QCoro::Task<CrmPage> CrmRepository::contracts(qint64 page, QString q, QString status)
{
    // Built in steps because the status is conditional; page() and text() change this object, so
    // their result need not be stored.
    Query query;
    query.page(page).text("q", q);
    // Only the exact text "all" drops the filter. An empty status is still sent through always(),
    // where text() would leave it out, so a caller wanting every contract has to pass "all".
    if (status != u"all")
        query.always(u"status", status);
    co_return co_await _page(_path("contracts"), std::move(query));
}

QCoro::Task<json::object> CrmRepository::contract(qint64 id)
{
    co_return co_await _getObject(_record(_path("contracts"), id));
}

QCoro::Task<json::object> CrmRepository::contractLookups()
{
    co_return co_await _getObject(_path("contracts/lookups"));
}

QCoro::Task<json::object> CrmRepository::createContract(json::object body)
{
    co_return co_await _post(_path("contracts"), std::move(body));
}

QCoro::Task<json::object> CrmRepository::updateContract(qint64 id, json::object body)
{
    co_return co_await _patch(_record(_path("contracts"), id), std::move(body));
}

QCoro::Task<json::value> CrmRepository::deleteContract(qint64 id)
{
    co_return co_await _delete(_record(_path("contracts"), id));
}

QCoro::Task<json::value> CrmRepository::sendContract(qint64 id)
{
    // The path for contract 8 ends in "contracts/8/send"; the answer's data is returned without a
    // shape check.
    co_return co_await _postRaw(_record(_path("contracts"), id, "send"));
}

// ---- Payments and expenses ----
QCoro::Task<CrmPage> CrmRepository::payments(qint64 page, QString q, QString paymentMode,
                                             QString dateFrom, QString dateTo)
{
    // Each filter is independent: with only dateFrom set, date_from goes out and date_to is left
    // out, which leaves that end of the range open. The dates are passed on as text without
    // parsing, so the caller must already supply the format the server expects.
    co_return co_await _page(_path("payments"), Query()
                                                    .page(page)
                                                    .text("q", q)
                                                    .text("payment_mode", paymentMode)
                                                    .text("date_from", dateFrom)
                                                    .text("date_to", dateTo));
}

QCoro::Task<json::object> CrmRepository::payment(qint64 id)
{
    co_return co_await _getObject(_record(_path("payments"), id));
}

QCoro::Task<CrmPage> CrmRepository::expenses(qint64 page, QString q, QString category,
                                             QString dateFrom, QString dateTo)
{
    // Same query as for payments, with "category" in place of "payment_mode"; the filters keep
    // this order in the request.
    co_return co_await _page(_path("expenses"), Query()
                                                    .page(page)
                                                    .text("q", q)
                                                    .text("category", category)
                                                    .text("date_from", dateFrom)
                                                    .text("date_to", dateTo));
}

QCoro::Task<json::object> CrmRepository::expense(qint64 id)
{
    co_return co_await _getObject(_record(_path("expenses"), id));
}

QCoro::Task<json::object> CrmRepository::expenseLookups()
{
    // Read without an id, so the choices can be loaded before an expense exists.
    co_return co_await _getObject(_path("expenses/lookups"));
}

QCoro::Task<json::object> CrmRepository::createExpense(json::object body)
{
    co_return co_await _post(_path("expenses"), std::move(body));
}

QCoro::Task<json::object> CrmRepository::updateExpense(qint64 id, json::object body)
{
    // The body is sent as given; nothing here compares it with the stored expense or adds missing
    // fields.
    co_return co_await _patch(_record(_path("expenses"), id), std::move(body));
}

QCoro::Task<json::value> CrmRepository::deleteExpense(qint64 id)
{
    // The path is the same as for reading and updating the expense; only the HTTP method tells the
    // three apart.
    co_return co_await _delete(_record(_path("expenses"), id));
}
