#pragma once

// One kind of the operations directory ("guides", "drivers" or "vehicles"): its records in a
// table, added, edited and deleted by staff with "tour.operations.manage".

#include "core/base/async.h"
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
struct WebCol;

class ResourceList : public QWidget {
    Q_OBJECT
public:
    ResourceList(TourRepository &repo, ModuleContext ctx, QString kind, QWidget *parent = nullptr);
    ~ResourceList() override;

    const QString &kind() const { return _kind; }
    QList<WebCol> _columns() const;
    // The name of the listed vendor with that id; empty when none is.
    QString _vendorName(std::optional<qint64> id) const;

private:
    using Rows = QList<boost::json::object>;

    bool _canManage() const;
    QWidget *_table(const Rows &items);
    QCoro::Task<> _openForm(std::optional<boost::json::object> existing);
    QCoro::Task<> _delete(boost::json::object row);

    PageLifetime _life;
    TourRepository *_repo;
    ModuleContext _ctx;
    QString _kind;
    Rows _vendors;
    // One write at a time; the controls that start them are held until it and its reload
    // have answered.
    ActionRunner *_gate = nullptr;

    QVBoxLayout *_column = nullptr;
    ListFrame *_list = nullptr;
};
