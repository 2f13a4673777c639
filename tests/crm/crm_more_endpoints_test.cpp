/*
 * Checks, row by row, the HTTP request that each listed CrmRepository call sends, and how the
 * clients report reads its answer. The three request tests only fill tables: a row pairs a call
 * with the verb, raw target and body text expected, and checkCrmRequestRow runs it on a new server
 * and client, so rows share no state. That check demands exactly one request and compares target
 * and body as text, so parameter order, percent-encoding, key order and the form of numbers all
 * count. The clients report has its own test of row count or exception.
 */
#include "crm_endpoint_table.h"

using namespace Qt::StringLiterals;
using namespace crmtest;

namespace {

// Both the input and the expected body of the estimate rows: parsed to an object for the call,
// then compared as text with what arrives. It must therefore be written as the client writes JSON:
// no spaces, keys in the order sent, `1.0` for a double, `0` for an integer. It stands at
// namespace scope because the lambda of CRM_CALL captures nothing and could not use an ordinary
// local variable.
constexpr char lines[] = R"({"client_id":4,"items":[{"qty":1.0,"rate":150000.0,"tax_id":0}]})";

} // namespace

// QTest runs a slot named with `_data` before its partner and then calls the partner once for each
// row. The pairing is by name alone, so a renamed slot must take its `_data` along; otherwise the
// QFETCH calls find no table.
class CrmMoreEndpointsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void salesRequests_data();
    void salesRequests() { checkCrmRequestRow(); }
    void pipelineRequests_data();
    void pipelineRequests() { checkCrmRequestRow(); }
    void projectRequests_data();
    void projectRequests() { checkCrmRequestRow(); }
    void clientsReport_data();
    void clientsReport();
};

