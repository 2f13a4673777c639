#pragma once

// The point-of-sale board of one outlet: its areas with their tables, and the open takeaway
// orders. A tile opens its table's order through the server, which names the order to show;
// the order screen is pushed over the board, and the board loads again once it closes.
//
//   new PosPage(ctx, key, repo);   // route "admin/restaurant/orders"

#include "core/base/async.h"
#include "tenant/module_context.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;
class ActionRunner;
class AnswerFrame;
class RestaurantRepository;
class WebButton;

class PosPage : public QWidget {
    Q_OBJECT
public:
    PosPage(ModuleContext ctx, QString key, RestaurantRepository &repo, QWidget *parent = nullptr);
    ~PosPage() override;

    qint64 outletId() const { return _outletId; }
    bool isBusy() const;

private:
    void _load();
    QWidget *_shown(boost::json::object board);
    void _openTable(qint64 tableId);
    QCoro::Task<> _openTableTask(qint64 tableId);
    QCoro::Task<> _openOrder(qint64 orderId);
    void _renderHeader();
    QWidget *_boardBody() const;
    QWidget *_takeawayCard(const QList<boost::json::object> &orders);
    QWidget *_areaCard(const boost::json::object &area);
    bool _mayOpen(const boost::json::object &table) const;

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    RestaurantRepository *_repo;
    std::optional<boost::json::object> _board;
    qint64 _outletId = 0;
    ActionRunner *_actions = nullptr;
    QVBoxLayout *_column;
    QWidget *_header = nullptr;
    AnswerFrame *_frame;
    QPointer<WebButton> _takeawayButton;
};
