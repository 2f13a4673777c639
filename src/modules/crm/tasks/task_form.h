#pragma once

// The task dialog that creates or edits one CRM task, and how task statuses and priorities
// are labelled and coloured. Task priorities rise from 1 (low) to 4 (urgent), unlike leads'.
//
//   const RecordFormEnd end = co_await showTaskForm(this, repo, lookups, row);   // row: an edit
//   if (end.end.changedServer()) reload();   // also after a save that may have been done
//   badge = new WebBadge(taskStatusLabel(status), taskStatusColor(status));

#include "modules/crm/records/record_form_end.h"

#include <QColor>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

// 1 "Cần làm", 2 "Đang làm", 3 "Chờ phản hồi", 4 and anything else "Hoàn tất".
QString taskStatusLabel(qint64 status);
// Grey, teal, amber, green; grey for anything else.
QColor taskStatusColor(qint64 status);
// 1 "Thấp", 2 "Trung bình", 3 "Cao", 4 and anything else "Khẩn cấp".
QString taskPriorityLabel(qint64 priority);
// Teal, grey, amber, red; grey for anything else.
QColor taskPriorityColor(qint64 priority);

// How the dialog closed, with the saved task as the server answered. `lookups` holds
// "projects" and "staff"; `task` is the list's row for an edit. While its save runs the dialog
// cannot be dismissed. The dialog "taskForm" holds "taskName", "taskDescription",
// "taskPriority", "taskStatus", "taskAssigned", "taskProject", "taskStart", "taskDue", the
// buttons "taskRel_company|contact|lead", the chip "crmChip", "taskPublic", "taskBillable",
// "taskFormCancel" and "taskFormSave".
QCoro::Task<RecordFormEnd> showTaskForm(QWidget *context, CrmRepository &repo,
                                        boost::json::object lookups,
                                        std::optional<boost::json::object> task = std::nullopt);
