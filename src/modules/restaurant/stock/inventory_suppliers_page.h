#pragma once

// The restaurant's suppliers of stock: a searchable table, and a form to add or edit one. There
// is no deletion; the form's "Đang sử dụng" box retires a supplier instead.
//
//   new InventorySuppliersPage(ctx, key, repo);   // route "admin/restaurant/inventory/suppliers"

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
class QLineEdit;
class RestaurantRepository;

class InventorySuppliersPage : public QWidget {
    Q_OBJECT
public:
    InventorySuppliersPage(ModuleContext ctx, QString key, RestaurantRepository &repo,
                           QWidget *parent = nullptr);
    ~InventorySuppliersPage() override;

private:
    QWidget *_table(const QList<boost::json::object> &suppliers);
    QCoro::Task<> _openForm(std::optional<boost::json::object> supplier);
    bool _canManage() const;

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    RestaurantRepository *_repo;
    QLineEdit *_search = nullptr;
    QString _query;
    ListFrame *_list = nullptr;
};
