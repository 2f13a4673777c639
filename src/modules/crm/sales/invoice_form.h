#pragma once

// The invoice form: creates an invoice, or changes `invoice` with its `detail` (the answer of
// CrmRepository::invoice). Yields how the form ended.
//
//   const DocumentFormEnd end = co_await showInvoiceForm(this, repo, lookups);
//   if (end.saved || end.unconfirmed) reload();

#include "modules/crm/sales/document_form_end.h"

#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

QCoro::Task<DocumentFormEnd>
showInvoiceForm(QWidget *context, CrmRepository &repo, boost::json::object lookups,
                std::optional<boost::json::object> invoice = std::nullopt,
                std::optional<boost::json::object> detail = std::nullopt);
