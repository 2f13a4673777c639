#pragma once

// The project form: a dialog that creates a project (no `project`) or edits it. Its values come
// from `detail`'s "project" object when there is one, else from `project`. Yields how it
// closed (RecordFormEnd).
//
// The dialog "projectForm" holds "projectName", "projectClient", "projectStatus",
// "projectBilling", "projectStart", "projectDeadline", "projectCost", "projectRate",
// "projectHours", "projectDescription", "projectNotes", "projectFormCancel" and
// "projectFormSave".

#include "modules/crm/records/record_form_end.h"

#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

QCoro::Task<RecordFormEnd>
showProjectForm(QWidget *context, CrmRepository &repo,
                std::optional<boost::json::object> project = std::nullopt,
                std::optional<boost::json::object> detail = std::nullopt);
