#pragma once

// The cashier shifts of one outlet: the open shift (or none) with the cash the system expects,
// the recent shifts with their differences, opening and closing a shift, and the way on to the
// business day close, after which the page loads again.
//
//   new ShiftsPage(ctx, key, repo);   // route "admin/restaurant/shifts"

#include "core/base/async.h"
#include "modules/restaurant/restaurant_ui.h"
#include "tenant/module_context.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ListFrame;
class QVBoxLayout;
class RestaurantRepository;

class ShiftsPage : public QWidget {
    Q_OBJECT
public:
    ShiftsPage(ModuleContext ctx, QString key, RestaurantRepository &repo,
               QWidget *parent = nullptr);
    ~ShiftsPage() override;

    qint64 outletId() const { return _outletId; }
    bool isBusy() const;

private:
    void _load();
    QWidget *_content();
    QWidget *_header();
    QWidget *_shiftCard();
    QWidget *_recentCard();
    void _openShift();
    void _closeShift();
    QCoro::Task<> _showDetail(qint64 shiftId);
    QCoro::Task<> _openDayClose();
    // Runs the write a form sends and loads the board again.
    void _runForm(std::function<QCoro::Task<SetupFormEnd>()> form);
    bool _canManage() const;

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    RestaurantRepository *_repo;
    // The board on screen.
    std::optional<boost::json::object> _board;
    qint64 _outletId = 0;
    ListFrame *_list = nullptr;
    QVBoxLayout *_headerSlot = nullptr;
    // The shift's open or close: its buttons are held until it and the board's reload answered.
    ActionRunner *_actions;
};
