#pragma once

// The pipeline and stage dialogs of the pipelines page. Each stays open with what was typed
// when the server refuses the save, and yields how it closed with the server's answer once it
// accepted it.
//
//   if ((co_await showPipelineForm(this, repo, pipeline)).end.changedServer()) reload();

#include "modules/crm/records/record_form_end.h"

#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

// The dialog "pipelineForm": fields "pipelineName", "pipelineDescription", "pipelineInterval",
// check boxes "pipelineDefault", "pipelineAutoRotate", "pipelineActive"; none for a new one.
QCoro::Task<RecordFormEnd> showPipelineForm(QWidget *context, CrmRepository &repo,
                                            std::optional<boost::json::object> pipeline);

// The dialog "stageForm": fields "stageName", "stageColor", "stageProbability", "stageSla" and
// the drop-down "stageAutoAction"; `stage` none for a new stage of `pipeline`.
QCoro::Task<RecordFormEnd> showStageForm(QWidget *context, CrmRepository &repo,
                                         boost::json::object pipeline,
                                         std::optional<boost::json::object> stage);

// A typed whole number (trimmed); none for anything else ("12.5", "abc", empty).
std::optional<qint64> pipelineWholeNumber(const QString &text);
