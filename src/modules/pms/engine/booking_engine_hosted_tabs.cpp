#include "modules/pms/engine/booking_engine_hosted_tabs.h"

#include "modules/pms/engine/booking_photos_tab.h"

QWidget *makeBookingEngineHostedTab(const QString &key, PmsRepository &repo, bool canManage)
{
    if (key == u"photos")
        return new BookingPhotosTab(repo, canManage);
    return nullptr;
}
