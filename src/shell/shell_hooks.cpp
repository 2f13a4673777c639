/*
 * Forwards the main window's requests to the notification code. The two open functions start their
 * work detached and return at once, so a caller learns neither when the panel or overlay closes
 * nor how it ended.
 */
#include "shell/shell_hooks.h"

#include "core/base/async.h"
#include "notifications/app_event.h"
#include "notifications/booking_overlay.h"
#include "notifications/event_description.h"
#include "notifications/notification_panel.h"

using namespace Qt::StringLiterals;

void openNotificationPanel(QWidget *context, const ModuleContext &ctx, NotificationsFeed &feed,
                           PmsRepository &pms)
{
    runDetached(showNotificationPanel(context, ctx, feed, pms));
}

void openBookingDetail(QWidget *context, qint64 bookingId, const ModuleContext &ctx,
                       PmsRepository &pms)
{
    runDetached(showBookingOverlay(context, bookingId, ctx, pms));
}

EventText describeNewBooking(const AppEvent &event)
{
    // Keeps just the two texts the notice shows from the full description.
    const EventDescription d = describeEvent(event);
    return {d.title, d.subtitle};
}
