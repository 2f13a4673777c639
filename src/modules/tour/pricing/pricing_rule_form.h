#pragma once

// The pricing rule form: adds a rule (no `rule`) or edits the given row. It saves before it
// closes; a check or a refused save shows its message in a red line and keeps what was typed.
//
//   if (co_await showPricingRuleForm(this, repo, tours, row))
//       reload();

#include "core/frames/dialog_end.h"

#include <QList>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class TourRepository;
class QWidget;

// True exactly when the form saved. `tours` are the tours a rule can target. The dialog
// "pricingRuleForm" holds "ruleName", "ruleTour", "ruleType", "ruleMin", "ruleMax",
// "ruleAdjustmentType", "ruleAdjustment", "rulePriority", "ruleActive", "ruleFormMessage",
// "ruleFormCancel" and "ruleFormSave".
QCoro::Task<DialogEnd> showPricingRuleForm(QWidget *context, TourRepository &repo,
                                           QList<boost::json::object> tours,
                                           std::optional<boost::json::object> rule = std::nullopt);
