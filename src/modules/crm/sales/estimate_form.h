#pragma once

// The estimate form: creates an estimate, or changes `estimate` with its `detail` (the answer of
// CrmRepository::estimate). Beside the invoice form's fields it carries an expiry date (a new
// or undated estimate holds for 30 calendar days from today), a reference and terms. Yields the
// server's answer to the save, none when closed without saving.
//
//   if (auto saved = co_await showEstimateForm(this, repo, lookups)) reload();

#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

QCoro::Task<std::optional<boost::json::object>>
showEstimateForm(QWidget *context, CrmRepository &repo, boost::json::object lookups,
                 std::optional<boost::json::object> estimate = std::nullopt,
                 std::optional<boost::json::object> detail = std::nullopt);
