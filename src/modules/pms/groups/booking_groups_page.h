#pragma once

// The current hotel's booking groups, one server page at a time, in the server's order. Pushed
// from the booking list; a row opens the group's detail page.

#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/async.h"
#include "modules/pms/pms_records.h"
#include "tenant/module_context.h"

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
    QCoro::Task<> _loadTask();
    void _render();
    QWidget *_buildTable();
    void _goToPage(qint64 page);
    void _add();
    void _open(qint64 id);
    void _reloadWhen(QCoro::Task<bool> task);

    PageLifetime _life;
    PmsRepository *_repo;
    ModuleContext _ctx;

    qint64 _page = 1;
    std::optional<PagedRows> _data;
    std::optional<QString> _error;
    quint64 _seq = 0;

    QVBoxLayout *_bodyLayout = nullptr;
    QWidget *_body = nullptr;
};
