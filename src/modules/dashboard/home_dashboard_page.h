#pragma once

// The console's home page (route "admin/dashboard"): the tenant's hotel information and, when
// the server sends them, today's front-desk figures of the current hotel with a link to the
// hotel dashboard.
//
//   new HomeDashboardPage([this](const QString &key) { _goToRoute(key); }, _dash);

#include "core/async.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class DashboardRepository;
class QVBoxLayout;

class HomeDashboardPage : public QWidget {
    Q_OBJECT
public:
    using GoToRoute = std::function<void(const QString &routeKey)>;

    HomeDashboardPage(GoToRoute goToRoute, DashboardRepository &repository,
                      QWidget *parent = nullptr);
    ~HomeDashboardPage() override;

    // Loads again; the data on screen stays until the answer arrives.
    void reload();

private:
    QCoro::Task<> _load(quint64 sequence);
    void _render();
    QWidget *_errorView();
    QWidget *_spinnerView();
    QWidget *_contentView();
    QWidget *_pmsCard(const boost::json::object &pms);
    QWidget *_tenantCard(const boost::json::object &tenant);

    PageLifetime _life;
    GoToRoute _goToRoute;
    DashboardRepository *_repo;
    std::optional<boost::json::object> _data;
    std::optional<QString> _error;
    // Only the answer of the latest load is taken.
    quint64 _sequence = 0;
    QVBoxLayout *_layout;
    QWidget *_body = nullptr;
};
