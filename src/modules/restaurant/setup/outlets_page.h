#pragma once

// The tenant's restaurant outlets: the list with each outlet's hotel, rates and state, and for
// those who manage outlets the inline form beside it and a delete with a question.
//
//   new OutletsPage(ctx, key, repo);   // route "admin/restaurant/outlets"

#include "core/base/async.h"
#include "tenant/module_context.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <qcoro/qcorotask.h>

class ActionRunner;
class ListFrame;
class OutletForm;
class QVBoxLayout;
class QHBoxLayout;
class RestaurantRepository;

class OutletsPage : public QWidget {
    Q_OBJECT
public:
    OutletsPage(ModuleContext ctx, QString key, RestaurantRepository &repo,
                QWidget *parent = nullptr);
    ~OutletsPage() override;

    // The inline form; null without the right to manage outlets.
    OutletForm *form() const { return _form; }

private:
    QWidget *_table(const QList<boost::json::object> &outlets);
    void _edit(const boost::json::object &outlet);
    QCoro::Task<> _delete(boost::json::object outlet);
    QCoro::Task<bool> _saveOutlet(qint64 id, boost::json::object body);
    bool _canManage() const;

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    RestaurantRepository *_repo;
    QList<boost::json::object> _hotels;
    // The form's save and a row's delete: the row buttons and the form's stay off until the
    // write and the reload after it answered.
    ActionRunner *_actions = nullptr;
    OutletForm *_form = nullptr; // a child of the page, alive as long as it
    ListFrame *_list = nullptr;
};