void CrmMoreEndpointsTest::salesRequests_data()
{
    addCrmRequestColumns();

    // The page is sent even when it is 1, while an empty search and status 0 leave their
    // parameters out. The next row sets all three and fixes their order: `page`, `q`, `status`.
    crmRequestRow("estimates, no status", CRM_CALL(estimates(1, {}, 0)), "GET",
                  "/api/v1/crm/estimates?page=1");
    crmRequestRow("estimates", CRM_CALL(estimates(2, u"BG"_s, 3)), "GET",
                  "/api/v1/crm/estimates?page=2&q=BG&status=3");
    crmRequestRow("estimate", CRM_CALL(estimate(6)), "GET", "/api/v1/crm/estimates/6");
    crmRequestRow("estimate lookups", CRM_CALL(estimateLookups()), "GET",
                  "/api/v1/crm/estimates/lookups");
    // The macro only builds a lambda, so parseJson runs when the row is tested, not while the
    // table is filled. Commas in the arguments do not split the macro's one parameter because the
    // call's own parentheses enclose them.
    crmRequestRow("create estimate", CRM_CALL(createEstimate(parseJson(lines)->as_object())),
                  "POST", "/api/v1/crm/estimates", lines);
    crmRequestRow("update estimate", CRM_CALL(updateEstimate(6, parseJson(lines)->as_object())),
                  "PATCH", "/api/v1/crm/estimates/6", lines);
    crmRequestRow("delete estimate", CRM_CALL(deleteEstimate(6)), "DELETE",
                  "/api/v1/crm/estimates/6");
    // Actions without data still post an empty JSON object: `{}` has to be given here, since the
    // default body of a row expects nothing to be sent, as for DELETE.
    crmRequestRow("send estimate", CRM_CALL(sendEstimate(6)), "POST",
                  "/api/v1/crm/estimates/6/send", "{}");
    crmRequestRow("convert estimate", CRM_CALL(convertEstimate(6)), "POST",
                  "/api/v1/crm/estimates/6/convert", "{}");

    // Here the search is the first argument and the page the second, unlike `estimates`. The
    // search alone gives page 1 and no status; in the next row `invoices({}, 3, 2)` means page 3
    // and status 2. The query puts the page first in either case.
    crmRequestRow("invoices by search alone", CRM_CALL(invoices(u"HD"_s)), "GET",
                  "/api/v1/crm/invoices?page=1&q=HD");
    crmRequestRow("invoices", CRM_CALL(invoices({}, 3, 2)), "GET",
                  "/api/v1/crm/invoices?page=3&status=2");
    crmRequestRow("invoice", CRM_CALL(invoice(8)), "GET", "/api/v1/crm/invoices/8");
    crmRequestRow("invoice lookups", CRM_CALL(invoiceLookups()), "GET",
                  "/api/v1/crm/invoices/lookups");
    crmRequestRow("create invoice", CRM_CALL(createInvoice({{"duedate", "2026-12-31"}})), "POST",
                  "/api/v1/crm/invoices", R"({"duedate":"2026-12-31"})");
    // A zero in a patch is a value to send, not a default to drop, and `0.0` has to stay a double
    // instead of shrinking to `0`.
    crmRequestRow("update invoice", CRM_CALL(updateInvoice(8, {{"adjustment", 0.0}})), "PATCH",
                  "/api/v1/crm/invoices/8", R"({"adjustment":0.0})");
    crmRequestRow("delete invoice", CRM_CALL(deleteInvoice(8)), "DELETE", "/api/v1/crm/invoices/8");
    crmRequestRow("send invoice", CRM_CALL(sendInvoice(8)), "POST", "/api/v1/crm/invoices/8/send",
                  "{}");
    crmRequestRow("cancel invoice", CRM_CALL(cancelInvoice(8)), "POST",
                  "/api/v1/crm/invoices/8/cancel", "{}");
    crmRequestRow("issue e-invoice", CRM_CALL(issueEinvoice(8)), "POST",
                  "/api/v1/crm/invoices/8/issue-einvoice", "{}");
    crmRequestRow("add payment",
                  CRM_CALL(addInvoicePayment(8, {{"amount", 500000.0}, {"payment_mode", "cash"}})),
                  "POST", "/api/v1/crm/invoices/8/payments",
                  R"({"amount":500000.0,"payment_mode":"cash"})");
    // An existing payment is addressed by its own id, 21, with no invoice id in the path, while
    // adding one goes through invoice 8. The empty note is sent as `""`, not left out.
    crmRequestRow("update payment", CRM_CALL(updateInvoicePayment(21, {{"note", ""}})), "PATCH",
                  "/api/v1/crm/invoices/payments/21", R"({"note":""})");
    crmRequestRow("delete payment", CRM_CALL(deleteInvoicePayment(21)), "DELETE",
                  "/api/v1/crm/invoices/payments/21");
    // Invoice 8 is in the path and credit note 3 in the body; the `apply credit note` row goes the
    // other way, with 3 in the path and 8 in the body. The integer 200000 arrives as `200000.0`,
    // so the amount becomes a double on the way.
    crmRequestRow("apply credit", CRM_CALL(applyInvoiceCredit(8, 3, 200000)), "POST",
                  "/api/v1/crm/invoices/8/apply-credit",
                  R"({"credit_note_id":3,"amount":200000.0})");

    crmRequestRow("credit notes", CRM_CALL(creditNotes(1, u"CN"_s, 0)), "GET",
                  "/api/v1/crm/credit-notes?page=1&q=CN");
    crmRequestRow("credit note", CRM_CALL(creditNote(3)), "GET", "/api/v1/crm/credit-notes/3");
    crmRequestRow("credit note lookups", CRM_CALL(creditNoteLookups()), "GET",
                  "/api/v1/crm/credit-notes/lookups");
    crmRequestRow("create credit note", CRM_CALL(createCreditNote({{"reference_no", "R1"}})),
                  "POST", "/api/v1/crm/credit-notes", R"({"reference_no":"R1"})");
    crmRequestRow("update credit note", CRM_CALL(updateCreditNote(3, {{"date", "2026-12-01"}})),
                  "PATCH", "/api/v1/crm/credit-notes/3", R"({"date":"2026-12-01"})");
    crmRequestRow("delete credit note", CRM_CALL(deleteCreditNote(3)), "DELETE",
                  "/api/v1/crm/credit-notes/3");
    crmRequestRow("apply credit note", CRM_CALL(applyCreditNote(3, 8, 12.5)), "POST",
                  "/api/v1/crm/credit-notes/3/apply", R"({"invoice_id":8,"amount":12.5})");

    crmRequestRow("proposals", CRM_CALL(proposals(1, {}, 6)), "GET",
                  "/api/v1/crm/proposals?page=1&status=6");
    crmRequestRow("proposal", CRM_CALL(proposal(2)), "GET", "/api/v1/crm/proposals/2");
    crmRequestRow("proposal status", CRM_CALL(setProposalStatus(2, 6)), "POST",
                  "/api/v1/crm/proposals/2/status", R"({"status":6})");
    crmRequestRow("delete proposal", CRM_CALL(deleteProposal(2)), "DELETE",
                  "/api/v1/crm/proposals/2");

    // Contract status is a text, and `all` is the word that leaves the filter out. An empty text
    // is no substitute: two rows down it goes out as `status=`.
    crmRequestRow("contracts, all", CRM_CALL(contracts(1, {}, u"all"_s)), "GET",
                  "/api/v1/crm/contracts?page=1");
    // The target is compared undecoded, so the search shows its UTF-8 bytes: `Đ` is U+0110,
    // encoded as C4 90, hence `H%C4%90`.
    crmRequestRow("contracts, signed", CRM_CALL(contracts(1, u"HĐ"_s, u"signed"_s)), "GET",
                  "/api/v1/crm/contracts?page=1&q=H%C4%90&status=signed");
    crmRequestRow("contracts, empty status sent as given", CRM_CALL(contracts(1, {}, {})), "GET",
                  "/api/v1/crm/contracts?page=1&status=");
    crmRequestRow("contract", CRM_CALL(contract(4)), "GET", "/api/v1/crm/contracts/4");
    crmRequestRow("contract lookups", CRM_CALL(contractLookups()), "GET",
                  "/api/v1/crm/contracts/lookups");
    crmRequestRow("create contract", CRM_CALL(createContract({{"contract_value", 1000.0}})), "POST",
                  "/api/v1/crm/contracts", R"({"contract_value":1000.0})");
    crmRequestRow("update contract", CRM_CALL(updateContract(4, {{"subject", "Thuê sảnh"}})),
                  "PATCH", "/api/v1/crm/contracts/4", R"({"subject":"Thuê sảnh"})");
    crmRequestRow("delete contract", CRM_CALL(deleteContract(4)), "DELETE",
                  "/api/v1/crm/contracts/4");
    crmRequestRow("send contract", CRM_CALL(sendContract(4)), "POST",
                  "/api/v1/crm/contracts/4/send", "{}");

    crmRequestRow("payments, no filter", CRM_CALL(payments(1, {}, {}, {}, {})), "GET",
                  "/api/v1/crm/payments?page=1");
    // Fixes the order of the filters: search, payment mode, start, end. The two adjacent literals
    // join into one target, so the second must begin with its own `&`.
    crmRequestRow("payments, every filter in order",
                  CRM_CALL(payments(2, u"x"_s, u"cash"_s, u"2026-12-01"_s, u"2026-12-31"_s)), "GET",
                  "/api/v1/crm/payments?page=2&q=x&payment_mode=cash&date_from=2026-12-01"
                  "&date_to=2026-12-31");
    crmRequestRow("payment", CRM_CALL(payment(21)), "GET", "/api/v1/crm/payments/21");

    // The empty fourth argument adds nothing, while the fifth still gives `date_to`. In the query
    // a space becomes `+`, and `ạ` (U+1EA1) becomes `%E1%BA%A1`.
    crmRequestRow("expenses", CRM_CALL(expenses(1, {}, u"Đi lại"_s, {}, u"2026-12-31"_s)), "GET",
                  "/api/v1/crm/expenses?page=1&category=%C4%90i+l%E1%BA%A1i&date_to=2026-12-31");
    crmRequestRow("expense", CRM_CALL(expense(5)), "GET", "/api/v1/crm/expenses/5");
    crmRequestRow("expense lookups", CRM_CALL(expenseLookups()), "GET",
                  "/api/v1/crm/expenses/lookups");
    // The flag is an integer and must stay one: `1`, not `true` or `1.0`. The update row does the
    // same with `0`, which must not be dropped.
    crmRequestRow("create expense", CRM_CALL(createExpense({{"is_billable", 1}})), "POST",
                  "/api/v1/crm/expenses", R"({"is_billable":1})");
    crmRequestRow("update expense", CRM_CALL(updateExpense(5, {{"is_billable", 0}})), "PATCH",
                  "/api/v1/crm/expenses/5", R"({"is_billable":0})");
    crmRequestRow("delete expense", CRM_CALL(deleteExpense(5)), "DELETE", "/api/v1/crm/expenses/5");
}

