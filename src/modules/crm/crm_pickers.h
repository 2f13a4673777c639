#pragma once

// The CRM's record pickers: a search dialog over any search of rows with "id" and "name", the
// company picker (optionally creating the typed company), the picker of a relation type and the
// relation type's label. A picker yields {"id": integer or null, "name": text}, or nothing when
// closed without a choice; it never fails towards its caller.
//
//   if (auto company = co_await showCompanyPicker(this, repo, /*canCreate=*/true)) {
//       _companyId = asInt(member(*company, "id")).value_or(0);
//       _companyName = asStr(member(*company, "name"));
//   }

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

// Takes the trimmed search text; may fail with ApiException.
using RecordSearch = std::function<QCoro::Task<QList<boost::json::object>>(QString)>;

// The dialog is named "recordPicker": its field "pickerSearch", rows "pickerRow", the error
// "pickerError", the progress "pickerLoading", the no-match text "pickerEmpty", the create row
// "pickerCreate" and "pickerCancel".
QCoro::Task<std::optional<boost::json::object>>
showRecordPicker(QWidget *context, QString hint, RecordSearch search, QString title);

QCoro::Task<std::optional<boost::json::object>>
showCompanyPicker(QWidget *context, CrmRepository &repo, bool canCreate = false);

// "company": the company picker without its create row; "contact": the contact search; any
// other type: the lead search.
QCoro::Task<std::optional<boost::json::object>> pickRelated(QWidget *context, CrmRepository &repo,
                                                            QString relType);

QString relTypeLabel(const QString &type);
