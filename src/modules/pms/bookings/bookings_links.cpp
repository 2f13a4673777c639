/*
 * Builds the booking form and opens the screens reached from the booking list, wrapping each push
 * or dialog in a coroutine that the caller awaits. A FormOpening carries either a booking id or
 * presets; newForm turns it into a page, and openForm pushes that page and reports what its
 * DialogEnd says about the server.
 */
#include "modules/pms/bookings/bookings_links.h"

#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "modules/pms/bookings/booking_detail_page.h"
#include "modules/pms/bookings/booking_form_page.h"
#include "modules/pms/frontdesk/immigration_export.h"
#include "modules/pms/frontdesk/no_show_scanner.h"
#include "modules/pms/groups/booking_groups_page.h"

namespace bookings_links {

FormOpening FormOpening::newBooking()
{
    return {};
}

FormOpening FormOpening::roomNight(qint64 roomTypeId, qint64 roomId, QDate night)
{
    // addDays rolls over month ends: a night of 30 April gives check-in 30 April and check-out 1
    // May.
    return {.presets = {.checkin = isoDate(night),
                        .checkout = isoDate(night.addDays(1)),
                        .roomTypeId = roomTypeId,
                        .roomId = roomId}};
}

FormOpening FormOpening::edit(qint64 id)
{
    return {.bookingId = id};
}

BookingFormPage *newForm(PmsRepository &repo, const FormOpening &opening)
{
    return new BookingFormPage(repo, opening.bookingId, opening.presets);
}

// `opening` is taken by value, so the coroutine keeps its own copy even when the caller's was a
// temporary.
QCoro::Task<bool> openForm(QWidget *from, PmsRepository *repo, FormOpening opening)
{
    const DialogEnd end = co_await pushFormPage(from, newForm(*repo, opening));
    co_return end.changedServer();
}

QCoro::Task<bool> openDetail(QWidget *from, PmsRepository *repo, ModuleContext ctx, qint64 id)
{
    co_await pushPage(from, new BookingDetailPage(*repo, std::move(ctx), id));
    co_return true; // the openers reload whatever the page changed
}

QCoro::Task<bool> openGroups(QWidget *from, PmsRepository *repo, ModuleContext ctx)
{
    co_await pushPage(from, new BookingGroupsPage(*repo, std::move(ctx)));
    co_return true;
}

QCoro::Task<bool> openNoShowScanner(QWidget *from, PmsRepository *repo, ModuleContext)
{
    co_return co_await showNoShowScanner(from, repo);
}

QCoro::Task<> openImmigrationExport(QWidget *from, PmsRepository *repo, ModuleContext)
{
    // Yields no value, so a caller has no result on which to base a reload.
    co_await showImmigrationExport(from, repo);
}

} // namespace bookings_links
