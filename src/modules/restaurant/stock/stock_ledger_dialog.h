#pragma once

// The stock ledger ("Thẻ kho") of one item: opening and closing stock and the movements between.
// The items page asks without outlet or period (the server chooses them); the stock page asks
// for the outlet on screen and offers a period, with the received and issued totals and the
// unit costs. The request in hand is kept across redraws; only "Lọc" replaces it, and a failed
// one shows its message.
//
//   auto *dialog = new StockLedgerDialog(repo, itemId, name, this);
//   auto *dialog = new StockLedgerDialog(repo, itemId, name, this, StockLedgerPeriod{outletId});
//   co_await openAndWait(dialog);

#include "core/frames/dialog_wait.h"
#include "core/frames/scrim_dialog.h"

#include <QString>
#include <boost/json/object.hpp>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AnswerFrame;
class QLineEdit;

// The stock page's way of asking: the outlet whose stock is shown, and a period to choose.
struct StockLedgerPeriod {
    qint64 outletId = 0;
};
class RestaurantRepository;

class StockLedgerDialog : public ScrimDialog {
    Q_OBJECT
public:
    StockLedgerDialog(RestaurantRepository &repo, qint64 itemId, const QString &itemName,
                      QWidget *context, std::optional<StockLedgerPeriod> period = std::nullopt);
    ~StockLedgerDialog() override;

private:
    void _filter();
    QWidget *_board();

    RestaurantRepository *_repo;
    qint64 _itemId;
    std::optional<StockLedgerPeriod> _period;
    QLineEdit *_from = nullptr;
    QLineEdit *_to = nullptr;
    std::optional<boost::json::object> _answer;
    AnswerFrame *_frame;
};
