/*
 * Turns the lead pipeline operations into HTTP calls below the pipeline base path. A method builds
 * its path with _pipelinePath(), adds an id through _record() where a single record is meant, and
 * awaits one of the private helpers, which sends the request and shapes the answer. Nothing is
 * cached between calls, so after a change the caller has to read again to see the new state. The
 * lists here are not paged: they come back as the whole data object, and picking the rows out of
 * it is left to the caller.
 */
#include "modules/crm/crm_repository.h"

#include "core/base/json_utils.h"

using namespace Qt::StringLiterals;

// ---- Pipelines and stages ----

QCoro::Task<json::object> CrmRepository::pipelines()
{
    co_return co_await _getObject(_pipelinePath("pipelines"));
}

QCoro::Task<json::object> CrmRepository::createPipeline(json::object body)
{
    // The body is a by-value parameter, so it lives in the coroutine frame and can be moved on
    // without touching the caller's object.
    co_return co_await _post(_pipelinePath("pipelines"), std::move(body));
}

QCoro::Task<json::object> CrmRepository::updatePipeline(qint64 id, json::object body)
{
    co_return co_await _patch(_record(_pipelinePath("pipelines"), id), std::move(body));
}

QCoro::Task<json::value> CrmRepository::deletePipeline(qint64 id)
{
    co_return co_await _delete(_record(_pipelinePath("pipelines"), id));
}

QCoro::Task<json::object> CrmRepository::duplicatePipeline(qint64 id)
{
    // The action follows the id: for id 7 the path ends in "pipelines/7/duplicate". No body is
    // given, so the helper's default empty object is used.
    co_return co_await _post(_record(_pipelinePath("pipelines"), id, "duplicate"));
}

QCoro::Task<json::object> CrmRepository::createPipelineStage(json::object body)
{
    // The path names no pipeline, so whatever ties the new stage to one has to be in the body.
    co_return co_await _post(_pipelinePath("pipelines/stages"), std::move(body));
}

QCoro::Task<json::object> CrmRepository::updatePipelineStage(qint64 stageId, json::object body)
{
    // Stages are addressed by their own id, not below their pipeline: stage 9 is
    // "pipelines/stages/9".
    co_return co_await _patch(_record(_pipelinePath("pipelines/stages"), stageId), std::move(body));
}

QCoro::Task<json::value> CrmRepository::deletePipelineStage(qint64 stageId)
{
    co_return co_await _delete(_record(_pipelinePath("pipelines/stages"), stageId));
}

// ---- Board ----
QCoro::Task<json::object> CrmRepository::leadBoard(qint64 pipelineId)
{
    // number() drops an id of 0 or below, so leadBoard(0) asks for the board with an empty query,
    // while leadBoard(3) sends "pipeline_id=3".
    co_return co_await _getObject(_pipelinePath("board"),
                                  Query().number("pipeline_id", pipelineId).pairs());
}

// ---- Assignment ----

QCoro::Task<json::object> CrmRepository::assignmentRules()
{
    co_return co_await _getObject(_pipelinePath("assignment"));
}

QCoro::Task<json::object> CrmRepository::createAssignmentRule(json::object body)
{
    co_return co_await _post(_pipelinePath("assignment"), std::move(body));
}

QCoro::Task<json::object> CrmRepository::updateAssignmentRule(qint64 id, json::object body)
{
    co_return co_await _patch(_record(_pipelinePath("assignment"), id), std::move(body));
}

QCoro::Task<json::value> CrmRepository::deleteAssignmentRule(qint64 id)
{
    co_return co_await _delete(_record(_pipelinePath("assignment"), id));
}

QCoro::Task<json::object> CrmRepository::distributeLeads(qint64 ruleId)
{
    // Here the id comes last, as in "assignment/distribute/5", so the verb is part of the base
    // path and not the action argument of _record(), which would put it after the id.
    co_return co_await _post(_record(_pipelinePath("assignment/distribute"), ruleId));
}

QCoro::Task<json::object> CrmRepository::rotateLeads()
{
    co_return co_await _post(_pipelinePath("assignment/rotate"));
}

// ---- Nurture ----

QCoro::Task<json::object> CrmRepository::nurtureCampaigns()
{
    co_return co_await _getObject(_pipelinePath("nurture"));
}

QCoro::Task<json::object> CrmRepository::nurtureStages()
{
    // "stages" takes the place where a campaign id stands in the update and delete paths.
    co_return co_await _getObject(_pipelinePath("nurture/stages"));
}

QCoro::Task<json::object> CrmRepository::createNurtureCampaign(json::object body)
{
    co_return co_await _post(_pipelinePath("nurture"), std::move(body));
}

QCoro::Task<json::object> CrmRepository::updateNurtureCampaign(qint64 id, json::object body)
{
    co_return co_await _patch(_record(_pipelinePath("nurture"), id), std::move(body));
}

QCoro::Task<json::value> CrmRepository::deleteNurtureCampaign(qint64 id)
{
    co_return co_await _delete(_record(_pipelinePath("nurture"), id));
}

// ---- Sources ----

QCoro::Task<json::object> CrmRepository::pipelineSources()
{
    co_return co_await _getObject(_pipelinePath("sources"));
}

QCoro::Task<json::object> CrmRepository::createPipelineSource(json::object body)
{
    co_return co_await _post(_pipelinePath("sources"), std::move(body));
}

QCoro::Task<json::object> CrmRepository::updatePipelineSource(qint64 id, json::object body)
{
    co_return co_await _patch(_record(_pipelinePath("sources"), id), std::move(body));
}

QCoro::Task<json::value> CrmRepository::deletePipelineSource(qint64 id)
{
    co_return co_await _delete(_record(_pipelinePath("sources"), id));
}

// ---- Reports and dashboard ----

QCoro::Task<json::object> CrmRepository::pipelineReports()
{
    co_return co_await _getObject(_pipelinePath("reports"));
}

QCoro::Task<json::object> CrmRepository::pipelineReportsCsv()
{
    // The answer must be a JSON object like the other reports; a bare CSV text as data would fail
    // with an ApiException.
    co_return co_await _getObject(_pipelinePath("reports/csv"));
}

QCoro::Task<json::object> CrmRepository::pipelineDashboard()
{
    co_return co_await _getObject(_pipelinePath("dashboard"));
}
