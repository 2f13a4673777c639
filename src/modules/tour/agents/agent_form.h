#pragma once

// The agent form: adds an agent (no `agent`) or edits the given row of the agents list. It
// saves before it closes; a check or a refused save shows its message in a red line under the
// fields and keeps everything typed.
//
//   if (co_await showAgentForm(this, repo, row))
//       reload();

#include "core/frames/dialog_end.h"

#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class TourRepository;
class QWidget;

// True exactly when the form saved. The dialog "agentForm" holds "agentName", "agentContact",
// "agentPhone", "agentEmail", "agentCommissionType", "agentCommission", "agentCurrency",
// "agentCreditLimit", "agentNotes", "agentActive", "agentFormMessage", "agentFormCancel" and
// "agentFormSave".
QCoro::Task<DialogEnd> showAgentForm(QWidget *context, TourRepository &repo,
                                     std::optional<boost::json::object> agent = std::nullopt);
