#pragma once

// The cashier shifts of one outlet: the open shift (or none) with the cash the system expects,
// the recent shifts with their differences, opening and closing a shift, and the way on to the
// business day close, after which the page loads again.
//
//   new ShiftsPage(ctx, key, repo);   // route "admin/restaurant/shifts"

#include "core/async.h"
#include "modules/restaurant/restaurant_ui.h"
#include "tenant/module_context.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class RestaurantRepository;

class ShiftsPage : public QWidget {
    Q_OBJECT
public:
    ShiftsPage(ModuleContext ctx, QString key, RestaurantRepository &repo,
               QWidget *parent = nullptr);
    ~ShiftsPage() override;

    qint64 outletId() const { return _outletId; }
    bool isBusy() const { return _busy; }

private:
    void _load();
    void _render();
    QWidget *_header();
    QWidget *_shiftCard();
    QWidget *_recentCard();
    QCoro::Task<> _openShift();
    QCoro::Task<> _closeShift();
    // Sends an open or close; a refusal is a plain notice, success loads the board again.
    QCoro::Task<> _write(QCoro::Task<boost::json::object> request);
    QCoro::Task<> _showDetail(qint64 shiftId);
    QCoro::Task<> _openDayClose();
    void _setBusy(bool busy);
    bool _canManage() const;

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    RestaurantRepository *_repo;
    std::optional<boost::json::object> _board;
    QString _error;
    qint64 _outletId = 0;
    bool _busy = false;
    LatestLoad _loads;
    RestaurantPageBody _body;
    QList<QPointer<QWidget>> _writeButtons;
};
