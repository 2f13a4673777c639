#pragma once

// The tour form: a dialog that creates a tour (no `tour`) or edits the given row of the list.
// It saves before it closes; a refused save shows the server's message above the fields.
//
//   if (co_await showTourForm(this, repo, row))
//       reload();

#include "core/frames/dialog_end.h"

#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class TourRepository;
class QWidget;

// True exactly when the form saved. The dialog "tourForm" holds "tourName", "tourType",
// "tourCurrency", "tourDays", "tourNights", "tourMaxPax", "tourBasePrice", "tourChildPrice",
// "tourInfantPrice", "tourSortOrder", "tourActive", "tourFormError", "tourFormCancel" and
// "tourFormSave".
QCoro::Task<DialogEnd> showTourForm(QWidget *context, TourRepository &repo,
                                    std::optional<boost::json::object> tour = std::nullopt);
