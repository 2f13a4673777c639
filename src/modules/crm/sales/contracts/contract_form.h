#pragma once

// The contract form: creates a contract, or changes `contract` with its `detail` (the answer of
// CrmRepository::contract): subject, client, type, start and end dates, value and currency, a
// short description and the full text; no lines. The subject and the client are required.
// Yields how it ended: the server's answer to the save, or that it may have been done.
//
//   const DocumentFormEnd end = co_await showContractForm(this, repo, lookups);
//   if (end.saved || end.unconfirmed) reload();

#include "modules/crm/sales/document_form_end.h"

#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

QCoro::Task<DocumentFormEnd>
showContractForm(QWidget *context, CrmRepository &repo, boost::json::object lookups,
                 std::optional<boost::json::object> contract = std::nullopt,
                 std::optional<boost::json::object> detail = std::nullopt);
