/*
 * Builds the rows that drive the CRM's forms, question dialogs and pickers. A row reaches its
 * dialog either by calling the form's show function directly on p.window, or by opening a detail
 * or page and pressing a button there. Lookups go in as arguments or are scripted as GET answers
 * before anything opens. The fill function then enters just enough for a write, and the row's
 * method and path say which write that is. The sales documents share their lookups, client script
 * and fill through the three helpers at the top.
 */
#pragma once

// The CRM forms and question dialogs in the dialog table.

#include "dialog_rows.h"
#include "write_rows_crm.h"

#include "core/frames/saving_dialog.h"
#include "modules/crm/activities/activity_form.h"
#include "modules/crm/companies/company_form.h"
#include "modules/crm/contacts/contact_form.h"
#include "modules/crm/crm_pickers.h"
#include "modules/crm/goals/goal_check_in.h"
#include "modules/crm/goals/goal_form.h"
#include "modules/crm/leads/lead_detail_page.h"
#include "modules/crm/leads/lead_form.h"
#include "modules/crm/pipeline/nurture/nurture_campaign_form.h"
#include "modules/crm/pipeline/pipeline_forms.h"
#include "modules/crm/pipeline/rules/assignment_rule_form.h"
#include "modules/crm/pipeline/sources/pipeline_source_form.h"
#include "modules/crm/projects/project_form.h"
#include "modules/crm/sales/contracts/contract_form.h"
#include "modules/crm/sales/credit_notes/credit_note_detail_page.h"
#include "modules/crm/sales/credit_notes/credit_note_form.h"
#include "modules/crm/sales/estimate_form.h"
#include "modules/crm/sales/expenses/expense_form.h"
#include "modules/crm/sales/invoice_detail_page.h"
#include "modules/crm/sales/invoice_form.h"
#include "modules/crm/surveys/survey_form.h"
#include "modules/crm/tasks/task_form.h"

#include <QPlainTextEdit>

