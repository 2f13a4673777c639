#pragma once

// The survey form: a dialog that creates a survey (no `survey`) or edits its settings, its
// status choices taken from the surveys' lookups. Questions are written in the web
// administration. Yields the server's answer when it saved, none when closed without saving.
//
// The dialog "surveyForm" holds "surveyTitle", "surveyDescription", "surveyStatus",
// "surveyStart", "surveyEnd", "surveyAnonymous", "surveyFormCancel" and "surveyFormSave".

#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

QCoro::Task<std::optional<boost::json::object>>
showSurveyForm(QWidget *context, CrmRepository &repo, boost::json::object lookups,
               std::optional<boost::json::object> survey = std::nullopt);
