#pragma once

// Where the booking list opens the other booking screens. Each yields whether the list
// should load again.

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

#include "tenant/module_context.h"

class PmsRepository;
class QWidget;

namespace bookings_links {

// A new booking without `id`; yes when the form saved.
QCoro::Task<bool> openForm(QWidget *from, PmsRepository *repo, std::optional<qint64> id);
// Yes when the detail page was opened and has closed.
QCoro::Task<bool> openDetail(QWidget *from, PmsRepository *repo, ModuleContext ctx, qint64 id);
QCoro::Task<bool> openGroups(QWidget *from, PmsRepository *repo, ModuleContext ctx);
QCoro::Task<bool> openNoShowScanner(QWidget *from, PmsRepository *repo, ModuleContext ctx);
QCoro::Task<> openImmigrationExport(QWidget *from, PmsRepository *repo, ModuleContext ctx);

} // namespace bookings_links