namespace programtest {

using namespace Qt::StringLiterals;

// The sales documents' lookups: no taxes, one default currency.
inline json::object documentLookups()
{
    // Shared by the invoice, estimate, credit note and contract rows. The id is a number while
    // is_default is the string "1", so the two are not interchangeable when editing this. A new
    // object is built on each call, so one form cannot change another's lookups.
    return {{"taxes", json::array{}},
            {"currencies",
             json::array{json::object{
                 {"id", 1}, {"code", "VND"}, {"name", "Việt Nam Đồng"}, {"is_default", "1"}}}}};
}

// The client picker's one contact.
inline void scriptClients(Program &p)
{
    // Call this before the form opens its picker, which would otherwise find no scripted answer.
    // The contact's name must stay the same as the one the fills hand to pickRecord, since that
    // helper compares the text of the picker's rows.
    p.server.on("GET", u"/api/v1/crm/contacts/pick"_s,
                Reply::ok(json::object{
                    {"items", json::array{json::object{{"id", 101}, {"name", "Lê Văn Hùng"}}}}}));
}

// A sales document with a client picked and one line described.
inline void fillDocument(QDialog *d)
{
    // The client is picked first because pickRecord opens another window and then gives the form
    // the keyboard back. Describing the line afterwards leaves the focus in a one-line field, as a
    // row's fill must.
    pickRecord(d, u"documentClient"_s, u"Lê Văn Hùng"_s);
    typeIn(d, u"lineDescription"_s, u"Phòng hội nghị"_s);
}

// Returns new rows on each call, with lambdas that capture nothing. The object name alone does not
// identify a row: paymentDialog is used both for adding a payment with POST and for editing one
// with PATCH.
inline std::vector<DialogRow> crmDialogRows()
{
    // Members are given by position, so a row that needs picker set must first write out its
    // answer, as the two picker rows do.
    return {
        {"CRM: Thêm công ty", u"companyForm"_s,
         [](Program &p) {
             // This form is given no lookups as an argument, so its staff list is scripted on the
             // server instead, unlike the lead form below.
             p.server.on("GET", u"/api/v1/crm/lookups"_s,
                         Reply::ok(json::object{{"staff", json::array{}}}));
             // The form is started through runDetached and the opening function returns without
             // waiting for its result, which leaves the fill free to work on the open dialog. The
             // nullopt stands where an existing record would go, so the row expects a POST to the
             // collection.
             runDetached(ended(showCompanyForm(&p.window, p.repos.crm, std::nullopt)));
         },
         [](QDialog *d) { typeIn(d, u"company_name"_s, u"Sao Việt"_s); }, "POST",
         u"/api/v1/crm/companies"_s},
        {"CRM: Thêm lead", u"leadForm"_s,
         [](Program &p) {
             // The lookups are handed over directly, so no GET is scripted. There is one pipeline
             // with one stage, and the priorities carry ids without names; the fill changes none
             // of these and types only the lead's name.
             const json::object lookups{
                 {"pipelines",
                  json::array{json::object{
                      {"id", 7},
                      {"name", "Khách đoàn"},
                      {"stages", json::array{json::object{{"id", 11}, {"name", "Mới"}}}}}}},
                 {"staff", json::array{}},
                 {"sources", json::array{}},
                 {"priorities", json::array{json::object{{"id", 1}}, json::object{{"id", 2}},
                                            json::object{{"id", 3}}}},
                 {"tags", json::array{}}};
             runDetached(ended(showLeadForm(&p.window, p.repos.crm, lookups, true, {})));
         },
         [](QDialog *d) { typeIn(d, u"leadField_name"_s, u"Tiệc cưới"_s); }, "POST",
         u"/api/v1/crm/pipeline/leads"_s},
        {"CRM: project form", u"projectForm"_s,
         [](Program &p) {
             // The client comes in with the call, so the fill does not have to pick one and types
             // only the project's name.
             runDetached(ended(showProjectForm(
                 &p.window, p.repos.crm,
                 json::object{{"client_id", 4}, {"client_name", "Sao Việt"}}, std::nullopt)));
         },
         [](QDialog *d) { typeIn(d, u"projectName"_s, u"Website đặt phòng"_s); }, "POST",
         u"/api/v1/crm/projects"_s},
        {"CRM: goal form", u"goalForm"_s,
         [](Program &p) {
             runDetached(ended(showGoalForm(&p.window, p.repos.crm, json::object{}, std::nullopt)));
         },
         [](QDialog *d) { typeIn(d, u"goalTitle"_s, u"Đón 5.000 lượt khách"_s); }, "POST",
         u"/api/v1/crm/goals"_s},
        {"CRM: survey form", u"surveyForm"_s,
         [](Program &p) {
             // A survey status has a string id, "draft", where most lookups in these rows use
             // numbers.
             const json::object lookups{
                 {"statuses", json::array{json::object{{"id", "draft"}, {"name", "Nháp"}}}}};
             runDetached(ended(showSurveyForm(&p.window, p.repos.crm, lookups, std::nullopt)));
         },
         [](QDialog *d) { typeIn(d, u"surveyTitle"_s, u"Góp ý dịch vụ spa"_s); }, "POST",
         u"/api/v1/crm/surveys"_s},
        // Opened from its row on the goals page, whose runner holds the button until the list
        // loaded again.
        {"CRM: goal check-in", u"goalCheckIn"_s,
         [](Program &p) {
             p.server.on("GET", u"/api/v1/crm/goals/lookups"_s, Reply::ok(json::object{}));
             // Goal 3 is the one in the write's path, goals/3/check-in. With a single goal in the
             // list there is one row whose check-in button can be meant.
             loads(p, u"/api/v1/crm/goals"_s,
                   crmListOf(json::object{
                       {"id", 3}, {"title", "Đón 5.000 lượt khách"}, {"status", "active"}}));
             // The page itself is shown here, where the goal form above is opened straight on the
             // window, because the check-in starts from a button in the list.
             p.showPage(new GoalsPage(Program::everyRight({u"goals.checkin"_s}),
                                      u"admin/crm/goals"_s, p.repos.crm));
             p.press(u"checkInGoalButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"checkInProgress"_s, u"40"_s); }, "POST",
         u"/api/v1/crm/goals/3/check-in"_s},
        {"CRM: invoice payment", u"paymentDialog"_s,
         [](Program &p) {
             // The balance due is 224000 and no payment has been made. Read with the dot as a
             // thousands separator, the fill's 100.000 is 100000, which leaves 124000 open, so
             // this is a part payment and stays within the balance.
             p.server.on(
                 "GET", u"/api/v1/crm/invoices/9"_s,
                 Reply::ok(json::object{
                     {"invoice", json::object{{"id", 9}, {"number", "INV-9"}, {"status", 1}}},
                     {"items", json::array{}},
                     {"payments", json::array{}},
                     {"available_credits", json::array{}},
                     {"balance_due", 224000}}));
             // The one payment mode is scripted because the fill chooses none and types only the
             // amount.
             p.server.on("GET", u"/api/v1/crm/invoices/lookups"_s,
                         Reply::ok(json::object{
                             {"payment_modes",
                              json::array{json::object{{"id", "cash"}, {"name", "Tiền mặt"}}}}}));
             // The detail opens on p.first, not on p.window, and the payment button is pressed
             // from there. The 9 has to match both the scripted invoice and the write's path.
             runDetached(ended(openInvoiceDetail(p.first, p.repos.crm,
                                                 Program::everyRight({u"crm.invoices.pay"_s}), 9)));
             p.press(u"addPaymentButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"paymentAmount"_s, u"100.000"_s); }, "POST",
         u"/api/v1/crm/invoices/9/payments"_s},
        {"CRM: Tạo hóa đơn", u"invoiceForm"_s,
         [](Program &p) {
             // Scripted ahead of the form, since fillDocument goes through the client picker. The
             // estimate, credit note and contract rows follow the same order.
             scriptClients(p);
             runDetached(ended(showInvoiceForm(&p.window, p.repos.crm, documentLookups())));
         },
         fillDocument, "POST", u"/api/v1/crm/invoices"_s},
        {"CRM: Tạo báo giá", u"estimateForm"_s,
         [](Program &p) {
             scriptClients(p);
             runDetached(ended(showEstimateForm(&p.window, p.repos.crm, documentLookups())));
         },
         fillDocument, "POST", u"/api/v1/crm/estimates"_s},
        {"CRM: Tạo phiếu ghi có", u"creditNoteForm"_s,
         [](Program &p) {
             scriptClients(p);
             runDetached(ended(showCreditNoteForm(&p.window, p.repos.crm, documentLookups())));
         },
         fillDocument, "POST", u"/api/v1/crm/credit-notes"_s},
        {"CRM: Thêm hợp đồng", u"contractForm"_s,
         [](Program &p) {
             scriptClients(p);
             runDetached(ended(showContractForm(&p.window, p.repos.crm, documentLookups())));
         },
         [](QDialog *d) {
             // Written out instead of using fillDocument because the contract's fields have other
             // names and there is no line to describe. The order is the same: the picker first,
             // the one-line subject last.
             pickRecord(d, u"contractClient"_s, u"Lê Văn Hùng"_s);
             typeIn(d, u"contractSubject"_s, u"Hợp đồng tiệc cuối năm"_s);
         },
         "POST", u"/api/v1/crm/contracts"_s},
        {"CRM: Thêm chi phí", u"expenseForm"_s,
         [](Program &p) {
             // The category's name is what chooseIn looks for, so "Đi lại" has to read the same
             // here and in the fill.
             const json::object lookups{
                 {"categories", json::array{json::object{{"id", 2}, {"name", "Đi lại"}}}}};
             runDetached(ended(showExpenseForm(&p.window, p.repos.crm, lookups)));
         },
         [](QDialog *d) {
             // Choosing before typing leaves the focus in expenseName, where Enter can submit.
             chooseIn(d, u"expenseCategory"_s, u"Đi lại"_s);
             typeIn(d, u"expenseName"_s, u"Taxi sân bay"_s);
         },
         "POST", u"/api/v1/crm/expenses"_s},
        {"CRM: Thêm liên hệ", u"contactForm"_s,
         [](Program &p) {
             // The company is handed in with the call, so one typed first name is all the fill
             // adds.
             runDetached(ended(showContactForm(&p.window, p.repos.crm, false, std::nullopt,
                                               json::object{{"id", 4}, {"name", "Sao Việt"}})));
         },
         [](QDialog *d) { typeIn(d, u"contact_firstname"_s, u"Lê"_s); }, "POST",
         u"/api/v1/crm/contacts"_s},
        {"CRM: Ghi hoạt động", u"activityForm"_s,
         [](Program &p) {
             // The record the activity belongs to is described by type, id and name, and none of
             // it is typed by the fill.
             runDetached(ended(showActivityForm(
                 &p.window, p.repos.crm,
                 json::object{{"type", "company"}, {"id", 4}, {"name", "Sao Việt"}})));
         },
         [](QDialog *d) { typeIn(d, u"activitySubject"_s, u"Gọi lại báo giá"_s); }, "POST",
         u"/api/v1/crm/activities"_s},
        {"CRM: Thêm công việc", u"taskForm"_s,
         [](Program &p) {
             // Both lists are empty, so the task is created without choosing a project or a
             // person.
             const json::object lookups{{"projects", json::array{}}, {"staff", json::array{}}};
             runDetached(ended(showTaskForm(&p.window, p.repos.crm, lookups)));
         },
         [](QDialog *d) { typeIn(d, u"taskName"_s, u"Chuẩn bị hợp đồng"_s); }, "POST",
         u"/api/v1/crm/tasks"_s},
        {"pipelines: Thêm pipeline", u"pipelineForm"_s,
         [](Program &p) {
             runDetached(ended(showPipelineForm(&p.window, p.repos.crm, std::nullopt)));
         },
         [](QDialog *d) { typeIn(d, u"pipelineName"_s, u"Khách đoàn"_s); }, "POST",
         u"/api/v1/crm/pipeline/pipelines"_s},
        {"pipelines: Thêm giai đoạn", u"stageForm"_s,
         [](Program &p) {
             // The stage's pipeline is passed as an object with id 1, yet the write's path,
             // pipelines/stages, carries no pipeline id.
             runDetached(ended(showStageForm(&p.window, p.repos.crm,
                                             json::object{{"id", 1}, {"name", "Khách đoàn"}},
                                             std::nullopt)));
         },
         [](QDialog *d) { typeIn(d, u"stageName"_s, u"Đã báo giá"_s); }, "POST",
         u"/api/v1/crm/pipeline/pipelines/stages"_s},
        {"assignment: Thêm luật", u"ruleForm"_s,
         [](Program &p) {
             // The form takes a list of pipelines, here with one entry, and nullopt in the place
             // of an existing rule.
             runDetached(ended(showAssignmentRuleForm(
                 &p.window, p.repos.crm, {json::object{{"id", 1}, {"name", "Khách đoàn"}}},
                 std::nullopt)));
         },
         [](QDialog *d) { typeIn(d, u"ruleName"_s, u"Chia đều"_s); }, "POST",
         u"/api/v1/crm/pipeline/assignment"_s},
        {"nurture: Thêm kịch bản", u"campaignForm"_s,
         [](Program &p) {
             // The list here holds a stage, id 11 "Mới", the same one the lead form's pipeline
             // contains.
             runDetached(ended(showNurtureCampaignForm(&p.window, p.repos.crm,
                                                       {json::object{{"id", 11}, {"name", "Mới"}}},
                                                       std::nullopt)));
         },
         [](QDialog *d) { typeIn(d, u"campaignName"_s, u"Chăm sóc sau báo giá"_s); }, "POST",
         u"/api/v1/crm/pipeline/nurture"_s},
        {"lead sources: Thêm nguồn", u"sourceForm"_s,
         [](Program &p) {
             runDetached(ended(showPipelineSourceForm(&p.window, p.repos.crm, std::nullopt)));
         },
         [](QDialog *d) { typeIn(d, u"sourceName"_s, u"Hội chợ du lịch"_s); }, "POST",
         u"/api/v1/crm/pipeline/sources"_s},
        {"credit note: Áp dụng vào hóa đơn", u"applyDialog"_s,
         [](Program &p) {
             // The note's id is 3 and its number is 4, so a path built from the number by mistake
             // would not match credit-notes/3/apply. Of the note 500000 remains; with the dot as a
             // thousands separator the fill applies 200000 of it and stays under the limit.
             loads(p, u"/api/v1/crm/credit-notes/3"_s,
                   json::object{{"credit_note", json::object{{"id", 3},
                                                             {"number", 4},
                                                             {"status", 1},
                                                             {"client_id", 7},
                                                             {"client_name", "Lê Văn Hùng"}}},
                                {"items", json::array{}},
                                {"applications", json::array{}},
                                {"remaining", 500000}});
             // The invoice has the same client_id, 7, as the credit note, so it still qualifies if
             // the list is narrowed to that client. Its total of 2500000 is above the 200000
             // applied. It is also the only entry, so the first picker row found is this invoice.
             p.server.on("GET", u"/api/v1/crm/invoices"_s,
                         Reply::ok(json::object{{"items", json::array{json::object{
                                                              {"id", 12},
                                                              {"client_id", 7},
                                                              {"number", "INV-12"},
                                                              {"client_name", "Lê Văn Hùng"},
                                                              {"total", 2500000}}}},
                                                {"total", 1},
                                                {"page", 1},
                                                {"per_page", 20}}));
             runDetached(ended(openCreditNoteDetail(
                 p.first, p.repos.crm, Program::everyRight({u"crm.credit_notes.edit"_s}), 3)));
             // This button leads to the record picker first; the row's own dialog, applyDialog,
             // comes after an invoice is picked. The picking therefore belongs to the opening
             // function and not to the fill.
             p.press(u"applyButton"_s);
             // The invoice first, in the record picker.
             QDialog *picker = nullptr;
             // pickRecord cannot be used here: it starts from a field inside an open form, and
             // there is no such form yet.
             QTRY_VERIFY((picker = p.dialog(u"recordPicker"_s)));
             QAbstractButton *row = nullptr;
             // Waits for the row to exist and to be visible, looking it up anew on each attempt,
             // since the picker can be on screen before its rows are.
             QTRY_VERIFY((row = picker->findChild<QAbstractButton *>(u"pickerRow"_s)) &&
                         row->isVisible());
             pressButton(row, u"pickerRow"_s);
         },
         [](QDialog *d) { typeIn(d, u"applyAmount"_s, u"200.000"_s); }, "POST",
         u"/api/v1/crm/credit-notes/3/apply"_s},
        {"invoice: Sửa thanh toán", u"paymentDialog"_s,
         [](Program &p) {
             // The payment being edited is number 55 in the write's path, so the invoice this
             // helper opens has to contain it. typeIn selects the whole line before typing, so
             // 120.000 replaces the old amount and is not appended to it.
             openPaidInvoice(p);
             p.press(u"editPaymentButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"paymentAmount"_s, u"120.000"_s); }, "PATCH",
         u"/api/v1/crm/invoices/payments/55"_s},
        {"invoice: Áp dụng công nợ", u"creditDialog"_s,
         [](Program &p) {
             // Starts from the shared invoice and changes this local object only. The credit has
             // 50000 left and the fill types 50.000, so it is used up exactly, the largest amount
             // it allows. The write's own answer calls invoiceAnswer() again and so does not
             // include this change.
             json::object invoice = invoiceAnswer();
             invoice["available_credits"] =
                 json::array{json::object{{"id", 3}, {"number", "CN-3"}, {"remaining", 50000}}};
             loads(p, u"/api/v1/crm/invoices/9"_s, invoice);
             // The credit is applied under the right crm.invoices.manage, whereas the payment row
             // opens the same kind of detail with crm.invoices.pay.
             runDetached(ended(openInvoiceDetail(
                 p.first, p.repos.crm, Program::everyRight({u"crm.invoices.manage"_s}), 9)));
             p.press(u"applyCreditButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"creditAmount"_s, u"50.000"_s); }, "POST",
         u"/api/v1/crm/invoices/9/apply-credit"_s, invoiceAnswer()},
        {"lead: Đánh dấu thua", u"lostDialog"_s,
         [](Program &p) {
             // The reason is a multi-line field, so this row's fill uses typeNoteThenTab: it ends
             // on the primary button, which must be reachable within eight presses of Tab.
             openLead(p);
             p.press(u"lostButton"_s);
         },
         [](QDialog *d) { typeNoteThenTab(d, u"lostReason"_s, u"Khách chọn nơi khác"_s); }, "POST",
         u"/api/v1/crm/pipeline/leads/5/lost"_s},
        {"lead: assign (a picker)", u"staffChoiceDialog"_s,
         [](Program &p) {
             // Scripted before the lead opens, so the staff are there when the choice is offered.
             // Person 3 gives the entry name staffChoice-3 that the fill tabs to; changing the id
             // means changing both.
             p.server.on(
                 "GET", u"/api/v1/crm/pipeline/lookups"_s,
                 Reply::ok(json::object{
                     {"pipelines", json::array{}},
                     {"staff", json::array{json::object{{"id", 3}, {"name", "Nguyễn Thị Lan"}},
                                           json::object{{"id", 5}, {"name", "Trần Minh Quân"}}}},
                     {"sources", json::array{}},
                     {"priorities", json::array{}},
                     {"tags", json::array{}}}));
             // The assigning right is passed explicitly here; the row above calls the same helper
             // without a list of rights. Nothing is typed in this dialog, so the row sets picker
             // and Escape is expected to close it without a question.
             openLead(p, {u"pipeline.leads.assign"_s});
             p.press(u"assignButton"_s);
         },
         [](QDialog *d) { tabToEntry(d, u"staffChoice-3"_s); }, "POST",
         u"/api/v1/crm/pipeline/leads/5/assign"_s, json::object{}, true},
        {"CRM settings: Thêm trạng thái", u"addStatusDialog"_s,
         [](Program &p) {
             // This dialog and the next one name their text field alike, crmSettingsNewName. The
             // dialog's own name and the path, statuses or sources, keep the two rows apart.
             openCrmSettings(p);
             p.press(u"addStatusButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"crmSettingsNewName"_s, u"Đã hẹn gặp"_s); }, "POST",
         u"/api/v1/crm/settings/statuses"_s},
        {"CRM settings: Thêm nguồn", u"addSourceDialog"_s,
         [](Program &p) {
             openCrmSettings(p);
             p.press(u"addSourceButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"crmSettingsNewName"_s, u"Hội chợ du lịch"_s); }, "POST",
         u"/api/v1/crm/settings/sources"_s},
        {"CRM: company picker creates the typed company (a picker)", u"recordPicker"_s,
         [](Program &p) {
             // The existing company is deliberately not the one typed later: "Sao Việt" fills the
             // first search, while "Hoa Sen" is to be created.
             p.server.on("GET", u"/api/v1/crm/companies/pick"_s,
                         Reply::ok(json::object{{"items", json::array{json::object{
                                                              {"id", 4}, {"name", "Sao Việt"}}}}}));
             // Here the record picker is the dialog under test, not a step on the way to a form as
             // in the document rows.
             runDetached(ended(showCompanyPicker(&p.window, p.repos.crm, true)));
         },
         [](QDialog *d) {
             // The create row follows the typed text once the first search answered.
             QTRY_VERIFY(d->findChild<QAbstractButton *>(u"pickerRow"_s));
             // Typing starts only after the first result is shown, so the create entry checked
             // next reflects the typed text.
             typeIn(d, u"pickerSearch"_s, u"Hoa Sen"_s);
             // The entry may be absent or present but hidden, so both are checked, with a new
             // lookup on each attempt.
             QTRY_VERIFY(d->findChild<QAbstractButton *>(u"pickerCreate"_s) &&
                         d->findChild<QAbstractButton *>(u"pickerCreate"_s)->isVisible());
             // Moves from the search line to the create entry, because in a picker Enter acts on
             // the focused entry. The write's answer carries the name "Hoa Sen" along with id 41,
             // matching the text typed above.
             tabToEntry(d, u"pickerCreate"_s);
         },
         "POST", u"/api/v1/crm/companies"_s, json::object{{"id", 41}, {"name", "Hoa Sen"}}, true},
    };
}

} // namespace programtest
