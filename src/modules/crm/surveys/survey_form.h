#pragma once

// The survey form: a dialog that creates a survey (no `survey`) or edits its settings, its
// status choices taken from the surveys' lookups. Questions are written in the web
// administration. Yields how it closed (RecordFormEnd).
//
// The dialog "surveyForm" holds "surveyTitle", "surveyDescription", "surveyStatus",
// "surveyStart", "surveyEnd", "surveyAnonymous", "surveyFormCancel" and "surveyFormSave".

#include "modules/crm/records/record_form_end.h"

#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

QCoro::Task<RecordFormEnd> showSurveyForm(QWidget *context, CrmRepository &repo,
                                          boost::json::object lookups,
                                          std::optional<boost::json::object> survey = std::nullopt);
