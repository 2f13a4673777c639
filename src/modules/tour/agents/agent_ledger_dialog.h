#pragma once

// An agent's account: the debts its bookings raise, its payments and adjustments with the
// running balance. With `canManage` a payment can be recorded; it reloads the ledger and
// calls `reload` so the page beneath shows the new debt.
//
//   runDetached(showAgentLedger(this, repo, row, ctx.can(u"tour.agents.manage"_s), reload));

#include <boost/json/object.hpp>
#include <functional>
#include <qcoro/qcorotask.h>

class TourRepository;
class QWidget;

// Ends when the dialog closed. The dialog "agentLedgerDialog" holds "agentLedgerLimit",
// "agentLedgerBalance", "agentPayButton", "agentLedgerError", "agentLedgerTable" and
// "agentLedgerClose"; the payment dialog "agentPaymentDialog" holds "paymentAmount",
// "paymentNotes", "paymentMessage", "paymentCancel" and "paymentSave".
QCoro::Task<> showAgentLedger(QWidget *context, TourRepository &repo, boost::json::object agent,
                              bool canManage, std::function<void()> reload);
