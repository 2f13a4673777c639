#pragma once

// The activity form: a dialog that records one call, e-mail, meeting, note, task or other
// action against a company, a contact or a lead, and the label of each activity type.
//
//   const RecordFormEnd end = co_await showActivityForm(this, repo, json::object{
//       {"type", "company"}, {"id", 12}, {"name", "ACME"}});
//   if (end.end.changedServer()) reload();   // also after a save that may have been done

#include "modules/crm/records/record_form_end.h"

#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

// "call", "email", "meeting", "note" and "task" by their labels; anything else is "Khác".
QString activityTypeLabel(const QString &type);

// The saved activity as the server answered it; none when cancelled. With `presetRel`
// ({"type", "id", "name"}) the related record is fixed: its chip has no remove control.
// The dialog "activityForm" holds "activityType", "activityDate", "activitySubject", the
// buttons "activityRel_company|contact|lead", the chip "crmChip", "activityDescription",
// "activityCompleted", "activityFormCancel" and "activityFormSave".
QCoro::Task<RecordFormEnd>
showActivityForm(QWidget *context, CrmRepository &repo,
                 std::optional<boost::json::object> presetRel = std::nullopt);
