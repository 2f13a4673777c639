#pragma once

// The dialog of one assignment rule. It sends the rule itself and stays open with what was
// typed when the server refuses it; it yields how it closed (saved, may have been saved, closed).
//
//   if (co_await changedServer(showAssignmentRuleForm(this, repo, pipelines, rule))) reload();

#include "core/frames/dialog_end.h"
#include <QList>
#include <QString>

#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

// The strategy keys with their labels, in the order the form offers them.
QList<std::pair<QString, QString>> assignmentStrategyLabels();

// The six keys of a rule body in order: name, pipeline_id, strategy, priority, is_active,
// config_json.
boost::json::object assignmentRuleBody(const QString &name, qint64 pipelineId,
                                       const QString &strategy, qint64 priority, bool active,
                                       const QString &config);

// The dialog "ruleForm": "ruleName", "rulePipeline", "ruleStrategy", "rulePriority",
// "ruleConfig", "ruleActive"; `rule` none for a new rule.
QCoro::Task<DialogEnd> showAssignmentRuleForm(QWidget *context, CrmRepository &repo,
                                              QList<boost::json::object> pipelines,
                                              std::optional<boost::json::object> rule);
