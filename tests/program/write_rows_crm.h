#pragma once

// The one-click writes of the CRM pages in the one-write table.

#include "write_rows.h"

#include "modules/crm/activities/activities_page.h"
#include "modules/crm/leads/lead_detail_page.h"
#include "modules/crm/pipeline/pipelines_page.h"
#include "modules/crm/sales/estimate_detail_page.h"
#include "modules/crm/sales/invoice_detail_page.h"

namespace programtest {

using namespace Qt::StringLiterals;

inline json::object invoiceAnswer()
{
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

inline void openInvoice(Program &p)
{
    loads(p, u"/api/v1/crm/invoices/9"_s, invoiceAnswer());
    runDetached(ended(openInvoiceDetail(p.first, p.repos.crm,
                                        Program::everyRight({u"crm.invoices.manage"_s}), 9)));
}

inline void openEstimate(Program &p)
{
    loads(p, u"/api/v1/crm/estimates/4"_s, estimateAnswer());
    runDetached(ended(openEstimateDetail(p.first, p.repos.crm,
                                         Program::everyRight({u"crm.estimates.manage"_s}), 4)));
}

inline std::vector<WriteRow> crmWriteRows()
{
    return {
        {"invoice: send", openInvoice, u"sendButton"_s, "POST", u"/api/v1/crm/invoices/9/send"_s},
        {"invoice: issue the e-invoice", openInvoice, u"einvoiceButton"_s, "POST",
         u"/api/v1/crm/invoices/9/issue-einvoice"_s, true, false, invoiceAnswer()},
        {"estimate: send", openEstimate, u"sendButton"_s, "POST",
         u"/api/v1/crm/estimates/4/send"_s},
        {"estimate: convert to an invoice", openEstimate, u"convertButton"_s, "POST",
         u"/api/v1/crm/estimates/4/convert"_s, true},
        {"pipelines: duplicate",
         [](Program &p) {
             loads(
                 p, u"/api/v1/crm/pipeline/pipelines"_s,
                 json::object{{"pipelines", json::array{json::object{{"id", 1},
                                                                     {"name", "Khách đoàn"},
                                                                     {"editable", true},
                                                                     {"stages", json::array{}}}}}});
             const QString manage = u"pipeline.pipelines.manage"_s;
             p.showPage(new PipelinesPage(Program::everyRight({manage}), u"admin/crm/x"_s,
                                          p.repos.crm, manage));
         },
         u"duplicatePipeline"_s, "POST", u"/api/v1/crm/pipeline/pipelines/1/duplicate"_s},
        {"CRM activities: mark done",
         [](Program &p) {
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
             loads(p, u"/api/v1/crm/pipeline/leads/5"_s,
                   json::object{
                       {"lead", json::object{{"id", 5}, {"name", "Tiệc cưới"}, {"status", "lost"}}},
                       {"stages", json::array{}}});
             runDetached(ended(openLeadDetail(p.first, p.repos.crm,
                                              Program::everyRight({u"pipeline.leads.edit"_s}), 5)));
         },
         u"reopenButton"_s, "POST", u"/api/v1/crm/pipeline/leads/5/reopen"_s},
    };
}

} // namespace programtest
