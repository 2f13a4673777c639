#pragma once

// One bill pushed over the history: its lines, the sum rows from subtotal to what remains, and
// the payments made against it. The server's flags and the bill's status decide which actions
// show; each runs through one runner, notices its answer and loads the bill again.
//
//   co_await pushPage(this, new BillDetailPage(repo, billId));

#include "core/base/async.h"
#include "modules/restaurant/restaurant_ui.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class AnswerFrame;
class QLabel;
class RestaurantRepository;

class BillDetailPage : public QWidget {
    Q_OBJECT
public:
    BillDetailPage(RestaurantRepository &repo, qint64 billId, QWidget *parent = nullptr);
    ~BillDetailPage() override;

    bool isBusy() const;

private:
    QCoro::Task<> _loadTask();
    // The bill's cards, and its number in the title.
    QWidget *_content();
    QWidget *_billCard();
    QWidget *_paymentsCard();
    QWidget *_sumRow(const QString &label, const boost::json::value &value, bool bold);
    void _settle();
    void _discount();
    void _refund(boost::json::object settlement);
    void _cancelBill();
    // Runs the write `asked` (a dialog that sends it) and loads the bill again.
    void _run(std::function<QCoro::Task<SetupFormEnd>()> asked);
    // A button that opens an action's dialog: held while an action and its reload run.
    QWidget *_guard(QWidget *button);

    PageLifetime _life;
    RestaurantRepository *_repo;
    qint64 _billId;
    std::optional<boost::json::object> _detail;
    // One write at a time; after one that may have been done, "Thu tiền" and the others stay
    // held until the bill has loaded again.
    ActionRunner *_actions;
    QLabel *_title;
    AnswerFrame *_frame;
};
