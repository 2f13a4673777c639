#pragma once

// The expense form: records a new expense, or changes the `expense` row with its `detail` (the
// answer of CrmRepository::expense): name, category, amount, date, tax, project, customer,
// payment mode, whether it may be billed on, and a note. The name and the category are
// required. Yields how it ended: the server's answer to the save, or that it may have been done.
//
//   const DocumentFormEnd end = co_await showExpenseForm(this, repo, lookups);
//   if (end.saved || end.unconfirmed) reload();

#include "modules/crm/sales/document_form_end.h"
#include <QString>

#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

QCoro::Task<DocumentFormEnd>
showExpenseForm(QWidget *context, CrmRepository &repo, boost::json::object lookups,
                std::optional<boost::json::object> expense = std::nullopt,
                std::optional<boost::json::object> detail = std::nullopt);
