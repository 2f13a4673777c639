#pragma once

// The contract form: creates a contract, or changes `contract` with its `detail` (the answer of
// CrmRepository::contract): subject, client, type, start and end dates, value and currency, a
// short description and the full text; no lines. The subject and the client are required.
// Yields the server's answer to the save, none when closed without saving.
//
//   if (auto saved = co_await showContractForm(this, repo, lookups)) reload();

#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QWidget;

QCoro::Task<std::optional<boost::json::object>>
showContractForm(QWidget *context, CrmRepository &repo, boost::json::object lookups,
                 std::optional<boost::json::object> contract = std::nullopt,
                 std::optional<boost::json::object> detail = std::nullopt);
