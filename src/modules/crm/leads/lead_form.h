#pragma once

// How every CRM page reads and shows leads, and the lead dialog that creates and edits one.
//
//   for (const json::object &stage : leadMapList(member(answer, "stages"))) ...
//   row << WebCell(leadDateTime(member(lead, "next_follow_up")));
//   header->addWidget(leadStatusBadge(asStr(member(lead, "status"))));
//   const RecordFormEnd end = co_await showLeadForm(this, repo, lookups,
//       ctx.can(u"pipeline.leads.assign"_s), {.presetPipelineId = 7, .presetStageId = 12});
//   if (end.end.changedServer()) reload();   // also after a save that may have been done

#include "modules/crm/records/record_form_end.h"

#include <QColor>
#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;
class WebBadge;

// The objects of a JSON list, in order; nothing for no value or anything but a list (elements
// that are no objects are left out).
QList<boost::json::object> leadMapList(const boost::json::value &value);

// The text of a date-time cut to its date, hours and minutes (16 characters); a shorter text
// whole; no value gives the empty text.
QString leadDateTime(const boost::json::value &value);

// A stage's or tag's colour text: exactly six hexadecimal digits once the first "#" is dropped;
// the theme's grey (AppColor::secondary) for anything else.
QColor leadColor(const QString &text);

// 1 "Khẩn cấp", 2 "Cao", 3 "Trung bình", 4 "Thấp", anything else "Rất thấp".
QString leadPriorityLabel(qint64 priority);

// "won", "lost" (exactly) or anything else as open, white on the status colour; named
// "leadStatusBadge".
WebBadge *leadStatusBadge(const QString &status);

struct LeadFormOptions {
    std::optional<boost::json::object> lead; // none: a new lead
    qint64 presetPipelineId = 0;
    qint64 presetStageId = 0;
};

// How the dialog closed, with the lead as the server saved it. While its
// save runs the dialog cannot be dismissed, so a save that succeeds always reaches the caller.
// The dialog "leadForm" holds the fields "leadField_<key>" (name … currency), "leadPipeline",
// "leadStage", "leadSource", "leadPriority", "leadAssigned", "leadFollowUp", "leadCloseDate",
// the chips "leadTag-<id>" and the buttons "leadFormCancel" and "leadFormSave".
QCoro::Task<RecordFormEnd> showLeadForm(QWidget *context, CrmRepository &repo,
                                        boost::json::object lookups, bool canAssign,
                                        LeadFormOptions options = {});
