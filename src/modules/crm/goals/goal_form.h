#pragma once

// The goal form: a dialog that creates a goal (no `goal`) or edits it, its choices taken from
// the goals' lookups (types, statuses, parents, staff, units). Yields the server's answer when
// it saved, none when closed without saving. Every key of the body is always sent: none as null,
// nobody assigned as staff 0.
//
// The dialog "goalForm" holds "goalTitle", "goalDescription", "goalType", "goalParent",
// "goalStatus", "goalStaff", "goalTarget", "goalCurrent", "goalUnit", "goalStart", "goalDue",
// "goalFormCancel" and "goalFormSave".

#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

QCoro::Task<std::optional<boost::json::object>>
showGoalForm(QWidget *context, CrmRepository &repo, boost::json::object lookups,
             std::optional<boost::json::object> goal = std::nullopt);
