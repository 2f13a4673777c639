#pragma once

// The table reservation book of one outlet: the reservations with day, time, guest, party and
// status, and for those who manage reservations adding, editing, confirming, seating, marking a
// no-show, cancelling and deleting, each followed by a notice and a fresh load.
//
//   new ReservationsPage(ctx, key, repo);   // route "admin/restaurant/reservations"

#include "core/base/async.h"
#include "modules/restaurant/restaurant_ui.h"
#include "tenant/module_context.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ListFrame;
class QVBoxLayout;
class RestaurantRepository;
struct ListPage;
struct SetupFormEnd;

class ReservationsPage : public QWidget {
    Q_OBJECT
public:
    ReservationsPage(ModuleContext ctx, QString key, RestaurantRepository &repo,
                     QWidget *parent = nullptr);
    ~ReservationsPage() override;

    qint64 outletId() const { return _outletId; }
    bool isBusy() const;

    static QString _statusLabel(const QString &status);
    static QColor _statusColor(const QString &status);

private:
    void _load();
    void _showHeader();
    QWidget *_table(const ListPage &shown);
    // Runs `write`, tells its answer and loads the board again.
    void _run(RestaurantWrite write);
    QCoro::Task<bool> _confirm(QString message);
    // Asks `message`, then runs `write` on a yes; the page is busy from the press.
    void _ask(QString message, RestaurantWrite write);
    QCoro::Task<> _confirmThen(QString message, RestaurantWrite write);
    // Runs the write a form sends, tells its answer and loads the board again.
    void _runForm(std::function<QCoro::Task<SetupFormEnd>()> form);
    void _seat(boost::json::object reservation);
    QCoro::Task<SetupFormEnd> _seatDialog(boost::json::object reservation);
    void _form(std::optional<boost::json::object> reservation);
    QCoro::Task<SetupFormEnd> _formDialog(std::optional<boost::json::object> reservation);
    QWidget *_guestCell(const boost::json::object &reservation) const;
    QWidget *_actionsCell(const boost::json::object &reservation, const QString &today);
    bool _canManage() const;

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    RestaurantRepository *_repo;
    // The board on screen: its outlets, tables and pre-orders.
    std::optional<boost::json::object> _board;
    qint64 _outletId = 0;
    ListFrame *_list = nullptr;
    QVBoxLayout *_headerSlot = nullptr;
    // One write at a time: its controls are held until it and the board's reload answered.
    ActionRunner *_actions;
};
