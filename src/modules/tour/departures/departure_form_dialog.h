#pragma once

// The departure form: a new departure (no `record`) or the one fetched for editing. "Lưu" hands
// the body to `save`, which sends it and reloads the list; the form closes once that finished
// and stays open with everything typed when it failed, the server's message in its own line.

#include <QList>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

// Saves the body (and reloads the list); fails with ApiException.
using DepartureSave = std::function<QCoro::Task<boost::json::object>(boost::json::object body)>;

// True exactly when the form saved. The dialog "departureForm" holds "departure_<key>" for every
// field, "departureFormMessage", "departureFormCancel" and "departureFormSave".
QCoro::Task<bool> showDepartureForm(QWidget *context, QList<boost::json::object> tours,
                                    std::optional<boost::json::object> record, DepartureSave save);
