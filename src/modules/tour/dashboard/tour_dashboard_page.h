#pragma once

// Four figures of the tour business for the current month and the latest tour bookings, as
// they stood when the page opened.
//
//   new TourDashboardPage(key, repo);   // route "admin/tour/dashboard"

#include "core/async.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;
class TourRepository;

class TourDashboardPage : public QWidget {
    Q_OBJECT
public:
    TourDashboardPage(QString key, TourRepository &repo, QWidget *parent = nullptr);
    ~TourDashboardPage() override;

private:
    QCoro::Task<> _load();
    void _render();
    QWidget *_stats();
    QWidget *_recentBookings();

    PageLifetime _life;
    QString _key;
    TourRepository *_repo;
    std::optional<boost::json::object> _map;
    QString _error;
    QVBoxLayout *_content;
    QWidget *_shown = nullptr;
};
