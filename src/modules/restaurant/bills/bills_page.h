#pragma once

// The bill history of one outlet, one unpaged list in the server's order. A row pushes the
// bill's detail over the list; the list is not reloaded when the detail closes.
//
//   new BillsPage(ctx, key, repo);   // route "admin/restaurant/bills"

#include "core/base/async.h"
#include "modules/restaurant/restaurant_ui.h"
#include "tenant/module_context.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ListFrame;
struct ListPage;
class QVBoxLayout;
class RestaurantRepository;

// The label and badge colour of a bill status; any status but paid, void and refunded is open.
struct BillStatusLook {
    QString label;
    QColor color;
};
BillStatusLook billStatusLook(const QString &status);

class BillsPage : public QWidget {
    Q_OBJECT
public:
    BillsPage(ModuleContext ctx, QString key, RestaurantRepository &repo,
              QWidget *parent = nullptr);
    ~BillsPage() override;

    qint64 outletId() const { return _outletId; }

private:
    QCoro::Task<> _openBill(qint64 billId);
    void _renderHeader();
    QWidget *_billsTable(const ListPage &shown);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    RestaurantRepository *_repo;
    std::optional<boost::json::object> _history; // the last answer shown
    qint64 _outletId = 0;
    QVBoxLayout *_header = nullptr;
    QWidget *_headerContent = nullptr;
    ListFrame *_list = nullptr;
};
