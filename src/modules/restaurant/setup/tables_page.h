#pragma once

// The floor of one outlet: its table areas, each with its tables and their status, and for
// those who manage tables the forms that add, rename, reorder and delete them.
//
//   new RestaurantTablesPage(repo, ctx, key);   // route "admin/restaurant/tables"

#include "core/base/async.h"
#include "modules/restaurant/restaurant_ui.h"
#include "tenant/module_context.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <memory>
#include <qcoro/qcorotask.h>
#include <utility>

class OutletBoard;
class RestaurantRepository;

class RestaurantTablesPage : public QWidget {
    Q_OBJECT
public:
    RestaurantTablesPage(RestaurantRepository &repo, ModuleContext ctx, QString key,
                         QWidget *parent = nullptr);
    ~RestaurantTablesPage() override;

    qint64 outletId() const;

private:
    void _load();
    // The board's cards: a hint while a chosen outlet has no area, then one card an area.
    QList<QWidget *> _areaCards(const QList<boost::json::object> &areas);
    QWidget *_areaCard(const boost::json::object &area);
    QWidget *_tableTile(const boost::json::object &area, const boost::json::object &table);
    QString _statusLabel(const QString &code) const;
    // The table form's status choices: the answer's `table_statuses` by their labels.
    QList<std::pair<QString, QString>> _statusOptions() const;
    QCoro::Task<> _areaForm(std::optional<boost::json::object> area);
    QCoro::Task<> _tableForm(boost::json::object area, std::optional<boost::json::object> table);
    QCoro::Task<> _deleteArea(boost::json::object area);
    QCoro::Task<> _deleteTable(boost::json::object table);
    bool _canManage() const;

    PageLifetime _life;
    RestaurantRepository *_repo;
    ModuleContext _ctx;
    QString _key;
    // The chosen outlet and its board on screen.
    std::unique_ptr<OutletBoard> _outlets;
};
