/*
 * Picks the self-contained page for a tab key and builds it without a parent; for other keys it
 * returns null, which _showTab replaces with an empty widget.
 */
#include "modules/pms/engine/booking_engine_hosted_tabs.h"

#include "modules/pms/engine/booking_currency_tab.h"
#include "modules/pms/engine/booking_photos_tab.h"
#include "modules/pms/engine/promotions_tab.h"

QWidget *makeBookingEngineHostedTab(const QString &key, PmsRepository &repo, bool canManage)
{
    if (key == u"photos")
        return new BookingPhotosTab(repo, canManage);
    if (key == u"currency")
        return new BookingCurrencyTab(repo, canManage);
    if (key == u"promotions")
        return new PromotionsTab(repo, canManage);
    return nullptr;
}
