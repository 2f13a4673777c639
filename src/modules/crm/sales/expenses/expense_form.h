#pragma once

// The expense form: records a new expense, or changes the `expense` row with its `detail` (the
// answer of CrmRepository::expense): name, category, amount, date, tax, project, customer,
// payment mode, whether it may be billed on, and a note. The name and the category are
// required. Yields the server's answer to the save, none when closed without saving.
//
//   if (auto saved = co_await showExpenseForm(this, repo, lookups)) reload();

#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

QCoro::Task<std::optional<boost::json::object>>
showExpenseForm(QWidget *context, CrmRepository &repo, boost::json::object lookups,
                std::optional<boost::json::object> expense = std::nullopt,
                std::optional<boost::json::object> detail = std::nullopt);
