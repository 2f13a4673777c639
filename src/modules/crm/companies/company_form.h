#pragma once

// The company form: a dialog that creates a company (no `company`) or edits the given one.
//
//   if (co_await changedServer(showCompanyForm(this, repo, company)))
//       reload();

#include "core/frames/dialog_end.h"

#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

// How the form closed: saved, may have been saved (reload all the same) or closed by "Hủy" or
// dismissing it. The dialog "companyForm" holds the fields "company_<key>", "companyAssigned",
// "companyStatus", "companyFormCancel" and "companyFormSave".
QCoro::Task<DialogEnd> showCompanyForm(QWidget *context, CrmRepository &repo,
                                       std::optional<boost::json::object> company = std::nullopt);
