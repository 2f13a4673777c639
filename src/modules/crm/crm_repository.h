#pragma once

// The CRM module's data access: customers, leads, sales documents, pipelines and projects.
// Every operation sends one request under "/api/v1/crm" (the lead and pipeline family under
// "/api/v1/crm/pipeline") through the one shared ApiClient and hands back the answer's data as a
// CrmPage, an object, a list of objects or untouched. Making one sends nothing.
//
//   CrmRepository repo(api);
//   CrmPage page = co_await repo.companies(2, u"Biển Xanh"_s);
//   co_await repo.updateCompany(42, body);      // bodies go out as given
//
// Queries: "page" always on paged lists; texts only when not empty (never trimmed here);
// numbers only above 0; "per_page" never. Failures: ApiException from ApiClient unchanged; an
// answer of another shape than the operation's result fails with an ApiException carrying the
// request-failed text.

#include "core/base/api_client.h"
#include "core/base/api_query.h"

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

// One page of a paged list as the server answered it.
struct CrmPage {
    QList<boost::json::object> items;
    qint64 total = 0;
    qint64 page = 1;
    qint64 perPage = 20;
    boost::json::object raw; // the whole data object, for figures beyond the four above

    // Throws ApiException when `data` is no object, "items" no list or a row no object.
    static CrmPage fromJson(const boost::json::value &data);
};

// The lead list's filters, each sent only when set.
struct CrmLeadFilter {
    qint64 page = 1;
    qint64 stageId = 0;
    QString status; // "open", "won", "lost"; empty for all
    QString source;
    qint64 assigned = 0;
};

class CrmRepository {
public:
    using Object = boost::json::object;
    using Value = boost::json::value;
    using Rows = QList<boost::json::object>;

    explicit CrmRepository(ApiClient &api);

    ApiClient &api() const { return *_api; }

    // ---- Customers, leads and tasks (crm_repository.cpp) ----
    QCoro::Task<CrmPage> companies(qint64 page, QString q);
    QCoro::Task<Object> company(qint64 id);
    QCoro::Task<Object> createCompany(Object body);
    QCoro::Task<Object> updateCompany(qint64 id, Object body);
    QCoro::Task<Value> deleteCompany(qint64 id);
    QCoro::Task<Rows> pickCompanies(QString q);
    QCoro::Task<Rows> staff();

    QCoro::Task<CrmPage> contacts(qint64 page, QString q, qint64 companyId);
    QCoro::Task<Object> contact(qint64 id);
    QCoro::Task<Object> createContact(Object body);
    QCoro::Task<Object> updateContact(qint64 id, Object body);
    QCoro::Task<Value> deleteContact(qint64 id);
    QCoro::Task<Rows> pickContacts(QString q);

    QCoro::Task<CrmPage> activities(qint64 page, QString q, QString relType, QString status,
                                    QString type);
    QCoro::Task<Object> createActivity(Object body);
    QCoro::Task<Object> completeActivity(qint64 id);
    QCoro::Task<Object> reopenActivity(qint64 id);

    QCoro::Task<CrmPage> tasks(qint64 page, QString q, qint64 status, qint64 priority,
                               qint64 projectId, qint64 assigned, QString scope);
    QCoro::Task<Object> taskLookups();
    QCoro::Task<Object> createTask(Object body);
    QCoro::Task<Object> updateTask(qint64 id, Object body);
    QCoro::Task<Object> setTaskStatus(qint64 id, qint64 status);
    QCoro::Task<Value> deleteTask(qint64 id);

    using LeadFilter = CrmLeadFilter;
    QCoro::Task<CrmPage> leads(QString q, LeadFilter filter = {});
    QCoro::Task<Object> lead(qint64 id);
    QCoro::Task<Object> leadLookups();
    QCoro::Task<Object> createLead(Object body);
    QCoro::Task<Object> updateLead(qint64 id, Object body);
    QCoro::Task<Value> deleteLead(qint64 id);
    QCoro::Task<Object> moveLead(qint64 id, qint64 stageId);
    QCoro::Task<Object> addLeadNote(qint64 id, QString note);
    QCoro::Task<Object> assignLead(qint64 id, qint64 staffId);
    QCoro::Task<Object> convertLead(qint64 id);
    QCoro::Task<Object> wonLead(qint64 id);
    QCoro::Task<Object> lostLead(qint64 id, QString reason);
    QCoro::Task<Object> reopenLead(qint64 id);

