#pragma once

// The promotion rules the server applies to bills: a list with a summary of each rule's
// conditions, and for those who manage promotions the form that adds and edits them and the
// switch that turns them on and off.
//
//   new RestaurantPromotionsPage(repo, ctx, key);   // route "admin/restaurant/promotions"

#include "core/base/async.h"
#include "modules/restaurant/restaurant_ui.h"
#include "tenant/module_context.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;
class ListFrame;
class RestaurantRepository;
class WebButton;

class RestaurantPromotionsPage : public QWidget {
    Q_OBJECT
public:
    RestaurantPromotionsPage(RestaurantRepository &repo, ModuleContext ctx, QString key,
                             QWidget *parent = nullptr);
    ~RestaurantPromotionsPage() override;

    bool busy() const;

private:
    QCoro::Task<> _load();
    QWidget *_table();
    QWidget *_rowActions(const boost::json::object &promotion);
    void _form(std::optional<boost::json::object> promotion);
    void _start(QCoro::Task<> task);
    bool _canManage() const;

    PageLifetime _life;
    RestaurantRepository *_repo;
    ModuleContext _ctx;
    QString _key;
    std::optional<boost::json::object> _board;
    // One write at a time: its controls are held until it and the list's reload answered.
    ActionRunner *_actions;
    WebButton *_add = nullptr;
    ListFrame *_list = nullptr;
};
