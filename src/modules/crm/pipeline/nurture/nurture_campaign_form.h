#pragma once

// The dialog of one nurture campaign with its step editor: steps are added at the end and
// removed anywhere, never reordered. It sends the campaign itself and stays open with what was
// typed when the server refuses it; it yields how it closed (saved, may have been saved, closed).
//
//   if (co_await changedServer(showNurtureCampaignForm(this, repo, stages, campaign))) reload();

#include "core/frames/dialog_end.h"
#include <QList>
#include <QStringList>

#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

// The eight action types in the order the form offers them.
QStringList nurtureActionTypes();

// The dialog "campaignForm": "campaignName", "campaignDescription", "campaignStage",
// "campaignActive", "addStepButton" and per step a "stepRow" holding "stepDays", "stepHours",
// "stepType", "stepData" and "removeStepButton"; `campaign` none for a new campaign.
QCoro::Task<DialogEnd> showNurtureCampaignForm(QWidget *context, CrmRepository &repo,
                                               QList<boost::json::object> stages,
                                               std::optional<boost::json::object> campaign);
