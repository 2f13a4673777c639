#pragma once

// The hotel module's start page (route "admin/pms/dashboard"): today's figures of the current
// hotel in four tiles and the recent bookings, each leading on to the page where the work is
// done. It loads again whenever the hotel event counter moves.
//
//   new DashboardPage(c.ctx, c.goToRoute, c.tick, c.repos.pms);

#include "core/base/async.h"
#include "tenant/module_context.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>

class AnswerFrame;
class PmsRepository;
class EventCounter;

class DashboardPage : public QWidget {
    Q_OBJECT
public:
    using GoToRoute = std::function<void(const QString &routeKey)>;

    DashboardPage(ModuleContext ctx, GoToRoute goToRoute, EventCounter &tick, PmsRepository &repo,
                  QWidget *parent = nullptr);
    ~DashboardPage() override;

    // Loads again; the figures on screen stay until the answer arrives.
    void reload();

private:
    void _go(const QString &routeKey);
    void _openBooking(int row);
    QWidget *_contentView();
    QWidget *_tiles();
    QWidget *_recentCard();

    PageLifetime _life;
    ModuleContext _ctx;
    GoToRoute _goToRoute;
    PmsRepository *_repo;
    std::optional<boost::json::object> _data;
    AnswerFrame *_frame;
};