    QCoro::Task<Object> crmSettings();
    QCoro::Task<Object> saveCrmSettings(Object body);
    QCoro::Task<Object> createLeadSource(Object body);
    QCoro::Task<Value> deleteLeadSource(qint64 id);
    QCoro::Task<Object> createLeadStatus(Object body);
    QCoro::Task<Value> deleteLeadStatus(qint64 id);

    QCoro::Task<Object> notificationLookups();
    QCoro::Task<Object> notificationPreview(Object body);
    QCoro::Task<Object> sendNotification(Object body);
    QCoro::Task<CrmPage> notificationLog();

    QCoro::Task<CrmPage> exports(qint64 page);
    QCoro::Task<Object> exportDashboard();
    QCoro::Task<Object> exportLookups();
    QCoro::Task<Object> runExport(Object body);
    QCoro::Task<Object> exportCsv(qint64 id);

    QCoro::Task<Object> dashboard();

    // ---- Sales documents (crm_repository_sales.cpp) ----
    QCoro::Task<CrmPage> estimates(qint64 page, QString q, qint64 status);
    QCoro::Task<Object> estimate(qint64 id);
    QCoro::Task<Object> estimateLookups();
    QCoro::Task<Object> createEstimate(Object body);
    QCoro::Task<Object> updateEstimate(qint64 id, Object body);
    QCoro::Task<Value> deleteEstimate(qint64 id);
    QCoro::Task<Value> sendEstimate(qint64 id);
    QCoro::Task<Object> convertEstimate(qint64 id);

    QCoro::Task<CrmPage> invoices(QString q, qint64 page = 1, qint64 status = 0);
    QCoro::Task<Object> invoice(qint64 id);
    QCoro::Task<Object> invoiceLookups();
    QCoro::Task<Object> createInvoice(Object body);
    QCoro::Task<Object> updateInvoice(qint64 id, Object body);
    QCoro::Task<Value> deleteInvoice(qint64 id);
    QCoro::Task<Value> sendInvoice(qint64 id);
    QCoro::Task<Value> cancelInvoice(qint64 id);
    QCoro::Task<Object> issueEinvoice(qint64 id);
    QCoro::Task<Object> addInvoicePayment(qint64 id, Object body);
    QCoro::Task<Value> updateInvoicePayment(qint64 paymentId, Object body);
    QCoro::Task<Value> deleteInvoicePayment(qint64 paymentId);
    QCoro::Task<Object> applyInvoiceCredit(qint64 id, qint64 creditNoteId, double amount);

    QCoro::Task<CrmPage> creditNotes(qint64 page, QString q, qint64 status);
    QCoro::Task<Object> creditNote(qint64 id);
    QCoro::Task<Object> creditNoteLookups();
    QCoro::Task<Object> createCreditNote(Object body);
    QCoro::Task<Object> updateCreditNote(qint64 id, Object body);
    QCoro::Task<Value> deleteCreditNote(qint64 id);
    QCoro::Task<Object> applyCreditNote(qint64 id, qint64 invoiceId, double amount);

    QCoro::Task<CrmPage> proposals(qint64 page, QString q, qint64 status);
    QCoro::Task<Object> proposal(qint64 id);
    QCoro::Task<Value> setProposalStatus(qint64 id, qint64 status);
    QCoro::Task<Value> deleteProposal(qint64 id);

    // `status` is left out only when it is "all".
    QCoro::Task<CrmPage> contracts(qint64 page, QString q, QString status);
    QCoro::Task<Object> contract(qint64 id);
    QCoro::Task<Object> contractLookups();
    QCoro::Task<Object> createContract(Object body);
    QCoro::Task<Object> updateContract(qint64 id, Object body);
    QCoro::Task<Value> deleteContract(qint64 id);
    QCoro::Task<Value> sendContract(qint64 id);

    QCoro::Task<CrmPage> payments(qint64 page, QString q, QString paymentMode, QString dateFrom,
                                  QString dateTo);
    QCoro::Task<Object> payment(qint64 id);

    QCoro::Task<CrmPage> expenses(qint64 page, QString q, QString category, QString dateFrom,
                                  QString dateTo);
    QCoro::Task<Object> expense(qint64 id);
    QCoro::Task<Object> expenseLookups();
    QCoro::Task<Object> createExpense(Object body);
    QCoro::Task<Object> updateExpense(qint64 id, Object body);
    QCoro::Task<Value> deleteExpense(qint64 id);

