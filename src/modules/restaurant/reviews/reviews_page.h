#pragma once

// The guest reviews of one outlet: staff filter them by status, approve, hide and answer them;
// beside the list the rating summary, the outlet's Google data and the review invitations.
//
//   new RestaurantReviewsPage(repo, ctx, key);   // route "admin/restaurant/reviews"

#include "core/base/async.h"
#include "modules/restaurant/restaurant_ui.h"
#include "tenant/module_context.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ListFrame;
class QVBoxLayout;
class RestaurantRepository;

class RestaurantReviewsPage : public QWidget {
    Q_OBJECT
public:
    RestaurantReviewsPage(RestaurantRepository &repo, ModuleContext ctx, QString key,
                          QWidget *parent = nullptr);
    ~RestaurantReviewsPage() override;

    bool busy() const;
    qint64 outletId() const { return _outletId; }

private:
    void _load();
    QWidget *_content();
    QWidget *_header();
    QWidget *_reviewCard();
    QWidget *_reviewActions(const boost::json::object &review);
    QWidget *_summaryCard();
    QWidget *_googleCard();
    QWidget *_inviteCard();
    // Runs `write`, tells its answer and loads the board again.
    void _run(RestaurantWrite write);
    // Runs the write a form sends, tells its answer and loads the board again.
    void _runForm(std::function<QCoro::Task<SetupFormEnd>()> form);
    bool _canManage() const;

    PageLifetime _life;
    RestaurantRepository *_repo;
    ModuleContext _ctx;
    QString _key;
    // The board on screen.
    std::optional<boost::json::object> _board;
    qint64 _outletId = 0;
    QString _status;
    ListFrame *_list = nullptr;
    QVBoxLayout *_headerSlot = nullptr;
    // One write at a time: its controls are held until it and the board's reload answered.
    ActionRunner *_actions;
};
