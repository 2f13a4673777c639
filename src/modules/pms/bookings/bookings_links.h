#pragma once

// Where the booking list opens the other booking screens. Each yields whether the list
// should load again.

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

#include "modules/pms/bookings/booking_form_page.h"
#include "tenant/module_context.h"

class PmsRepository;
class QWidget;

namespace bookings_links {

// The booking form, the one way every screen opens it: a new booking (with the presets)
// without `id`; yes when the form saved or may have.
QCoro::Task<bool> openForm(QWidget *from, PmsRepository *repo, std::optional<qint64> id,
                           BookingFormPresets presets = {});
// Yes when the detail page was opened and has closed.
QCoro::Task<bool> openDetail(QWidget *from, PmsRepository *repo, ModuleContext ctx, qint64 id);
QCoro::Task<bool> openGroups(QWidget *from, PmsRepository *repo, ModuleContext ctx);
QCoro::Task<bool> openNoShowScanner(QWidget *from, PmsRepository *repo, ModuleContext ctx);
QCoro::Task<> openImmigrationExport(QWidget *from, PmsRepository *repo, ModuleContext ctx);

} // namespace bookings_links
