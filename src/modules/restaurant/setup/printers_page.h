#pragma once

// The printing set-up of one outlet: its print gateways with their pairing and online state and
// their printers by station, and the recent print jobs. Those who manage printers add a gateway
// (and read its pairing code), revoke one, and add, edit and delete printers.
//
//   new PrintersPage(ctx, key, repo);   // route "admin/restaurant/printers"

#include "core/base/async.h"
#include "modules/restaurant/restaurant_ui.h"
#include "tenant/module_context.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class OutletBoard;
class RestaurantRepository;

class PrintersPage : public QWidget {
    Q_OBJECT
public:
    PrintersPage(ModuleContext ctx, QString key, RestaurantRepository &repo,
                 QWidget *parent = nullptr);
    ~PrintersPage() override;

    qint64 outletId() const;

private:
    void _load();
    // The board's cards: a notice while there is no gateway, one card a gateway, then the
    // recent print jobs.
    QList<QWidget *> _gatewayCards(const QList<boost::json::object> &gateways);
    QWidget *_gatewayCard(const boost::json::object &gateway);
    QWidget *_jobsCard();
    QCoro::Task<> _gatewayForm();
    QCoro::Task<> _showPairCode(boost::json::object answer);
    QCoro::Task<> _revokeGateway(boost::json::object gateway);
    QCoro::Task<> _printerForm(boost::json::object gateway,
                               std::optional<boost::json::object> printer);
    QCoro::Task<> _deletePrinter(boost::json::object printer);
    QString _stationLabel(const QString &code) const;
    // The printer form's stations: the board's `stations` by their labels.
    QList<std::pair<QString, QString>> _stationOptions() const;
    bool _canManage() const;

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    RestaurantRepository *_repo;
    // The chosen outlet and its board on screen.
    std::unique_ptr<OutletBoard> _outlets;
};

// The colour of a print job's state badge.
QColor printJobColor(const QString &status);
// Whether a gateway's `is_online` says online: only true or the number 1.
bool gatewayOnline(const boost::json::value &flag);
