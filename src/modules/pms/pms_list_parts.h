#pragma once

// What the hotel module's list pages (hotels, room types, service catalogue) share: their
// frame, the page header over a body slot, padded and scrolled as one; and one action run with
// its outcome told in a snack.
//
//   _bodyLayout = pmsListPageFrame(this, new PageHeader(title, actions));
//   if (co_await pmsRunAction(this, alive, std::move(action), done) && !alive.expired())
//       reload();

#include <QString>
#include <boost/json/value.hpp>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class QVBoxLayout;
class QWidget;

// Lays `page` out as `header` over an empty body slot and returns the slot's layout, which the
// page fills on every render. `page` must have no layout yet.
QVBoxLayout *pmsListPageFrame(QWidget *page, QWidget *header);

// Awaits `action` through answerOrNotice: a failure is shown as a red snack over `page`,
// success as the snack `done`; true only on success. Once `alive` has expired nothing is shown
// and the answer is false.
QCoro::Task<bool> pmsRunAction(QWidget *page, std::weak_ptr<void> alive,
                               std::function<QCoro::Task<boost::json::value>()> action,
                               QString done);
