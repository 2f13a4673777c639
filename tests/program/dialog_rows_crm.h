#pragma once

// The CRM forms and question dialogs in the dialog table.

#include "dialog_rows.h"

#include "modules/crm/companies/company_form.h"
#include "modules/crm/goals/goal_check_in.h"
#include "modules/crm/goals/goal_form.h"
#include "modules/crm/leads/lead_form.h"
#include "modules/crm/projects/project_form.h"
#include "modules/crm/sales/invoice_detail_page.h"
#include "modules/crm/sales/invoice_form.h"
#include "modules/crm/surveys/survey_form.h"

namespace programtest {

using namespace Qt::StringLiterals;

inline std::vector<DialogRow> crmDialogRows()
{
    return {
        {"CRM: Thêm công ty", u"companyForm"_s,
         [](Program &p) {
             p.server.on("GET", u"/api/v1/crm/lookups"_s,
                         Reply::ok(json::object{{"staff", json::array{}}}));
             runDetached(ended(showCompanyForm(&p.window, p.repos.crm, std::nullopt)));
         },
         [](QDialog *d) { typeIn(d, u"company_name"_s, u"Sao Việt"_s); }, "POST",
         u"/api/v1/crm/companies"_s},
        {"CRM: Thêm lead", u"leadForm"_s,
         [](Program &p) {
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
             const json::object lookups{
                 {"statuses", json::array{json::object{{"id", "draft"}, {"name", "Nháp"}}}}};
             runDetached(ended(showSurveyForm(&p.window, p.repos.crm, lookups, std::nullopt)));
         },
         [](QDialog *d) { typeIn(d, u"surveyTitle"_s, u"Góp ý dịch vụ spa"_s); }, "POST",
         u"/api/v1/crm/surveys"_s},
        {"CRM: goal check-in", u"goalCheckIn"_s,
         [](Program &p) {
             CrmRepository *crm = &p.repos.crm;
             runDetached(ended(askGoalCheckIn(&p.window, 10, [crm](GoalCheckIn in) {
                 return crm->checkInGoal(3, in.progress, in.currentValue, in.notes);
             })));
         },
         [](QDialog *d) { typeIn(d, u"checkInProgress"_s, u"40"_s); }, "POST",
         u"/api/v1/crm/goals/3/check-in"_s},
        {"CRM: invoice payment", u"paymentDialog"_s,
         [](Program &p) {
             p.server.on(
                 "GET", u"/api/v1/crm/invoices/9"_s,
                 Reply::ok(json::object{
                     {"invoice", json::object{{"id", 9}, {"number", "INV-9"}, {"status", 1}}},
                     {"items", json::array{}},
                     {"payments", json::array{}},
                     {"available_credits", json::array{}},
                     {"balance_due", 224000}}));
             p.server.on("GET", u"/api/v1/crm/invoices/lookups"_s,
                         Reply::ok(json::object{
                             {"payment_modes",
                              json::array{json::object{{"id", "cash"}, {"name", "Tiền mặt"}}}}}));
             runDetached(ended(openInvoiceDetail(p.first, p.repos.crm,
                                                 Program::everyRight({u"crm.invoices.pay"_s}), 9)));
             p.press(u"addPaymentButton"_s);
         },
         [](QDialog *d) { typeIn(d, u"paymentAmount"_s, u"100.000"_s); }, "POST",
         u"/api/v1/crm/invoices/9/payments"_s},
        {"CRM: Tạo hóa đơn", u"invoiceForm"_s,
         [](Program &p) {
             p.server.on(
                 "GET", u"/api/v1/crm/contacts/pick"_s,
                 Reply::ok(json::object{
                     {"items", json::array{json::object{{"id", 101}, {"name", "Lê Văn Hùng"}}}}}));
             const json::object lookups{
                 {"taxes", json::array{}},
                 {"currencies", json::array{json::object{{"id", 1},
                                                         {"code", "VND"},
                                                         {"name", "Việt Nam Đồng"},
                                                         {"is_default", "1"}}}}};
             runDetached(ended(showInvoiceForm(&p.window, p.repos.crm, lookups)));
         },
         [](QDialog *d) {
             pickRecord(d, u"documentClient"_s, u"Lê Văn Hùng"_s);
             typeIn(d, u"lineDescription"_s, u"Phòng hội nghị"_s);
         },
         "POST", u"/api/v1/crm/invoices"_s},
    };
}

} // namespace programtest
