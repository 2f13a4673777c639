/*
 * Builds the table rows for the CRM pages, from the lists and settings to the record pages of
 * invoices, estimates, leads and others. An opener scripts the GET answers, or for some records
 * falls back on the demo's fixtures, and then shows a list page through Program::showPage or
 * starts a record page over the main window p.first. The ids in those answers come back in the
 * write paths of the rows, so an id has to change in both places. Rows that delete from a record
 * page name the same opener twice, because the page is gone after the write and has to be opened
 * again.
 */
#pragma once

// The one-click writes of the CRM pages in the one-write table.

#include "write_rows.h"

#include "support/fixture_store.h"
#include "support/type_keys.h"

#include "modules/crm/activities/activities_page.h"
#include "modules/crm/companies/companies_page.h"
#include "modules/crm/companies/company_detail_page.h"
#include "modules/crm/contacts/contact_detail_page.h"
#include "modules/crm/contacts/contacts_page.h"
#include "modules/crm/exports/exports_page.h"
#include "modules/crm/goals/goals_page.h"
#include "modules/crm/leads/lead_detail_page.h"
#include "modules/crm/pipeline/leadlist/pipeline_leads_page.h"
#include "modules/crm/pipeline/nurture/pipeline_nurture_page.h"
#include "modules/crm/pipeline/pipelines_page.h"
#include "modules/crm/pipeline/rules/pipeline_assignment_page.h"
#include "modules/crm/pipeline/sources/pipeline_sources_page.h"
#include "modules/crm/projects/project_detail_page.h"
#include "modules/crm/projects/projects_page.h"
#include "modules/crm/sales/contracts/contract_detail_page.h"
#include "modules/crm/sales/contracts/contracts_page.h"
#include "modules/crm/sales/credit_notes/credit_note_detail_page.h"
#include "modules/crm/sales/credit_notes/credit_notes_page.h"
#include "modules/crm/sales/estimate_detail_page.h"
#include "modules/crm/sales/estimates_page.h"
#include "modules/crm/sales/expenses/expenses_page.h"
#include "modules/crm/sales/invoice_detail_page.h"
#include "modules/crm/sales/invoices_page.h"
#include "modules/crm/sales/proposals/proposal_detail_page.h"
#include "modules/crm/sales/proposals/proposals_page.h"
#include "modules/crm/settings/crm_settings_page.h"
#include "modules/crm/surveys/surveys_page.h"
#include "modules/crm/tasks/tasks_page.h"

#include <QPlainTextEdit>

