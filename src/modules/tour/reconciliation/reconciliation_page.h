#pragma once

// The payment statements of online travel agencies matched against the tour bookings: the list
// of imported statements with their match counts, each opened line by line. Staff with
// "tour.reconciliation.manage" import a statement's CSV file, which the server stores and
// matches.

#include "core/base/async.h"
#include "core/desktop/file_pick.h"
#include "modules/tour/tour_repository.h"
#include "tenant/module_context.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class ListFrame;
class QVBoxLayout;

class ReconciliationPage : public QWidget {
    Q_OBJECT
public:
    // Without `pick` the system's file dialog picks the statement.
    ReconciliationPage(ModuleContext ctx, QString key, TourRepository &repo,
                       PickFileFunction pick = {}, QWidget *parent = nullptr);
    ~ReconciliationPage() override;

private:
    using Rows = QList<boost::json::object>;

    bool _canManage() const;
    QWidget *_table(const Rows &statements);
    QCoro::Task<> _importDialog();
    void _view(qint64 id);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    TourRepository *_repo;
    PickFileFunction _pick;

    Rows _connections;
    // The import: one at a time, its button held until the list shows what it stored.
    ActionRunner *_imports = nullptr;

    QVBoxLayout *_column = nullptr;
    ListFrame *_list = nullptr;
};