    // ---- Pipelines (crm_repository_pipeline.cpp) ----
    QCoro::Task<Object> pipelines();
    QCoro::Task<Object> createPipeline(Object body);
    QCoro::Task<Object> updatePipeline(qint64 id, Object body);
    QCoro::Task<Value> deletePipeline(qint64 id);
    QCoro::Task<Object> duplicatePipeline(qint64 id);
    QCoro::Task<Object> createPipelineStage(Object body);
    QCoro::Task<Object> updatePipelineStage(qint64 stageId, Object body);
    QCoro::Task<Value> deletePipelineStage(qint64 stageId);

    // "pipeline_id" only above 0; otherwise the server picks the pipeline.
    QCoro::Task<Object> leadBoard(qint64 pipelineId);

    QCoro::Task<Object> assignmentRules();
    QCoro::Task<Object> createAssignmentRule(Object body);
    QCoro::Task<Object> updateAssignmentRule(qint64 id, Object body);
    QCoro::Task<Value> deleteAssignmentRule(qint64 id);
    QCoro::Task<Object> distributeLeads(qint64 ruleId);
    QCoro::Task<Object> rotateLeads();

    QCoro::Task<Object> nurtureCampaigns();
    QCoro::Task<Object> nurtureStages();
    QCoro::Task<Object> createNurtureCampaign(Object body);
    QCoro::Task<Object> updateNurtureCampaign(qint64 id, Object body);
    QCoro::Task<Value> deleteNurtureCampaign(qint64 id);

    QCoro::Task<Object> pipelineSources();
    QCoro::Task<Object> createPipelineSource(Object body);
    QCoro::Task<Object> updatePipelineSource(qint64 id, Object body);
    QCoro::Task<Value> deletePipelineSource(qint64 id);

    QCoro::Task<Object> pipelineReports();
    QCoro::Task<Object> pipelineReportsCsv();
    QCoro::Task<Object> pipelineDashboard();

    // ---- Projects, goals, surveys and reports (crm_repository_projects.cpp) ----
    QCoro::Task<CrmPage> projects(qint64 page, QString q, QString status);
    QCoro::Task<Object> project(qint64 id);
    QCoro::Task<Object> createProject(Object body);
    QCoro::Task<Object> updateProject(qint64 id, Object body);
    QCoro::Task<Value> deleteProject(qint64 id);

    QCoro::Task<CrmPage> goals(qint64 page, QString q, QString status);
    QCoro::Task<Object> goal(qint64 id);
    QCoro::Task<Object> goalLookups();
    QCoro::Task<Object> createGoal(Object body);
    QCoro::Task<Object> updateGoal(qint64 id, Object body);
    QCoro::Task<Value> deleteGoal(qint64 id);
    // "current_value" is sent only with a value; "notes" always.
    QCoro::Task<Object> checkInGoal(qint64 id, qint64 progress, std::optional<double> currentValue,
                                    QString notes);

    QCoro::Task<CrmPage> surveys(qint64 page, QString q, QString status);
    QCoro::Task<Object> survey(qint64 id);
    QCoro::Task<Object> surveyLookups();
    QCoro::Task<Object> createSurvey(Object body);
    QCoro::Task<Object> updateSurvey(qint64 id, Object body);
    QCoro::Task<Value> deleteSurvey(qint64 id);
    QCoro::Task<Object> setSurveyStatus(qint64 id, QString status);
    QCoro::Task<Object> surveyResults(qint64 id);

    QCoro::Task<Object> reportOverview();
    QCoro::Task<Object> reportRevenue(qint64 year);
    QCoro::Task<Object> reportExpenses(qint64 year);
    // The data itself is the list.
    QCoro::Task<Rows> reportClients();
    QCoro::Task<Object> reportProjects();

private:
    // A query built in the order of its keys, with the omission rules of the header.
    using Query = ApiQueryBuilder;

    // "/api/v1/crm" + "/" + segment, or the pipeline family's base.
    static QString _path(const char *segment);
    static QString _pipelinePath(const char *segment);
    // base + "/" + segment + "/" + id (+ "/" + action).
    static QString _record(const QString &base, qint64 id, const char *action = nullptr);

    QCoro::Task<Value> _get(QString path, std::optional<ApiQuery> query = std::nullopt);
    QCoro::Task<CrmPage> _page(QString path, Query query);
    QCoro::Task<Object> _getObject(QString path, std::optional<ApiQuery> query = std::nullopt);
    QCoro::Task<Object> _post(QString path, Object body = {});
    QCoro::Task<Value> _postRaw(QString path, Object body = {});
    QCoro::Task<Object> _patch(QString path, Object body);
    QCoro::Task<Value> _delete(QString path);

    static Object _m(const Value &data);
    // The list under `key` of the data object (the data itself without a key); each row an object.
    static Rows _list(const Value &data, const char *key);

    ApiClient *_api;
};
