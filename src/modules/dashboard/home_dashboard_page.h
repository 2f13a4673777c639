#pragma once

// The console's home page (route "admin/dashboard"): the tenant's hotel information and, when
// the server sends them, today's front-desk figures of the current hotel with a link to the
// hotel dashboard.
//
//   new HomeDashboardPage([this](const QString &key) { _goToRoute(key); }, _dash);

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>

class AnswerFrame;
class DashboardRepository;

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
    QWidget *_contentView();
    QWidget *_pmsCard(const boost::json::object &pms);
    QWidget *_tenantCard(const boost::json::object &tenant);

    GoToRoute _goToRoute;
    DashboardRepository *_repo;
    std::optional<boost::json::object> _data;
    AnswerFrame *_frame;
};
