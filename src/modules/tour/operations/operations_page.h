#pragma once

// The departures to operate, one server page at a time, with shortcuts into the directory of
// guides, drivers and vehicles. Staff with "tour.operations.manage" open a departure's
// operation; the list reloads its page when that closes.

#include "core/base/async.h"
#include "modules/tour/tour_repository.h"
#include "tenant/module_context.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ListFrame;
class QVBoxLayout;

class OperationsPage : public QWidget {
    Q_OBJECT
public:
    OperationsPage(ModuleContext ctx, QString key, TourRepository &repo, QWidget *parent = nullptr);
    ~OperationsPage() override;

private:
    using Rows = QList<boost::json::object>;

    QWidget *_table(const Rows &operations);
    QCoro::Task<> _openDetail(qint64 id);
    QCoro::Task<> _openResources(QString kind);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    TourRepository *_repo;

    bool _pushed = false; // a detail or the directory stands over the list

    QVBoxLayout *_column = nullptr;
    ListFrame *_list = nullptr;
};
