#pragma once

// An agent's own net prices per tour option and ticket type. With `canManage` rates are added
// (in a dialog over this one) and deleted; every change reloads the list.
//
//   runDetached(showAgentRates(this, repo, row, ctx.can(u"tour.agents.manage"_s)));

#include <boost/json/object.hpp>
#include <qcoro/qcorotask.h>

class TourRepository;
class QWidget;

// Ends when the dialog closed. The dialog "agentRatesDialog" holds "addRateButton",
// "agentRatesError", "agentRatesTable", "deleteRateButton" per row and "agentRatesClose"; the
// add dialog "addRateDialog" holds "rateOption", "rateUnit", "rateNetPrice", "rateValidFrom",
// "rateValidTo", "rateMessage", "rateCancel" and "rateSave".
QCoro::Task<> showAgentRates(QWidget *context, TourRepository &repo, boost::json::object agent,
                             bool canManage);
