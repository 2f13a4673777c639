#pragma once

// The current hotel's booking groups, one server page at a time, in the server's order. Pushed
// from the booking list; a row opens the group's detail page.

#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/base/async.h"
#include "modules/pms/pms_records.h"
#include "tenant/module_context.h"

class ListFrame;
class PmsRepository;
class QVBoxLayout;

class BookingGroupsPage : public QWidget {
    Q_OBJECT
public:
    BookingGroupsPage(PmsRepository &repo, ModuleContext ctx, QWidget *parent = nullptr);
    ~BookingGroupsPage() override;

private:
    bool _can(const QString &permission) const { return _ctx.can(permission); }
    void _load();
    QWidget *_buildTable(const QList<boost::json::object> &groups);
    void _add();
    void _open(qint64 id);
    void _reloadWhen(QCoro::Task<bool> task);

    PageLifetime _life;
    PmsRepository *_repo;
    ModuleContext _ctx;

    ListFrame *_list = nullptr;
};