namespace programtest {

using namespace Qt::StringLiterals;

// The full answer for invoice 9, shared by the invoice openers. It has no payments, so the balance
// due equals the total of 324000. The row for the e-invoice also uses it as the answer to the
// write: that row expects no reload, so the write itself brings the invoice back.
inline json::object invoiceAnswer()
{
    // Each call builds a new object, which is what lets openPaidInvoice change its own copy
    // without touching the other rows.
    return {{"invoice", json::object{{"id", 9},
                                     {"number", "INV-2026-0009"},
                                     {"status", 1},
                                     {"client_name", "Lê Văn Hùng"},
                                     {"date", "2026-11-20"},
                                     {"due_date", "2026-12-05"},
                                     {"total", 324000}}},
            {"items", json::array{}},
            {"payments", json::array{}},
            {"credit_applications", json::array{}},
            {"available_credits", json::array{}},
            {"einvoice", json::object{}},
            {"balance_due", 324000},
            {"public_url", "https://songhan.paloraquenta.vn/invoice/9/abc"}};
}

// The answer for estimate 4, not yet sent, used by the rows that send it, convert it and delete
// it.
inline json::object estimateAnswer()
{
    return {{"estimate", json::object{{"id", 4},
                                      {"number", "EST-0004"},
                                      {"status", 1},
                                      {"sent", 0},
                                      {"client_name", "Lê Văn Hùng"},
                                      {"total", 15}}},
            {"items", json::array{}},
            {"public_url", "https://songhan.paloraquenta.vn/estimate/4/x"}};
}

// Opens invoice 9 for someone who may manage invoices, the right behind the send and e-invoice
// rows. The other openers of this invoice differ from it mainly in the right they grant.
inline void openInvoice(Program &p)
{
    loads(p, u"/api/v1/crm/invoices/9"_s, invoiceAnswer());
    // A record page has an opening function of its own and does not go through showPage. Its
    // outcome is not handed back to the caller, so a row that needs a widget of the record at once
    // has to wait for it, as the note row does.
    runDetached(ended(openInvoiceDetail(p.first, p.repos.crm,
                                        Program::everyRight({u"crm.invoices.manage"_s}), 9)));
}

// The invoice with one payment, for staff who take payments.
inline void openPaidInvoice(Program &p)
{
    // Starts from the common invoice and replaces the empty payments with one entry. The total and
    // the balance due stay at the 324000 of the common answer.
    json::object invoice = invoiceAnswer();
    // Payment 55 is what the row deletes: its path is invoices/payments/55, with the id of the
    // payment and not the 9 of the invoice.
    invoice["payments"] = json::array{
        json::object{{"id", 55}, {"date", "2026-11-22"}, {"amount", 100000}, {"note", "Đợt 1"}}};
    loads(p, u"/api/v1/crm/invoices/9"_s, invoice);
    // Someone who takes payments also needs the ways to pay, which come from the lookups path. The
    // other openers of the invoice do not script it.
    p.server.on(
        "GET", u"/api/v1/crm/invoices/lookups"_s,
        Reply::ok(json::object{
            {"payment_modes", json::array{json::object{{"id", "cash"}, {"name", "Tiền mặt"}}}}}));
    runDetached(ended(
        openInvoiceDetail(p.first, p.repos.crm, Program::everyRight({u"crm.invoices.pay"_s}), 9)));
}

// The invoice for someone who may edit, used by the cancel row. Cancelling goes with
// crm.invoices.edit here, while sending goes with crm.invoices.manage.
inline void openInvoiceToEdit(Program &p)
{
    loads(p, u"/api/v1/crm/invoices/9"_s, invoiceAnswer());
    runDetached(ended(
        openInvoiceDetail(p.first, p.repos.crm, Program::everyRight({u"crm.invoices.edit"_s}), 9)));
}

// One rule of pipeline 1, switched on.
inline void openAssignment(Program &p)
{
    // Rule and pipeline both have the id 1. The paths assignment/1 and assignment/distribute/1 end
    // in the same number, so take care which of the two is meant before giving either another id.
    loads(
        p, u"/api/v1/crm/pipeline/assignment"_s,
        json::object{{"rules", json::array{json::object{{"id", 1},
                                                        {"name", "Chia đều"},
                                                        {"pipeline_id", 1},
                                                        {"strategy", "sequential"},
                                                        {"is_active", 1}}}},
                     {"stats", json::array{}},
                     {"pipelines", json::array{json::object{{"id", 1}, {"name", "Khách đoàn"}}}}});
    // One opener serves four rows, so it grants the three rights together: manage for switching
    // and deleting the rule, distribute and rotate for the two buttons of those names.
    p.showPage(new PipelineAssignmentPage(
        Program::everyRight({u"pipeline.assignment.manage"_s, u"pipeline.assignment.distribute"_s,
                             u"pipeline.assignment.rotate"_s}),
        u"admin/crm/pipeline-assignment"_s, p.repos.crm));
}

// Shows one campaign that is active and editable, without steps. The two rows act on the same
// path, nurture/1, and differ in the method: PATCH switches the campaign off, DELETE removes it
// after a question.
inline void openNurture(Program &p)
{
    loads(p, u"/api/v1/crm/pipeline/nurture"_s,
          json::object{{"campaigns", json::array{json::object{{"id", 1},
                                                              {"name", "Chăm sóc sau báo giá"},
                                                              {"is_active", 1},
                                                              {"editable", true},
                                                              {"steps", json::array{}}}}}});
    // The stages are a second load of the page, answered with an empty list, since neither row
    // opens a step.
    p.server.on("GET", u"/api/v1/crm/pipeline/nurture/stages"_s,
                Reply::ok(json::object{{"stages", json::array{}}}));
    p.showPage(new PipelineNurturePage(Program::everyRight({u"pipeline.nurture.manage"_s}),
                                       u"admin/crm/pipeline-nurture"_s, p.repos.crm));
}

// Shows one source, active and editable. As with the campaigns, PATCH and DELETE share one path,
// sources/1. The delete button is also called deleteSourceButton on the CRM settings page, where
// it leads to settings/sources/3.
inline void openLeadSources(Program &p)
{
    loads(p, u"/api/v1/crm/pipeline/sources"_s,
          json::object{{"sources", json::array{json::object{{"id", 1},
                                                            {"name", "Fanpage"},
                                                            {"type", "facebook"},
                                                            {"is_active", 1},
                                                            {"editable", true}}}}});
    p.showPage(new PipelineSourcesPage(Program::everyRight({u"pipeline.sources.manage"_s}),
                                       u"admin/crm/pipeline-sources"_s, p.repos.crm));
}

// Opens estimate 4 with the right to manage estimates, for both sending and converting. Converting
// is asked about first, sending is not.
inline void openEstimate(Program &p)
{
    loads(p, u"/api/v1/crm/estimates/4"_s, estimateAnswer());
    runDetached(ended(openEstimateDetail(p.first, p.repos.crm,
                                         Program::everyRight({u"crm.estimates.manage"_s}), 4)));
}

// A file save that writes nothing and says where it would have gone.
inline QCoro::Task<QString> savedNowhere(QString name, QString)
{
    // The co_return makes this a coroutine, so it yields the Task its return type promises without
    // a file dialog or a disk. The name is taken by value and thus lives in the coroutine's frame,
    // however long the caller's string lasts. For "lien-he.csv" the result is "/tmp/lien-he.csv".
    co_return u"/tmp/"_s + name;
}

// A CRM list page holding `item` alone.
inline json::object crmListOf(json::object item)
{
    // The frame of a CRM list answer: the items, their total and the paging. The total is fixed at
    // 1 to match the single item, so the helper does not suit a list of more rows. The item is
    // moved in, as it was taken by value.
    return {{"items", json::array{std::move(item)}}, {"total", 1}, {"page", 1}, {"per_page", 20}};
}

// A sales list of one row, its lookups (at `path`/lookups unless named) answered empty.
inline void openSalesList(Program &p, const QString &path, json::object row,
                          const QString &lookups = {})
{
    // With no lookups path given, "/lookups" is added to the list's own: /api/v1/crm/estimates
    // gives /api/v1/crm/estimates/lookups. The pipeline leads name theirs,
    // /api/v1/crm/pipeline/lookups, because it does not lie under their list at pipeline/leads.
    p.server.on("GET", lookups.isEmpty() ? path + u"/lookups"_s : lookups,
                Reply::ok(json::object{}));
    // Only the answers are scripted here; no page is shown. The caller has to show its page
    // afterwards, once both replies are in place.
    loads(p, path, crmListOf(std::move(row)));
}

// One editable pipeline with one stage, for staff who manage them.
inline void openPipelines(Program &p)
{
    // Pipeline 1 and stage 11 have different ids, so the paths tell them apart: pipelines/1 for
    // the pipeline and pipelines/stages/11 for the stage.
    loads(p, u"/api/v1/crm/pipeline/pipelines"_s,
          json::object{{"pipelines",
                        json::array{json::object{
                            {"id", 1},
                            {"name", "Khách đoàn"},
                            {"editable", true},
                            {"stages", json::array{json::object{{"id", 11}, {"name", "Mới"}}}}}}}});
    // The same right is used twice: it is granted to the person, and it is given to the page as
    // its last argument. Held in one constant, the two cannot drift apart.
    const QString manage = u"pipeline.pipelines.manage"_s;
    p.showPage(
        new PipelinesPage(Program::everyRight({manage}), u"admin/crm/x"_s, p.repos.crm, manage));
}

// An open lead in a pipeline of two stages, standing in the first.
inline void openLead(Program &p, QStringList rights = {u"pipeline.leads.edit"_s})
{
    // The lead stands in stage 11 of the two, so stage 12 is the one it can move to. The move row
    // presses stageChip-12, whose name ends in that id; with another id here the chip would not be
    // found.
    const json::array stages{json::object{{"id", 11}, {"name", "Mới"}},
                             json::object{{"id", 12}, {"name", "Đã liên hệ"}}};
    // The status is "open", which the rows for winning, moving and converting start from. The
    // reopen row scripts its own answer with "lost" for the same lead.
    loads(
        p, u"/api/v1/crm/pipeline/leads/5"_s,
        json::object{
            {"lead",
             json::object{{"id", 5}, {"name", "Tiệc cưới"}, {"status", "open"}, {"stage_id", 11}}},
            {"stages", stages}});
    // The rights are taken by value and moved on, so a caller can pass a list in braces. With none
    // given, the person may edit leads.
    runDetached(
        ended(openLeadDetail(p.first, p.repos.crm, Program::everyRight(std::move(rights)), 5)));
}

// One answer for the three rows of the CRM settings. Status 5 and source 3 are marked as own, and
// their ids come back in settings/statuses/5 and settings/sources/3.
inline json::object crmSettingsAnswer()
{
    return {
        {"settings", json::object{{"invoice_prefix", "HD-"}, {"default_currency_id", 0}}},
        {"statuses", json::array{json::object{
                         {"id", 5}, {"name", "Tiềm năng"}, {"color", "#22C55E"}, {"own", true}}}},
        {"sources", json::array{json::object{{"id", 3}, {"name", "Website"}, {"own", true}}}},
        {"currencies", json::array{}}};
}

// The invoice defaults are saved with PUT to the very path that was loaded, while the two deletes
// go to paths below it. All three are held by the one right crm.settings.manage.
inline void openCrmSettings(Program &p)
{
    loads(p, u"/api/v1/crm/settings"_s, crmSettingsAnswer());
    p.showPage(new CrmSettingsPage(Program::everyRight({u"crm.settings.manage"_s}),
                                   u"admin/crm/settings"_s, p.repos.crm));
}

// Serves a row both as its opener and as its reachAgain: the first call opens the invoice, the
// second opens it again after the delete has closed it. It therefore has to be callable twice on
// the same Program, and it scripts the same answer each time.
inline void openInvoiceToDelete(Program &p)
{
    loads(p, u"/api/v1/crm/invoices/9"_s, invoiceAnswer());
    runDetached(ended(openInvoiceDetail(p.first, p.repos.crm,
                                        Program::everyRight({u"crm.invoices.delete"_s}), 9)));
}

// The estimate counterpart of openInvoiceToDelete, likewise run before the press and again once
// the page has closed.
inline void openEstimateToDelete(Program &p)
{
    loads(p, u"/api/v1/crm/estimates/4"_s, estimateAnswer());
    runDetached(ended(openEstimateDetail(p.first, p.repos.crm,
                                         Program::everyRight({u"crm.estimates.delete"_s}), 4)));
}

// Wraps openLead to pass the delete right. The wrapper is also needed for its form: a default
// argument is not part of a function's type, so openLead, with its two parameters, cannot be
// stored directly as a function taking just a Program. The rows for edits use a lambda for the
// same reason.
inline void openLeadToDelete(Program &p)
{
    openLead(p, {u"pipeline.leads.delete"_s});
}

// A record page over the demo's answers, opened by `open` for someone who may delete the record.
using CrmRecordOpener = QCoro::Task<bool> (*)(QWidget *, CrmRepository &, ModuleContext, qint64);
// The opening function is a template argument, so a wrapper names the record page at compile time,
// and a function of any other signature than CrmRecordOpener does not compile.
template<CrmRecordOpener open>
void openDemoRecord(Program &p, const QString &right, qint64 id)
{
    // Static, because the fallback below uses the store long after this function has returned; a
    // local one would be gone by then. The lambda needs no capture for it. As this is a template,
    // each opener it is instantiated with has a store of its own, built on the first call and kept
    // until the program ends.
    static const FixtureStore store(FixtureStore::demoFixturesDir());
    // No path is scripted by hand here: the record page's requests are answered from the demo's
    // fixtures. The ids passed in are therefore ids of demo records, and changing the fixtures can
    // break these rows.
    p.server.setFallback([](const RecordedRequest &r) { return store.answer(r); });
    p.server.expectUnscripted();
    // The right is put in a list of one, so the person may delete the record and is granted
    // nothing more by this call.
    runDetached(ended(open(p.first, p.repos.crm, Program::everyRight({right}), id)));
}

// Gives the template call the plain form a row needs, a function of one Program, so that it can
// stand both as the opener and as reachAgain. The 1 passed here is the 1 in the row's path,
// /api/v1/crm/companies/1.
inline void openCompanyToDelete(Program &p)
{
    openDemoRecord<openCompanyDetail>(p, u"crm.companies.delete"_s, 1);
}
// The contact is number 101, unlike the other demo records below and above, which use 1; the row's
// path is contacts/101.
inline void openContactToDelete(Program &p)
{
    openDemoRecord<openContactDetail>(p, u"crm.contacts.delete"_s, 101);
}
inline void openProjectToDelete(Program &p)
{
    openDemoRecord<openProjectDetail>(p, u"crm.projects.delete"_s, 1);
}
inline void openProposalToDelete(Program &p)
{
    openDemoRecord<openProposalDetail>(p, u"crm.proposals.delete"_s, 1);
}
inline void openContractToDelete(Program &p)
{
    openDemoRecord<openContractDetail>(p, u"crm.contracts.delete"_s, 1);
}
// The right is spelled with an underscore, crm.credit_notes.delete, while the path has a hyphen,
// /api/v1/crm/credit-notes/1.
inline void openCreditNoteToDelete(Program &p)
{
    openDemoRecord<openCreditNoteDetail>(p, u"crm.credit_notes.delete"_s, 1);
}

// Returns the CRM rows by value, filled by position like those of the other areas. Several
// controls share a name: deleteRowButton appears in seven lists, and sendButton on the invoice,
// the estimate and the contract. The opener decides which page is on screen, and the path tells
// the writes apart.
inline std::vector<WriteRow> crmWriteRows()
{
    // The e-invoice row shows the use of the eighth field: it is asked about first, expects no
    // reload and gets a whole invoice as the answer. The rows before and after it that stop at the
    // path take the defaults, with no question and a reload.
    return {
        {"invoice: send", openInvoice, u"sendButton"_s, "POST", u"/api/v1/crm/invoices/9/send"_s},
        {"invoice: issue the e-invoice", openInvoice, u"einvoiceButton"_s, "POST",
         u"/api/v1/crm/invoices/9/issue-einvoice"_s, true, false, invoiceAnswer()},
        {"estimate: send", openEstimate, u"sendButton"_s, "POST",
         u"/api/v1/crm/estimates/4/send"_s},
        {"estimate: convert to an invoice", openEstimate, u"convertButton"_s, "POST",
         u"/api/v1/crm/estimates/4/convert"_s, true},
        {"pipelines: duplicate", openPipelines, u"duplicatePipeline"_s, "POST",
         u"/api/v1/crm/pipeline/pipelines/1/duplicate"_s},
        {"pipelines: delete a pipeline", openPipelines, u"deletePipeline"_s, "DELETE",
         u"/api/v1/crm/pipeline/pipelines/1"_s, true},
        {"pipelines: delete a stage", openPipelines, u"deleteStage"_s, "DELETE",
         u"/api/v1/crm/pipeline/pipelines/stages/11"_s, true},
        {"CRM exports: export a CSV",
         [](Program &p) {
             // The form needs something to export and a period, so the lookups offer one of each:
             // contacts, and "all_time".
             p.server.on("GET", u"/api/v1/crm/exports/lookups"_s,
                         Reply::ok(json::object{
                             {"entities",
                              json::array{json::object{{"id", "contacts"}, {"name", "Liên hệ"}}}},
                             {"periods", json::array{"all_time"}}}));
             p.server.on("GET", u"/api/v1/crm/exports/dashboard"_s,
                         Reply::ok(json::object{{"stats", json::object{}}}));
             // The log of exports shares its path with the write: a GET reads the list and a POST
             // runs the export. The reload after the write can therefore go to the same address as
             // the write itself, and the method keeps them apart.
             loads(p, u"/api/v1/crm/exports"_s, crmListOf(json::object{{"id", 1}}));
             // savedNowhere is handed in as the way to save a file, so the export ends without a
             // dialog. The row's answer holds a short CSV and the file name for it; the three
             // rights cover the dashboard, running an export and reading the log.
             p.showPage(
                 new ExportsPage(Program::everyRight({u"exports.dashboard.view"_s,
                                                      u"exports.create"_s, u"exports.logs.view"_s}),
                                 u"admin/crm/export/create"_s, p.repos.crm, savedNowhere));
         },
         u"exportRun"_s, "POST", u"/api/v1/crm/exports"_s, false, true,
         json::object{{"csv", "id,name\n1,An"}, {"filename", "lien-he.csv"}}},
        {"companies: delete",
         [](Program &p) {
             // A list without lookups, so one load is enough. Company 4 is deleted from its row in
             // the list; the company record row at the end of the table deletes number 1 from its
             // own page.
             loads(p, u"/api/v1/crm/companies"_s,
                   crmListOf(json::object{{"id", 4}, {"name", "Sao Việt"}}));
             p.showPage(new CompaniesPage(Program::everyRight({u"crm.companies.delete"_s}),
                                          u"admin/crm/companies"_s, p.repos.crm));
         },
         u"deleteCompanyButton"_s, "DELETE", u"/api/v1/crm/companies/4"_s, true},
        {"contacts: delete",
         [](Program &p) {
             // A contact has a first and a last name in place of a single one. Id 6 gives the path
             // contacts/6.
             loads(p, u"/api/v1/crm/contacts"_s,
                   crmListOf(json::object{{"id", 6}, {"firstname", "Lê"}, {"lastname", "Hùng"}}));
             p.showPage(new ContactsPage(Program::everyRight({u"crm.contacts.delete"_s}),
                                         u"admin/crm/contacts"_s, p.repos.crm));
         },
         u"deleteContactButton"_s, "DELETE", u"/api/v1/crm/contacts/6"_s, true},
        {"invoices: delete",
         [](Program &p) {
             // Written out here, though it comes to the same as openSalesList with the invoices
             // path: empty lookups, then a list of one row.
             p.server.on("GET", u"/api/v1/crm/invoices/lookups"_s, Reply::ok(json::object{}));
             loads(p, u"/api/v1/crm/invoices"_s,
                   crmListOf(json::object{{"id", 9}, {"number", "INV-9"}, {"status", 1}}));
             p.showPage(new InvoicesPage(Program::everyRight({u"crm.invoices.delete"_s}),
                                         u"admin/crm/invoices"_s, p.repos.crm));
         },
         u"deleteRowButton"_s, "DELETE", u"/api/v1/crm/invoices/9"_s, true},
        {"estimates: delete",
         [](Program &p) {
             // The sales lists from here on go through openSalesList, and each uses id 9. What
             // differs is the path, the number shown and the right to delete, so a copied row
             // needs all three adapted, together with the path of the DELETE.
             openSalesList(p, u"/api/v1/crm/estimates"_s,
                           json::object{{"id", 9}, {"number", "EST-9"}, {"status", 1}});
             p.showPage(new EstimatesPage(Program::everyRight({u"crm.estimates.delete"_s}),
                                          u"admin/crm/estimates"_s, p.repos.crm));
         },
         u"deleteRowButton"_s, "DELETE", u"/api/v1/crm/estimates/9"_s, true},
        {"proposals: delete",
         [](Program &p) {
             openSalesList(p, u"/api/v1/crm/proposals"_s,
                           json::object{{"id", 9}, {"number", "PRO-9"}, {"status", 1}});
             p.showPage(new ProposalsPage(Program::everyRight({u"crm.proposals.delete"_s}),
                                          u"admin/crm/proposals"_s, p.repos.crm));
         },
         u"deleteRowButton"_s, "DELETE", u"/api/v1/crm/proposals/9"_s, true},
        {"contracts: delete",
         [](Program &p) {
             openSalesList(p, u"/api/v1/crm/contracts"_s,
                           json::object{{"id", 9}, {"number", "HD-9"}, {"status", 1}});
             p.showPage(new ContractsPage(Program::everyRight({u"crm.contracts.delete"_s}),
                                          u"admin/crm/contracts"_s, p.repos.crm));
         },
         u"deleteRowButton"_s, "DELETE", u"/api/v1/crm/contracts/9"_s, true},
        {"credit notes: delete",
         [](Program &p) {
             // The list path and the page's own path both have a hyphen, credit-notes; the right
             // has an underscore.
             openSalesList(p, u"/api/v1/crm/credit-notes"_s,
                           json::object{{"id", 9}, {"number", "CN-9"}, {"status", 1}});
             p.showPage(new CreditNotesPage(Program::everyRight({u"crm.credit_notes.delete"_s}),
                                            u"admin/crm/credit-notes"_s, p.repos.crm));
         },
         u"deleteRowButton"_s, "DELETE", u"/api/v1/crm/credit-notes/9"_s, true},
        {"expenses: delete",
         [](Program &p) {
             openSalesList(p, u"/api/v1/crm/expenses"_s,
                           json::object{{"id", 9}, {"number", "EXP-9"}, {"status", 1}});
             p.showPage(new ExpensesPage(Program::everyRight({u"crm.expenses.delete"_s}),
                                         u"admin/crm/expenses"_s, p.repos.crm));
         },
         u"deleteRowButton"_s, "DELETE", u"/api/v1/crm/expenses/9"_s, true},
        {"pipeline leads: delete",
         [](Program &p) {
             // The fourth argument is needed here: without it the helper would script
             // pipeline/leads/lookups, and the page's request to pipeline/lookups would find no
             // answer. This row is shown by its name, not by a number as in the sales lists.
             openSalesList(p, u"/api/v1/crm/pipeline/leads"_s,
                           json::object{{"id", 9}, {"name", "Lê Lan"}, {"status", 1}},
                           u"/api/v1/crm/pipeline/lookups"_s);
             p.showPage(new PipelineLeadsPage(Program::everyRight({u"pipeline.leads.delete"_s}),
                                              u"admin/crm/pipeline-leads"_s, p.repos.crm));
         },
         u"deleteRowButton"_s, "DELETE", u"/api/v1/crm/pipeline/leads/9"_s, true},
        {"projects: delete",
         [](Program &p) {
             // Project 2 in the list, against project 1 of the demo in the record row; the two
             // rows do not share any data.
             loads(p, u"/api/v1/crm/projects"_s,
                   crmListOf(json::object{{"id", 2}, {"name", "Website đặt phòng"}}));
             p.showPage(new ProjectsPage(Program::everyRight({u"crm.projects.delete"_s}),
                                         u"admin/crm/projects"_s, p.repos.crm));
         },
         u"deleteProjectButton"_s, "DELETE", u"/api/v1/crm/projects/2"_s, true},
        {"goals: delete",
         [](Program &p) {
             // Goals and surveys have lookups beside their lists, scripted by hand at the usual
             // place under the list path. Both show a title where other lists show a name.
             p.server.on("GET", u"/api/v1/crm/goals/lookups"_s, Reply::ok(json::object{}));
             loads(p, u"/api/v1/crm/goals"_s,
                   crmListOf(json::object{{"id", 3}, {"title", "Đón 5.000 lượt khách"}}));
             p.showPage(new GoalsPage(Program::everyRight({u"goals.delete"_s}),
                                      u"admin/crm/goals"_s, p.repos.crm));
         },
         u"deleteGoalButton"_s, "DELETE", u"/api/v1/crm/goals/3"_s, true},
        {"surveys: delete",
         [](Program &p) {
             p.server.on("GET", u"/api/v1/crm/surveys/lookups"_s, Reply::ok(json::object{}));
             loads(p, u"/api/v1/crm/surveys"_s,
                   crmListOf(json::object{{"id", 6}, {"title", "Góp ý dịch vụ spa"}}));
             p.showPage(new SurveysPage(Program::everyRight({u"surveys.delete"_s}),
                                        u"admin/crm/surveys"_s, p.repos.crm));
         },
         u"deleteSurveyButton"_s, "DELETE", u"/api/v1/crm/surveys/6"_s, true},
        {"CRM activities: mark done",
         [](Program &p) {
             // The activity starts with completed at 0, so marking it done is a change. The answer
             // has the same frame as crmListOf would give it, with activity 8 as the single item.
             loads(p, u"/api/v1/crm/activities"_s,
                   json::object{{"items", json::array{json::object{{"id", 8},
                                                                   {"type", "call"},
                                                                   {"subject", "Gọi lại khách"},
                                                                   {"completed", 0}}}},
                                {"total", 1},
                                {"page", 1},
                                {"per_page", 20}});
             p.showPage(new ActivitiesPage(Program::everyRight({u"crm.activities.manage"_s}),
                                           u"admin/crm/activities"_s, p.repos.crm));
         },
         u"toggleActivityButton"_s, "POST", u"/api/v1/crm/activities/8/complete"_s},
        {"lead: reopen",
         [](Program &p) {
             // A lost lead without stages, as the row presses only the reopen button. openLead
             // cannot be used for it, since that helper fixes the status to "open".
             loads(p, u"/api/v1/crm/pipeline/leads/5"_s,
                   json::object{
                       {"lead", json::object{{"id", 5}, {"name", "Tiệc cưới"}, {"status", "lost"}}},
                       {"stages", json::array{}}});
             runDetached(ended(openLeadDetail(p.first, p.repos.crm,
                                              Program::everyRight({u"pipeline.leads.edit"_s}), 5)));
         },
         u"reopenButton"_s, "POST", u"/api/v1/crm/pipeline/leads/5/reopen"_s},
        {"lead: mark won", [](Program &p) { openLead(p); }, u"wonButton"_s, "POST",
         u"/api/v1/crm/pipeline/leads/5/won"_s, true},
        {"lead: move to a stage", [](Program &p) { openLead(p); }, u"stageChip-12"_s, "POST",
         u"/api/v1/crm/pipeline/leads/5/stage"_s},
        {"lead: convert to CRM",
         [](Program &p) {
             // Converting creates a company and a contact, so the rights to create both are
             // granted beside the right to edit the lead.
             openLead(p, {u"pipeline.leads.edit"_s, u"crm.companies.create"_s,
                          u"crm.contacts.create"_s});
         },
         u"convertButton"_s, "POST", u"/api/v1/crm/pipeline/leads/5/convert"_s, true},
        {"lead: add a note",
         [](Program &p) {
             // The note has to be typed before the button is pressed, so the opener goes further
             // than showing the record: it waits for the field and fills it.
             openLead(p);
             QPlainTextEdit *note = nullptr;
             // openLead starts the record page without handing back its outcome, so the field may
             // not exist yet; the lookup is repeated until it does. If it never appears, the macro
             // by default leaves the lambda here and nothing is typed into a null pointer.
             QTRY_VERIFY((note = p.shown<QPlainTextEdit>(u"noteField"_s)));
             // The focus comes first, so that the keys typed next go to the field as a person's
             // would.
             note->setFocus();
             typeKeys(note, u"Khách hẹn gọi lại thứ Hai"_s);
         },
         u"addNoteButton"_s, "POST", u"/api/v1/crm/pipeline/leads/5/notes"_s},
        {"CRM settings: save the invoice defaults", openCrmSettings, u"crmSettingsSave"_s, "PUT",
         u"/api/v1/crm/settings"_s},
        {"CRM settings: delete a lead status", openCrmSettings, u"deleteStatusButton"_s, "DELETE",
         u"/api/v1/crm/settings/statuses/5"_s, true},
        {"CRM settings: delete a lead source", openCrmSettings, u"deleteSourceButton"_s, "DELETE",
         u"/api/v1/crm/settings/sources/3"_s, true},
        {"invoice: cancel", openInvoiceToEdit, u"cancelInvoiceButton"_s, "POST",
         u"/api/v1/crm/invoices/9/cancel"_s, true},
        {"invoice: delete a payment", openPaidInvoice, u"deletePaymentButton"_s, "DELETE",
         u"/api/v1/crm/invoices/payments/55"_s, true},
        {"contract: send",
         [](Program &p) {
             // The contract comes under "contract", with no items or lookups beside it. Contract 7
             // is scripted by hand here, while the delete row takes contract 1 from the demo.
             loads(p, u"/api/v1/crm/contracts/7"_s,
                   json::object{{"contract", json::object{{"id", 7},
                                                          {"subject", "Tiệc cuối năm"},
                                                          {"client_name", "Lê Văn Hùng"}}}});
             runDetached(ended(openContractDetail(
                 p.first, p.repos.crm, Program::everyRight({u"crm.contracts.edit"_s}), 7)));
         },
         u"sendButton"_s, "POST", u"/api/v1/crm/contracts/7/send"_s},
        {"CRM tasks: mark done",
         [](Program &p) {
             // The lookups are answered in their full form, with empty projects and staff, and not
             // as a bare object as for the other lists.
             p.server.on(
                 "GET", u"/api/v1/crm/tasks/lookups"_s,
                 Reply::ok(json::object{{"projects", json::array{}}, {"staff", json::array{}}}));
             // Task 1 is in status 2 at the start. The control of this row is called done-1, with
             // the task's id in its name, so another id here needs the control and the path
             // changed as well.
             loads(
                 p, u"/api/v1/crm/tasks"_s,
                 json::object{{"items", json::array{json::object{
                                            {"id", 1}, {"name", "Gọi lại khách"}, {"status", 2}}}},
                              {"total", 1},
                              {"page", 1},
                              {"per_page", 20}});
             p.showPage(new TasksPage(Program::everyRight({u"crm.tasks.edit"_s}),
                                      u"admin/crm/tasks"_s, p.repos.crm));
         },
         u"done-1"_s, "POST", u"/api/v1/crm/tasks/1/status"_s},
        {"CRM tasks: delete",
         [](Program &p) {
             p.server.on(
                 "GET", u"/api/v1/crm/tasks/lookups"_s,
                 Reply::ok(json::object{{"projects", json::array{}}, {"staff", json::array{}}}));
             // The same task as in the row before, this time through crmListOf. Its delete button
             // has a plain name without the id.
             loads(p, u"/api/v1/crm/tasks"_s,
                   crmListOf(json::object{{"id", 1}, {"name", "Gọi lại khách"}, {"status", 2}}));
             p.showPage(new TasksPage(Program::everyRight({u"crm.tasks.delete"_s}),
                                      u"admin/crm/tasks"_s, p.repos.crm));
         },
         u"deleteTask"_s, "DELETE", u"/api/v1/crm/tasks/1"_s, true},
        {"assignment: switch a rule off", openAssignment, u"ruleActive"_s, "PATCH",
         u"/api/v1/crm/pipeline/assignment/1"_s},
        {"assignment: distribute leads", openAssignment, u"distributeButton"_s, "POST",
         u"/api/v1/crm/pipeline/assignment/distribute/1"_s},
        {"assignment: rotate now", openAssignment, u"rotateButton"_s, "POST",
         u"/api/v1/crm/pipeline/assignment/rotate"_s, true},
        {"assignment: delete a rule", openAssignment, u"deleteRuleButton"_s, "DELETE",
         u"/api/v1/crm/pipeline/assignment/1"_s, true},
        {"nurture: switch a campaign off", openNurture, u"toggleCampaignButton"_s, "PATCH",
         u"/api/v1/crm/pipeline/nurture/1"_s},
        {"nurture: delete a campaign", openNurture, u"deleteCampaignButton"_s, "DELETE",
         u"/api/v1/crm/pipeline/nurture/1"_s, true},
        {"lead sources: switch a source off", openLeadSources, u"sourceActive"_s, "PATCH",
         u"/api/v1/crm/pipeline/sources/1"_s},
        {"lead sources: delete a source", openLeadSources, u"deleteSourceButton"_s, "DELETE",
         u"/api/v1/crm/pipeline/sources/1"_s, true},
        {"surveys: close a survey",
         [](Program &p) {
             // The survey list again, now for someone who may edit and not delete.
             p.server.on("GET", u"/api/v1/crm/surveys/lookups"_s, Reply::ok(json::object{}));
             // Here the survey carries the status "active", which the delete row leaves out,
             // because closing it has to start from an open one. The write goes to
             // surveys/6/status, a path that does not say which status is wanted.
             loads(p, u"/api/v1/crm/surveys"_s,
                   json::object{{"items", json::array{json::object{{"id", 6},
                                                                   {"title", "Góp ý dịch vụ spa"},
                                                                   {"status", "active"}}}},
                                {"total", 1},
                                {"page", 1},
                                {"per_page", 20}});
             p.showPage(new SurveysPage(Program::everyRight({u"surveys.edit"_s}),
                                        u"admin/crm/surveys"_s, p.repos.crm));
         },
         u"toggleSurveyButton"_s, "POST", u"/api/v1/crm/surveys/6/status"_s},
        // A record page's delete closes the page (its opener, none here, loads its list again):
        // the row opens it again.
        {"invoice: delete", openInvoiceToDelete, u"deleteButton"_s, "DELETE",
         u"/api/v1/crm/invoices/9"_s, true, false, json::object{}, openInvoiceToDelete},
        {"estimate: delete", openEstimateToDelete, u"deleteButton"_s, "DELETE",
         u"/api/v1/crm/estimates/4"_s, true, false, json::object{}, openEstimateToDelete},
        {"lead: delete", openLeadToDelete, u"deleteButton"_s, "DELETE",
         u"/api/v1/crm/pipeline/leads/5"_s, true, false, json::object{}, openLeadToDelete},
        {"company: delete", openCompanyToDelete, u"deleteButton"_s, "DELETE",
         u"/api/v1/crm/companies/1"_s, true, false, json::object{}, openCompanyToDelete},
        {"contact: delete", openContactToDelete, u"deleteButton"_s, "DELETE",
         u"/api/v1/crm/contacts/101"_s, true, false, json::object{}, openContactToDelete},
        {"project: delete", openProjectToDelete, u"deleteButton"_s, "DELETE",
         u"/api/v1/crm/projects/1"_s, true, false, json::object{}, openProjectToDelete},
        {"proposal: delete", openProposalToDelete, u"deleteButton"_s, "DELETE",
         u"/api/v1/crm/proposals/1"_s, true, false, json::object{}, openProposalToDelete},
        {"contract: delete", openContractToDelete, u"deleteButton"_s, "DELETE",
         u"/api/v1/crm/contracts/1"_s, true, false, json::object{}, openContractToDelete},
        {"credit note: delete", openCreditNoteToDelete, u"deleteButton"_s, "DELETE",
         u"/api/v1/crm/credit-notes/1"_s, true, false, json::object{}, openCreditNoteToDelete},
    };
}

} // namespace programtest
