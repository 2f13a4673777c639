#pragma once

// The estimate form: creates an estimate, or changes `estimate` with its `detail` (the answer of
// CrmRepository::estimate). Beside the invoice form's fields it carries an expiry date (a new
// or undated estimate holds for 30 calendar days from today), a reference and terms. Yields how
// the form ended.
//
//   const DocumentFormEnd end = co_await showEstimateForm(this, repo, lookups);
//   if (end.saved || end.unconfirmed) reload();

#include "modules/crm/sales/document_form_end.h"

#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

QCoro::Task<DocumentFormEnd>
showEstimateForm(QWidget *context, CrmRepository &repo, boost::json::object lookups,
                 std::optional<boost::json::object> estimate = std::nullopt,
                 std::optional<boost::json::object> detail = std::nullopt);
