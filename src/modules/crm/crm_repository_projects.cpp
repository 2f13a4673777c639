/*
 * Covers projects, goals, surveys and the CRM reports, all below the plain CRM base path. Lists go
 * through _page() with a query that leaves out empty filters, single records through _record(),
 * and writes hand their body on to _post() or _patch(). Goal check-ins and survey status changes
 * build their small bodies here, so their keys are fixed in this code and not by the caller. The
 * two yearly reports build their query by hand, and the client report is the one result unpacked
 * as a bare list.
 */
#include "modules/crm/crm_repository.h"

#include "core/base/json_utils.h"

using namespace Qt::StringLiterals;

// ---- Projects ----
QCoro::Task<CrmPage> CrmRepository::projects(qint64 page, QString q, QString status)
{
    // For projects(2, "", "open") the query is page=2 and status=open; the empty search text is
    // left out, not sent as an empty filter.
    co_return co_await _page(_path("projects"),
                             Query().page(page).text("q", q).text("status", status));
}

QCoro::Task<json::object> CrmRepository::project(qint64 id)
{
    co_return co_await _getObject(_record(_path("projects"), id));
}

QCoro::Task<json::object> CrmRepository::createProject(json::object body)
{
    co_return co_await _post(_path("projects"), std::move(body));
}

QCoro::Task<json::object> CrmRepository::updateProject(qint64 id, json::object body)
{
    co_return co_await _patch(_record(_path("projects"), id), std::move(body));
}

QCoro::Task<json::value> CrmRepository::deleteProject(qint64 id)
{
    co_return co_await _delete(_record(_path("projects"), id));
}

// ---- Goals ----
QCoro::Task<CrmPage> CrmRepository::goals(qint64 page, QString q, QString status)
{
    co_return co_await _page(_path("goals"),
                             Query().page(page).text("q", q).text("status", status));
}

QCoro::Task<json::object> CrmRepository::goal(qint64 id)
{
    co_return co_await _getObject(_record(_path("goals"), id));
}

QCoro::Task<json::object> CrmRepository::goalLookups()
{
    // A fixed word stands where goal() puts the id, so this reads the form's choices without
    // needing a goal.
    co_return co_await _getObject(_path("goals/lookups"));
}

QCoro::Task<json::object> CrmRepository::createGoal(json::object body)
{
    co_return co_await _post(_path("goals"), std::move(body));
}

QCoro::Task<json::object> CrmRepository::updateGoal(qint64 id, json::object body)
{
    co_return co_await _patch(_record(_path("goals"), id), std::move(body));
}

QCoro::Task<json::value> CrmRepository::deleteGoal(qint64 id)
{
    co_return co_await _delete(_record(_path("goals"), id));
}

QCoro::Task<json::object> CrmRepository::checkInGoal(qint64 id, qint64 progress,
                                                     std::optional<double> currentValue,
                                                     QString notes)
{
    json::object body;
    // Progress goes out as an integer exactly as passed; no range is enforced on this side.
    body["progress"] = progress;
    // The test is for presence, not for the number: a value of 0.0 is still sent, and only
    // std::nullopt leaves the key out.
    if (currentValue)
        body["current_value"] = *currentValue;
    // Set without a condition, so the key is there even when the notes are empty.
    body["notes"] = toJson(notes);
    co_return co_await _post(_record(_path("goals"), id, "check-in"), std::move(body));
}

// ---- Surveys ----
QCoro::Task<CrmPage> CrmRepository::surveys(qint64 page, QString q, QString status)
{
    co_return co_await _page(_path("surveys"),
                             Query().page(page).text("q", q).text("status", status));
}

QCoro::Task<json::object> CrmRepository::survey(qint64 id)
{
    co_return co_await _getObject(_record(_path("surveys"), id));
}

QCoro::Task<json::object> CrmRepository::surveyLookups()
{
    co_return co_await _getObject(_path("surveys/lookups"));
}

QCoro::Task<json::object> CrmRepository::createSurvey(json::object body)
{
    co_return co_await _post(_path("surveys"), std::move(body));
}

QCoro::Task<json::object> CrmRepository::updateSurvey(qint64 id, json::object body)
{
    co_return co_await _patch(_record(_path("surveys"), id), std::move(body));
}

QCoro::Task<json::value> CrmRepository::deleteSurvey(qint64 id)
{
    co_return co_await _delete(_record(_path("surveys"), id));
}

QCoro::Task<json::object> CrmRepository::setSurveyStatus(qint64 id, QString status)
{
    // The status goes into the body as it is, also when empty; the omission rule for empty texts
    // belongs to queries, not to bodies.
    json::object body{{"status", toJson(status)}};
    co_return co_await _post(_record(_path("surveys"), id, "status"), std::move(body));
}

QCoro::Task<json::object> CrmRepository::surveyResults(qint64 id)
{
    // Results are a sub-resource of the survey, for id 4 "surveys/4/results", and are not fetched
    // by survey().
    co_return co_await _getObject(_record(_path("surveys"), id, "results"));
}

// ---- Reports ----

QCoro::Task<json::object> CrmRepository::reportOverview()
{
    co_return co_await _getObject(_path("reports/overview"));
}

QCoro::Task<json::object> CrmRepository::reportRevenue(qint64 year)
{
    // The pair is written directly instead of through number(), which would drop a year of 0 or
    // below; here the year is always part of the request.
    ApiQuery query{{u"year"_s, QString::number(year)}};
    co_return co_await _getObject(_path("reports/revenue"), std::move(query));
}

QCoro::Task<json::object> CrmRepository::reportExpenses(qint64 year)
{
    ApiQuery query{{u"year"_s, QString::number(year)}};
    co_return co_await _getObject(_path("reports/expenses"), std::move(query));
}

QCoro::Task<QList<json::object>> CrmRepository::reportClients()
{
    // A null key tells _list() that the data itself is the list. _get() is used because
    // _getObject() would reject a list; a row that is no object still fails with an ApiException.
    co_return _list(co_await _get(_path("reports/clients")), nullptr);
}

QCoro::Task<json::object> CrmRepository::reportProjects()
{
    co_return co_await _getObject(_path("reports/projects"));
}
