#pragma once

// The company form: a dialog that creates a company (no `company`) or edits the given one.
//
//   if (co_await showCompanyForm(this, repo, company))
//       reload();

#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

// True exactly when the form saved; "Hủy" or dismissing it give false. The dialog "companyForm"
// holds the fields "company_<key>", "companyAssigned", "companyStatus", "companyFormCancel" and
// "companyFormSave".
QCoro::Task<bool> showCompanyForm(QWidget *context, CrmRepository &repo,
                                  std::optional<boost::json::object> company = std::nullopt);
