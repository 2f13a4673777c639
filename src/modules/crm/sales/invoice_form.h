#pragma once

// The invoice form: creates an invoice, or changes `invoice` with its `detail` (the answer of
// CrmRepository::invoice). Yields the server's answer to the save, none when closed without
// saving.
//
//   if (auto saved = co_await showInvoiceForm(this, repo, lookups)) reload();

#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

QCoro::Task<std::optional<boost::json::object>>
showInvoiceForm(QWidget *context, CrmRepository &repo, boost::json::object lookups,
                std::optional<boost::json::object> invoice = std::nullopt,
                std::optional<boost::json::object> detail = std::nullopt);
