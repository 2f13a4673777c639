#pragma once

// The guest reviews of one outlet: staff filter them by status, approve, hide and answer them;
// beside the list the rating summary, the outlet's Google data and the review invitations.
//
//   new RestaurantReviewsPage(repo, ctx, key);   // route "admin/restaurant/reviews"

#include "core/async.h"
#include "modules/restaurant/restaurant_ui.h"
#include "tenant/module_context.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class RestaurantRepository;

class RestaurantReviewsPage : public QWidget {
    Q_OBJECT
public:
    RestaurantReviewsPage(RestaurantRepository &repo, ModuleContext ctx, QString key,
                          QWidget *parent = nullptr);
    ~RestaurantReviewsPage() override;

    bool busy() const { return _actions.busy(); }
    qint64 outletId() const { return _outletId; }

private:
    QCoro::Task<> _load();
    void _render();
    QWidget *_header();
    QWidget *_reviewCard();
    QWidget *_reviewActions(const boost::json::object &review);
    QWidget *_summaryCard();
    QWidget *_googleCard();
    QWidget *_inviteCard();
    void _run(RestaurantActions::Action action);
    void _start(QCoro::Task<> task);
    bool _canManage() const;

    PageLifetime _life;
    RestaurantRepository *_repo;
    ModuleContext _ctx;
    QString _key;
    std::optional<boost::json::object> _board;
    QString _error;
    qint64 _outletId = 0;
    QString _status;
    quint64 _loadSequence = 0;
    RestaurantPageBody _body;
    RestaurantActions _actions;
};