void CrmMoreEndpointsTest::pipelineRequests_data()
{
    addCrmRequestColumns();
    crmRequestRow("pipelines", CRM_CALL(pipelines()), "GET", "/api/v1/crm/pipeline/pipelines");
    crmRequestRow("create pipeline", CRM_CALL(createPipeline({{"is_default", 1}})), "POST",
                  "/api/v1/crm/pipeline/pipelines", R"({"is_default":1})");
    crmRequestRow("update pipeline", CRM_CALL(updatePipeline(2, {{"auto_rotate", 0}})), "PATCH",
                  "/api/v1/crm/pipeline/pipelines/2", R"({"auto_rotate":0})");
    crmRequestRow("delete pipeline", CRM_CALL(deletePipeline(2)), "DELETE",
                  "/api/v1/crm/pipeline/pipelines/2");
    crmRequestRow("duplicate pipeline", CRM_CALL(duplicatePipeline(2)), "POST",
                  "/api/v1/crm/pipeline/pipelines/2/duplicate", "{}");
    // A null member is sent as `null`, which is not the same as a missing key. Stages are reached
    // through `pipelines/stages` with no pipeline id in the path, whether created, changed or
    // deleted.
    crmRequestRow("create stage", CRM_CALL(createPipelineStage({{"auto_action", nullptr}})), "POST",
                  "/api/v1/crm/pipeline/pipelines/stages", R"({"auto_action":null})");
    crmRequestRow("update stage", CRM_CALL(updatePipelineStage(9, {{"color", "#22c55e"}})), "PATCH",
                  "/api/v1/crm/pipeline/pipelines/stages/9", R"({"color":"#22c55e"})");
    crmRequestRow("delete stage", CRM_CALL(deletePipelineStage(9)), "DELETE",
                  "/api/v1/crm/pipeline/pipelines/stages/9");
    // Pipeline 0 sends no `pipeline_id`, so the server picks the board. In the `create rule` row
    // the 0 is part of the body object instead and goes out unchanged.
    crmRequestRow("board, server's pipeline", CRM_CALL(leadBoard(0)), "GET",
                  "/api/v1/crm/pipeline/board");
    crmRequestRow("board of pipeline 3", CRM_CALL(leadBoard(3)), "GET",
                  "/api/v1/crm/pipeline/board?pipeline_id=3");
    crmRequestRow("assignment rules", CRM_CALL(assignmentRules()), "GET",
                  "/api/v1/crm/pipeline/assignment");
    crmRequestRow("create rule", CRM_CALL(createAssignmentRule({{"pipeline_id", 0}})), "POST",
                  "/api/v1/crm/pipeline/assignment", R"({"pipeline_id":0})");
    crmRequestRow("update rule", CRM_CALL(updateAssignmentRule(4, {{"is_active", 0}})), "PATCH",
                  "/api/v1/crm/pipeline/assignment/4", R"({"is_active":0})");
    crmRequestRow("delete rule", CRM_CALL(deleteAssignmentRule(4)), "DELETE",
                  "/api/v1/crm/pipeline/assignment/4");
    // The id follows the action word, `distribute/4`, whereas the update and delete rows have it
    // straight after `assignment`.
    crmRequestRow("distribute", CRM_CALL(distributeLeads(4)), "POST",
                  "/api/v1/crm/pipeline/assignment/distribute/4", "{}");
    crmRequestRow("rotate", CRM_CALL(rotateLeads()), "POST",
                  "/api/v1/crm/pipeline/assignment/rotate", "{}");
    crmRequestRow("nurture", CRM_CALL(nurtureCampaigns()), "GET", "/api/v1/crm/pipeline/nurture");
    crmRequestRow("nurture stages", CRM_CALL(nurtureStages()), "GET",
                  "/api/v1/crm/pipeline/nurture/stages");
    crmRequestRow("create campaign", CRM_CALL(createNurtureCampaign({{"steps", json::array()}})),
                  "POST", "/api/v1/crm/pipeline/nurture", R"({"steps":[]})");
    crmRequestRow("update campaign", CRM_CALL(updateNurtureCampaign(6, {{"is_active", 1}})),
                  "PATCH", "/api/v1/crm/pipeline/nurture/6", R"({"is_active":1})");
    crmRequestRow("delete campaign", CRM_CALL(deleteNurtureCampaign(6)), "DELETE",
                  "/api/v1/crm/pipeline/nurture/6");
    crmRequestRow("sources", CRM_CALL(pipelineSources()), "GET", "/api/v1/crm/pipeline/sources");
    crmRequestRow("create source", CRM_CALL(createPipelineSource({{"type", "ota"}})), "POST",
                  "/api/v1/crm/pipeline/sources", R"({"type":"ota"})");
    crmRequestRow("update source", CRM_CALL(updatePipelineSource(5, {{"is_active", 0}})), "PATCH",
                  "/api/v1/crm/pipeline/sources/5", R"({"is_active":0})");
    crmRequestRow("delete source", CRM_CALL(deletePipelineSource(5)), "DELETE",
                  "/api/v1/crm/pipeline/sources/5");
    crmRequestRow("reports", CRM_CALL(pipelineReports()), "GET", "/api/v1/crm/pipeline/reports");
    // The fallback answers this call with its JSON object too, so the row covers the request and
    // that the call ends without an exception, not how CSV text is read.
    crmRequestRow("reports CSV", CRM_CALL(pipelineReportsCsv()), "GET",
                  "/api/v1/crm/pipeline/reports/csv");
    crmRequestRow("dashboard", CRM_CALL(pipelineDashboard()), "GET",
                  "/api/v1/crm/pipeline/dashboard");
}

void CrmMoreEndpointsTest::projectRequests_data()
{
    addCrmRequestColumns();
    // An empty status is left out here, as for goals and surveys, whereas `contracts` sends an
    // empty one and needs `all` to drop it.
    crmRequestRow("projects, all statuses", CRM_CALL(projects(1, {}, {})), "GET",
                  "/api/v1/crm/projects?page=1");
    crmRequestRow("projects", CRM_CALL(projects(2, u"Tết"_s, u"on_hold"_s)), "GET",
                  "/api/v1/crm/projects?page=2&q=T%E1%BA%BFt&status=on_hold");
    crmRequestRow("project", CRM_CALL(project(3)), "GET", "/api/v1/crm/projects/3");
    crmRequestRow("create project", CRM_CALL(createProject({{"rate_per_hour", 2.0}})), "POST",
                  "/api/v1/crm/projects", R"({"rate_per_hour":2.0})");
    crmRequestRow("update project", CRM_CALL(updateProject(3, {{"status", "open"}})), "PATCH",
                  "/api/v1/crm/projects/3", R"({"status":"open"})");
    crmRequestRow("delete project", CRM_CALL(deleteProject(3)), "DELETE", "/api/v1/crm/projects/3");

    crmRequestRow("goals, all statuses", CRM_CALL(goals(1, {}, {})), "GET",
                  "/api/v1/crm/goals?page=1");
    crmRequestRow("goals", CRM_CALL(goals(1, {}, u"active"_s)), "GET",
                  "/api/v1/crm/goals?page=1&status=active");
    crmRequestRow("goal", CRM_CALL(goal(4)), "GET", "/api/v1/crm/goals/4");
    crmRequestRow("goal lookups", CRM_CALL(goalLookups()), "GET", "/api/v1/crm/goals/lookups");
    crmRequestRow("create goal", CRM_CALL(createGoal({{"target_value", nullptr}})), "POST",
                  "/api/v1/crm/goals", R"({"target_value":null})");
    crmRequestRow("update goal", CRM_CALL(updateGoal(4, {{"unit", "VND"}})), "PATCH",
                  "/api/v1/crm/goals/4", R"({"unit":"VND"})");
    crmRequestRow("delete goal", CRM_CALL(deleteGoal(4)), "DELETE", "/api/v1/crm/goals/4");
    // No value means no `current_value` key at all, not a null, while empty notes still go out as
    // `""`. With 30.0 given, the next row has the key between `progress` and `notes`.
    crmRequestRow("check-in without value", CRM_CALL(checkInGoal(4, 60, std::nullopt, {})), "POST",
                  "/api/v1/crm/goals/4/check-in", R"({"progress":60,"notes":""})");
    crmRequestRow("check-in with value", CRM_CALL(checkInGoal(4, 60, 30.0, u"Tốt"_s)), "POST",
                  "/api/v1/crm/goals/4/check-in",
                  R"({"progress":60,"current_value":30.0,"notes":"Tốt"})");

    crmRequestRow("surveys, all statuses", CRM_CALL(surveys(1, {}, {})), "GET",
                  "/api/v1/crm/surveys?page=1");
    crmRequestRow("surveys", CRM_CALL(surveys(1, u"a"_s, u"closed"_s)), "GET",
                  "/api/v1/crm/surveys?page=1&q=a&status=closed");
    crmRequestRow("survey", CRM_CALL(survey(2)), "GET", "/api/v1/crm/surveys/2");
    crmRequestRow("survey lookups", CRM_CALL(surveyLookups()), "GET",
                  "/api/v1/crm/surveys/lookups");
    crmRequestRow("create survey", CRM_CALL(createSurvey({{"is_anonymous", true}})), "POST",
                  "/api/v1/crm/surveys", R"({"is_anonymous":true})");
    crmRequestRow("update survey", CRM_CALL(updateSurvey(2, {{"title", "Hài lòng"}})), "PATCH",
                  "/api/v1/crm/surveys/2", R"({"title":"Hài lòng"})");
    crmRequestRow("delete survey", CRM_CALL(deleteSurvey(2)), "DELETE", "/api/v1/crm/surveys/2");
    crmRequestRow("survey status", CRM_CALL(setSurveyStatus(2, u"closed"_s)), "POST",
                  "/api/v1/crm/surveys/2/status", R"({"status":"closed"})");
    crmRequestRow("survey results", CRM_CALL(surveyResults(2)), "GET",
                  "/api/v1/crm/surveys/2/results");

    crmRequestRow("overview", CRM_CALL(reportOverview()), "GET", "/api/v1/crm/reports/overview");
    crmRequestRow("revenue of 2023", CRM_CALL(reportRevenue(2023)), "GET",
                  "/api/v1/crm/reports/revenue?year=2023");
    crmRequestRow("expenses of 2026", CRM_CALL(reportExpenses(2026)), "GET",
                  "/api/v1/crm/reports/expenses?year=2026");
    // Needs the bare array that crmAnyAnswer gives for this path; its usual object would make the
    // call throw, as the rows of clientsReport show.
    crmRequestRow("clients", CRM_CALL(reportClients()), "GET", "/api/v1/crm/reports/clients");
    crmRequestRow("projects report", CRM_CALL(reportProjects()), "GET",
                  "/api/v1/crm/reports/projects");
}

void CrmMoreEndpointsTest::clientsReport_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qsizetype>("rows"); // -1: the call fails
    // An empty report is a valid answer of zero rows, not a failure. `qsizetype` is spelled out
    // because QTest requires the streamed type to match the column's, and a plain `0` would be an
    // int.
    QTest::newRow("empty array") << QByteArray("[]") << qsizetype(0);
    QTest::newRow("rows") << QByteArray(R"([{"client_name":"Lan"},{"client_name":"Quân"}])")
                          << qsizetype(2);
    QTest::newRow("object instead of array") << QByteArray(R"({"items":[]})") << qsizetype(-1);
    // One bad row fails the whole report: `Lan` comes in a proper object, but the string after it
    // makes the call throw, so no shortened list is returned.
    QTest::newRow("row no object") << QByteArray(R"([{"client_name":"Lan"},"x"])") << qsizetype(-1);
}

void CrmMoreEndpointsTest::clientsReport()
{
    QFETCH(QByteArray, data);
    QFETCH(qsizetype, rows);
    TestServer server;
    // `data` has to parse even in the failing rows: they test a wrong shape, not broken JSON.
    server.on("GET", u"/api/v1/crm/reports/clients"_s, Reply::ok(*parseJson(data)));
    Crm crm(server);
    if (rows < 0) {
        // The call stands inside the macro so that an exception counts whether it is thrown on
        // calling or while waiting. The return keeps -1 from being compared with a size.
        QVERIFY_THROWS_EXCEPTION(ApiException, awaitTask(crm.repo.reportClients()));
        return;
    }
    QCOMPARE(awaitTask(crm.repo.reportClients()).size(), rows);
}

// No widgets are used, so a QCoreApplication is enough; it still supplies the event loop on which
// the requests run. The `.moc` include after it is needed because the Q_OBJECT class is defined in
// a .cpp file.
QTEST_GUILESS_MAIN(CrmMoreEndpointsTest)
#include "crm_more_endpoints_test.moc"
