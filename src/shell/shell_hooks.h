#pragma once

// Where the main window hands over to screens built elsewhere: the notification panel, the
// booking detail over the current page, and the description of a new-booking event.
//
//   openBookingDetail(this, *event.entityId, ctx, repos.pms);

#include <QString>
#include <qglobal.h>

class ModuleContext;
class NotificationsFeed;
class PmsRepository;
class QWidget;
struct AppEvent;

// The bell of the header: opens the notification panel.
void openNotificationPanel(QWidget *context, const ModuleContext &ctx, NotificationsFeed &feed,
                           PmsRepository &pms);

// The "Xem" action of the new-booking notice: the booking's detail over the current page.
void openBookingDetail(QWidget *context, qint64 bookingId, const ModuleContext &ctx,
                       PmsRepository &pms);

struct EventText {
    QString title;
    QString subtitle; // may be empty
};

// Title and subtitle of a "pms.booking.created" event.
EventText describeNewBooking(const AppEvent &event);
