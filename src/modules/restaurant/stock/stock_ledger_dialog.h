#pragma once

// The stock ledger ("Thẻ kho") of one item: opening and closing stock and the movements between.
// The items page asks without outlet or period (the server chooses them).
//
//   auto *dialog = new StockLedgerDialog(repo, itemId, name, this);
//   co_await openAndWait(dialog);

#include "core/scrim_dialog.h"

#include <QString>
#include <boost/json/object.hpp>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;
class RestaurantRepository;

class StockLedgerDialog : public ScrimDialog {
    Q_OBJECT
public:
    StockLedgerDialog(RestaurantRepository &repo, qint64 itemId, const QString &itemName,
                      QWidget *context);
    ~StockLedgerDialog() override;

private:
    QCoro::Task<> _fetch();
    void _render();

    RestaurantRepository *_repo;
    qint64 _itemId;
    std::optional<boost::json::object> _answer;
    QString _error;
    QVBoxLayout *_slot;
    QWidget *_content = nullptr;
    std::shared_ptr<void> _alive = std::make_shared<int>(0);
};
