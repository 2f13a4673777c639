#include "modules/pms/engine/booking_engine_hosted_tabs.h"

QWidget *makeBookingEngineHostedTab(const QString &key, PmsRepository &repo, bool canManage)
{
    Q_UNUSED(key);
    Q_UNUSED(repo);
    Q_UNUSED(canManage);
    return nullptr;
}
