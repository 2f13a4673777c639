#pragma once

// The group form: a dialog that creates a group (no `group`) or edits the given one.
//
//   if (co_await showBookingGroupForm(this, repo, group))
//       reload();

#include "core/frames/dialog_end.h"

#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class PmsRepository;
class QWidget;

// True exactly when the form saved; "Hủy" or dismissing the dialog give false. The dialog is a
// child of `context`: when that goes first, the wait ends with it and nothing is yielded.
QCoro::Task<DialogEnd>
showBookingGroupForm(QWidget *context, PmsRepository &repo,
                     std::optional<boost::json::object> group = std::nullopt);
