#pragma once

// Where the booking list opens the other booking screens. Each yields whether the list
// should load again.

#include <QDate>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

#include "modules/pms/bookings/booking_form_page.h"
#include "tenant/module_context.h"

class PmsRepository;
class QWidget;

namespace bookings_links {

// What the booking form opens on, as the screens that open it ask for it.
struct FormOpening {
    // A new booking from today for one night, no room chosen.
    static FormOpening newBooking();
    // A new booking of `roomId` (a room of `roomTypeId`) for the night that starts on `night`:
    // the room calendar's free cell.
    static FormOpening roomNight(qint64 roomTypeId, qint64 roomId, QDate night);
    // The booking `id`, to edit.
    static FormOpening edit(qint64 id);

    std::optional<qint64> bookingId; // none: a new booking, with the presets
    BookingFormPresets presets;
};

// The booking form set up for `opening`: every screen that shows the form builds it here, the
// pages through openForm and the screen table directly.
BookingFormPage *newForm(PmsRepository &repo, const FormOpening &opening);
// Pushes that form over `from`; yes when it saved or may have.
QCoro::Task<bool> openForm(QWidget *from, PmsRepository *repo, FormOpening opening);
// Yes when the detail page was opened and has closed.
QCoro::Task<bool> openDetail(QWidget *from, PmsRepository *repo, ModuleContext ctx, qint64 id);
QCoro::Task<bool> openGroups(QWidget *from, PmsRepository *repo, ModuleContext ctx);
QCoro::Task<bool> openNoShowScanner(QWidget *from, PmsRepository *repo, ModuleContext ctx);
QCoro::Task<> openImmigrationExport(QWidget *from, PmsRepository *repo, ModuleContext ctx);

} // namespace bookings_links
