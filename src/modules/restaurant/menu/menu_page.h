#pragma once

// One outlet's menu: its categories, each with its items, price and availability, and for
// those who manage the menu the forms that add, edit and delete them and the item options.
//
//   new RestaurantMenuPage(repo, ctx, key);   // route "admin/restaurant/menu"

#include "core/base/async.h"
#include "modules/restaurant/restaurant_ui.h"
#include "tenant/module_context.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class OutletBoard;
class RestaurantRepository;

class RestaurantMenuPage : public QWidget {
    Q_OBJECT
public:
    RestaurantMenuPage(RestaurantRepository &repo, ModuleContext ctx, QString key,
                       QWidget *parent = nullptr);
    ~RestaurantMenuPage() override;

    qint64 outletId() const;

private:
    void _load();
    QWidget *_categoryCard(const boost::json::object &category);
    QWidget *_itemTable(const QList<boost::json::object> &items, qint64 categoryId);
    QWidget *_itemActions(const boost::json::object &item, qint64 categoryId);
    QCoro::Task<> _categoryForm(std::optional<boost::json::object> category);
    QCoro::Task<> _itemForm(qint64 cardCategoryId, std::optional<boost::json::object> item);
    QCoro::Task<> _options(boost::json::object item);
    QCoro::Task<> _deleteItem(boost::json::object item);
    QCoro::Task<> _deleteCategory(boost::json::object category);
    bool _canManage() const;

    PageLifetime _life;
    RestaurantRepository *_repo;
    ModuleContext _ctx;
    QString _key;
    // The chosen outlet and its menu on screen; an answer without `current_outlet` keeps the
    // outlet the person picked.
    std::unique_ptr<OutletBoard> _outlets;
};
