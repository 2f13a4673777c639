// Arbitrary answers through the CRM's readers: the repository's pages, objects and lists, the
// sales lists with their lookups, the document forms' lines and totals, and the pipeline board.
#include "answer_bench.h"

#include "core/base/json_utils.h"
#include "modules/crm/crm_repository.h"
#include "modules/crm/pipeline/leadlist/pipeline_leads_page.h"
#include "modules/crm/pipeline/pipeline_board_page.h"
#include "modules/crm/sales/contracts/contracts_page.h"
#include "modules/crm/sales/credit_notes/credit_note_form.h"
#include "modules/crm/sales/credit_notes/credit_notes_page.h"
#include "modules/crm/sales/document_lines.h"
#include "modules/crm/sales/estimate_form.h"
#include "modules/crm/sales/estimates_page.h"
#include "modules/crm/sales/expenses/expenses_page.h"
#include "modules/crm/sales/invoice_form.h"
#include "modules/crm/sales/invoices_page.h"
#include "modules/crm/sales/payments_page.h"
#include "modules/crm/sales/proposals/proposals_page.h"

#include <QDialog>

using namespace Qt::StringLiterals;

namespace {

// Pairs each CRM route in kReaders with the page, form or repository call that consumes its
// answer. List routes open a whole page, which works through repo(), while invoice, estimate and
// credit note details go into documentForm(), which runs the lookups request first and then opens
// the form. The entry point checks CrmPage against the decoded answer, then hands the same bytes
// to runAnswerTarget(). The readers share one repository, created on first use and never deleted,
// so references to it stay valid.
CrmRepository &repo()
{
    static CrmRepository *r = new CrmRepository(bench().api());
    return *r;
}

// The returned reader ignores its answer argument, because the page is given the repository to
// work with. The lambda captures the key's pointer, not its text, so the text must outlive the
// table; the string literals in kReaders do.
template<typename Page>
FuzzReader::Read listPage(const char *key)
{
    return [key](const FuzzAnswer &) {
        bench().drive(new Page(bench().context(), QString::fromLatin1(key), repo()));
    };
}

// The lines block of an open document form: what a save would send, and its totals.
void readLines(QDialog *form)
{
    // Searched by type at any depth below the dialog; a form without a lines block fails the next
    // check instead of going unread.
    const auto *lines = form->findChild<DocumentLines *>();
    require(lines != nullptr);
    lines->items();
    json::object body;
    lines->addDiscountTo(body);
    lines->_totals();
}

using FormOpener = QCoro::Task<DocumentFormEnd> (*)(QWidget *, CrmRepository &, json::object,
                                                    std::optional<json::object>,
                                                    std::optional<json::object>);

// Turns a request with a result into a task without one. The request is kept in the coroutine's
// frame, but into points at the caller's variable, which must live until the run ends.
QCoro::Task<> readLookups(QCoro::Task<json::object> request, json::object *into)
{
    *into = co_await std::move(request);
}

// The form opened on a stored document whose detail is the answer; the lookups the demo's.
void documentForm(const FuzzAnswer &a, QCoro::Task<json::object> (CrmRepository::*lookupsRequest)(),
                  FormOpener open)
{
    if (!a.value.is_object())
        return;
    json::object lookups;
    // Run before the form opens: open() takes the lookups by value, so a later result would not
    // reach it.
    bench().run(readLookups((repo().*lookupsRequest)(), &lookups));
    // The row carries only an id; the document's other fields come from the answer.
    const json::object row{{"id", 1}};
    bench().runAndDismiss(open(bench().window(), repo(), lookups, row, a.value.get_object()),
                          readLines);
}

QCoro::Task<> readRows(QCoro::Task<QList<json::object>> request)
{
    co_await std::move(request);
}

// Filled before main() runs. Entries hold only routes and callables, and bench() and repo() are
// first called when a reader runs; keep such calls inside the lambdas.
const QList<FuzzReader> kReaders = {
    {"GET /api/v1/crm/invoices", listPage<InvoicesPage>("admin/crm/invoices")},
    {"GET /api/v1/crm/invoices/lookups", listPage<InvoicesPage>("admin/crm/invoices")},
    {"GET /api/v1/crm/estimates", listPage<EstimatesPage>("admin/crm/estimates")},
    {"GET /api/v1/crm/estimates/lookups", listPage<EstimatesPage>("admin/crm/estimates")},
    {"GET /api/v1/crm/credit-notes", listPage<CreditNotesPage>("admin/crm/credit-notes")},
    {"GET /api/v1/crm/credit-notes/lookups", listPage<CreditNotesPage>("admin/crm/credit-notes")},
    {"GET /api/v1/crm/proposals", listPage<ProposalsPage>("admin/crm/proposals")},
    {"GET /api/v1/crm/contracts", listPage<ContractsPage>("admin/crm/contracts")},
    {"GET /api/v1/crm/contracts/lookups", listPage<ContractsPage>("admin/crm/contracts")},
    {"GET /api/v1/crm/payments", listPage<PaymentsPage>("admin/crm/payments")},
    {"GET /api/v1/crm/expenses", listPage<ExpensesPage>("admin/crm/expenses")},
    {"GET /api/v1/crm/expenses/lookups", listPage<ExpensesPage>("admin/crm/expenses")},
    {"GET /api/v1/crm/pipeline/leads", listPage<PipelineLeadsPage>("admin/crm/pipeline/leads")},
    {"GET /api/v1/crm/pipeline/lookups", listPage<PipelineLeadsPage>("admin/crm/pipeline/leads")},
    {"GET /api/v1/crm/pipeline/board", listPage<PipelineBoardPage>("admin/crm/pipeline/board")},
    {"GET /api/v1/crm/invoices/_",
     [](const FuzzAnswer &a) { documentForm(a, &CrmRepository::invoiceLookups, showInvoiceForm); }},
    {"GET /api/v1/crm/estimates/_",
     [](const FuzzAnswer &a) {
         documentForm(a, &CrmRepository::estimateLookups, showEstimateForm);
     }},
    {"GET /api/v1/crm/credit-notes/_",
     [](const FuzzAnswer &a) {
         documentForm(a, &CrmRepository::creditNoteLookups, showCreditNoteForm);
     }},
    {"GET /api/v1/crm/lookups", [](const FuzzAnswer &) { bench().run(readRows(repo().staff())); }},
    {"GET /api/v1/crm/reports/clients",
     [](const FuzzAnswer &) { bench().run(readRows(repo().reportClients())); }},
};

} // namespace

PALORA_ANSWER_TARGET(kReaders)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (const auto answer = readFuzzAnswer(data, size)) {
        try {
            // Every paged answer the repository reads: its rows never more than the list holds.
            const CrmPage page = CrmPage::fromJson(answer->value);
            // The count must match exactly: three entries under "items" mean three rows or an
            // ApiException from fromJson(), and "items" that is not an array means zero rows.
            const json::value &items = member(answer->value, "items");
            require(page.items.size() ==
                    qsizetype(items.is_array() ? items.get_array().size() : 0));
        } catch (const ApiException &) {
        }
    }
    return runAnswerTarget(kReaders, data, size);
}
