#include "shell/shell_hooks.h"

#include "core/i18n.h"
#include "core/json_utils.h"
#include "notifications/app_event.h"

#include <QStringList>

using namespace Qt::StringLiterals;

void openNotificationPanel(QWidget *, const ModuleContext &, NotificationsFeed &, PmsRepository &)
{
    // The notification panel is not built yet.
}

void openBookingDetail(QWidget *, qint64, const ModuleContext &, PmsRepository &)
{
    // The booking detail is not built yet.
}

EventText describeNewBooking(const AppEvent &event)
{
    QString title = t(u"admin.app.notif.booking_created"_s, u"Booking mới"_s);
    const QString guest = asStr(member(event.data, "guest"));
    if (!guest.isEmpty())
        title += u": "_s + guest;

    QStringList parts;
    if (event.entityId)
        parts << u"#"_s + QString::number(*event.entityId);
    const QString checkin = asStr(member(event.data, "checkin"));
    const QString checkout = asStr(member(event.data, "checkout"));
    if (!checkin.isEmpty() || !checkout.isEmpty())
        parts << checkin + u" → "_s + checkout;
    const QString source = asStr(member(event.data, "source"));
    if (!source.isEmpty())
        parts << source;
    return {title, parts.join(u"  •  "_s)};
}
