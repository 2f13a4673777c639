#pragma once

// The one place a user changes a booking's status or deletes a booking. The list, the detail
// and the calendar all call these, so questions, notices and the early check-in override are
// the same everywhere.
//
//   // A named host: GCC 12 destroys a braced temporary argument of a coroutine twice.
//   const BookingActionHost host{.widget = this, .alive = _life.watch(), .context = _ctx};
//   _actions->run([=] { return _writeThenLoad(runBookingAction(host, _repo, id, roomId, s)); });
//
// Both yield true when something changed on the server (the caller reloads), false when the
// user declined or lacks the permission. A write that failed throws: the caller runs them
// through its action runner, which says what the failure means and, after one that may have
// been done, loads again what it changed.
//
// Pages offer the actions only with the permissions below; the routines ask again, so a
// second path to an action cannot skip the check.

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "tenant/module_context.h"

class PmsRepository;

// The page an action runs for.
struct BookingActionHost {
    QWidget *widget = nullptr; // dialogs and notices go over its window
    std::weak_ptr<void> alive; // the page's PageLifetime::watch(); nothing shows once it expired
    ModuleContext context;     // the signed-in user's permissions
};

// "pms.bookings.manage": every status change.
bool canChangeBookingStatus(const ModuleContext &context);
// "pms.bookings.delete".
bool canDeleteBooking(const ModuleContext &context);

// `newStatus` is one of the status codes of pms_ui.h ("Operational" is check-in, "Completed"
// check-out) or any other text, sent as it is.
QCoro::Task<bool> runBookingAction(BookingActionHost host, PmsRepository *repository,
                                   qint64 bookingId, std::optional<qint64> roomId,
                                   QString newStatus);

QCoro::Task<bool> runDeleteBooking(BookingActionHost host, PmsRepository *repository,
                                   qint64 bookingId);
