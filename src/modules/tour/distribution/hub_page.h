#pragma once

// The outbound side of tour distribution, pushed as a full page by the partner key page: the
// channel connections, the product maps, the conflicts, the latest inbox events and a webhook
// test. Everyone who opens it reads it; the actions need "tour.ota.manage".

#include "core/base/async.h"
#include "modules/tour/tour_repository.h"
#include "tenant/module_context.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <qcoro/qcorotask.h>

class ActionRunner;
class AnswerFrame;
class SavingDialog;

class HubPage : public QWidget {
    Q_OBJECT
public:
    HubPage(ModuleContext ctx, TourRepository &repo, QWidget *parent = nullptr);
    ~HubPage() override;

private:
    using Rows = QList<boost::json::object>;

    QCoro::Task<> _loadTask();
    Rows _list(std::string_view name) const;
    QWidget *_shown(const boost::json::object &answer);
    QWidget *_connections();
    QWidget *_maps();
    QWidget *_conflicts();
    QWidget *_inbox();
    QCoro::Task<> _addConnection();
    QCoro::Task<> _mapProduct(Rows connections);
    QCoro::Task<> _simulate(qint64 connectionId);
    QCoro::Task<> _resolve(boost::json::object conflict, QString status);
    // Runs a write, then loads the hub again; a failure goes to the runner.
    QCoro::Task<> _write(QCoro::Task<boost::json::object> write);
    QCoro::Task<> _writeInDialog(SavingDialog *dialog);
    bool _canManage() const;

    PageLifetime _life;
    // One write at a time; the controls that start them are held until it and its reload
    // have answered.
    ActionRunner *_gate = nullptr;
    ModuleContext _ctx;
    TourRepository *_repo;

    boost::json::object _hub;
    AnswerFrame *_frame;
};
