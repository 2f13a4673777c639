#pragma once

// The passengers of a departure's confirmed bookings, one card per booking, each passenger
// checked in or out at a press. It loads when it is built, that is each time it is shown.

#include "core/base/async.h"

#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class QVBoxLayout;
class TourRepository;

class ManifestTab : public QWidget {
    Q_OBJECT
public:
    ManifestTab(TourRepository &repo, qint64 operationId, QWidget *parent = nullptr);
    ~ManifestTab() override;

    // The passengers of a booking: under its id written as text, else under its whole number.
    static QList<boost::json::object> passengersOf(const boost::json::object &manifest,
                                                   const boost::json::object &booking);

private:
    QCoro::Task<> _load();
    QCoro::Task<> _toggle(int booking, int passenger);
    void _render();
    QWidget *_bookingCard(int index, const boost::json::object &booking);

    PageLifetime _life;
    TourRepository *_repo;
    qint64 _id;
    ActionRunner *_actions;
    boost::json::object _manifest;
    std::optional<QString> _error;
    QVBoxLayout *_column = nullptr;
    QWidget *_shown = nullptr;
};
