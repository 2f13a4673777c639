#pragma once

// The tour booking form: creates a booking (no `booking`) or edits the given one, with its tour
// and departure pickers and the guide total in the total's label. "Lưu" hands the body to
// `save`; the form closes when that finished and stays open with everything typed when it
// failed, the server's message in a red line of its own. A save sent without a readable answer
// keeps "Lưu" off.
//
//   const DialogEnd end = co_await showTourBookingForm(this, {.tours = _tours, ...});

#include "core/frames/dialog_end.h"

#include <QList>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

struct TourBookingFormInput {
    QList<boost::json::object> tours;
    QList<boost::json::object> departures; // of the booking's tour; empty for a new booking
    std::optional<boost::json::object> booking;
    // The departures of a tour; an empty list when they could not be loaded.
    std::function<QCoro::Task<QList<boost::json::object>>(qint64 tourId)> loadDepartures;
    // Saves the body and reloads the list (also after a save that may have been done); fails
    // with ApiException.
    std::function<QCoro::Task<boost::json::object>(boost::json::object body)> save;
};

// The guide total: counts times prices less the discount, never below 0. Counts read as whole
// numbers and prices as money; unreadable ones count 0.
double tourBookingTotal(const QString &adults, const QString &children, const QString &infants,
                        const QString &adultPrice, const QString &childPrice,
                        const QString &infantPrice, const QString &discount);

// How the form closed (the dialog frame's end). The dialog "tourBookingForm" holds "bookingTour",
// "bookingDeparture", "bookingDeparturesLoading", "booking_<key>" for the text fields,
// "bookingStatus", "bookingPayment", "bookingTotalLabel", "bookingFormError",
// "bookingFormCancel" and "bookingFormSave". `context` is its parent: it closes with it.
QCoro::Task<DialogEnd> showTourBookingForm(QWidget *context, TourBookingFormInput input);
