#pragma once

// The goal form: a dialog that creates a goal (no `goal`) or edits it, its choices taken from
// the goals' lookups (types, statuses, parents, staff, units). Yields how it closed
// (RecordFormEnd). Every key of the body is always sent: none as null,
// nobody assigned as staff 0.
//
// The dialog "goalForm" holds "goalTitle", "goalDescription", "goalType", "goalParent",
// "goalStatus", "goalStaff", "goalTarget", "goalCurrent", "goalUnit", "goalStart", "goalDue",
// "goalFormCancel" and "goalFormSave".

#include "modules/crm/records/record_form_end.h"

#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

QCoro::Task<RecordFormEnd> showGoalForm(QWidget *context, CrmRepository &repo,
                                        boost::json::object lookups,
                                        std::optional<boost::json::object> goal = std::nullopt);
