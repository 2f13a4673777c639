#pragma once

// The screen on which staff work one order: its facts, its items with their figures, the
// outlet's menu and the bills made from it. Pushed over the board with the order's id; every
// action goes through one runner (one at a time) and a successful one loads the order again.
//
//   co_await pushPage(this, new PosOrderPage(repo, ctx, orderId));

#include "core/base/async.h"
#include "modules/restaurant/restaurant_ui.h"
#include "tenant/module_context.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class AnswerFrame;
class QVBoxLayout;
class RestaurantRepository;
class WebButton;
struct PosNewItem;

// Unit price (price with the options' deltas) and line total (times the quantity, 1 when
// missing, less the server's line discount) of an order item.
struct PosItemFigures {
    double unitPrice = 0;
    double lineTotal = 0;
};
PosItemFigures posItemFigures(const boost::json::object &item);

class PosOrderPage : public QWidget {
    Q_OBJECT
public:
    PosOrderPage(RestaurantRepository &repo, ModuleContext ctx, qint64 orderId,
                 QWidget *parent = nullptr);
    ~PosOrderPage() override;

    bool isBusy() const;
    const QList<qint64> &selectedItems() const { return _selected; }

private:
    void _load();
    QWidget *_shown();
    void _toggle(qint64 itemId, bool on);
    QWidget *_header(const boost::json::object &order);
    QWidget *_itemsCard();
    QWidget *_itemCell(const boost::json::object &item, bool changeable);
    QWidget *_actionsCell(const boost::json::object &item);
    QWidget *_menuCard();
    QWidget *_billsCard();
    void _addItem(boost::json::object menuItem);
    void _voidItem(qint64 itemId);
    void _cancel();
    // Runs a one-click write, then loads the order again.
    void _write(RestaurantWrite write);
    // Runs the write a dialog sends (`asked`), then loads the order again or closes the page.
    void _ask(std::function<QCoro::Task<SetupFormEnd>()> asked,
              RestaurantActionOptions options = {});
    bool _canOrder() const;
    bool _canVoid() const;
    bool _canDiscount() const;
    bool _openForChanges() const;
    // A button or chip that starts an action: held while one and its reload run.
    template<typename W>
    W *_guard(W *widget)
    {
        _actions->hold(widget);
        return widget;
    }

    PageLifetime _life;
    RestaurantRepository *_repo;
    ModuleContext _ctx;
    qint64 _orderId;
    std::optional<boost::json::object> _detail;
    QList<qint64> _selected;
    // One write at a time; after one that may have been done its controls stay held until the
    // order has loaded again.
    ActionRunner *_actions;
    AnswerFrame *_frame = nullptr;
    QPointer<WebButton> _splitButton;
};
