#pragma once

// The dated runs of the tours, filtered by text, state and dates, one server page at a time.
// Staff with "tour.departures.manage" add, edit and delete them and have the server recount a
// departure's free seats.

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

class DeparturesPage : public QWidget {
    Q_OBJECT
public:
    DeparturesPage(ModuleContext ctx, QString key, TourRepository &repo, QWidget *parent = nullptr);
    ~DeparturesPage() override;

    // The label of a departure state; another state shows as itself.
    static QString _stateLabel(const QString &state);

private:
    using Rows = QList<boost::json::object>;

    bool _canManage() const;
    // The tours (once), then the list page the filters ask for.
    QCoro::Task<boost::json::object> _fetch(qint64 page);
    QWidget *_filters();
    QWidget *_table(const Rows &departures);
    QCoro::Task<> _openForm(std::optional<qint64> id);
    QCoro::Task<> _delete(boost::json::object row);
    QCoro::Task<> _recalculate(boost::json::object row);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    TourRepository *_repo;

    QString _search;
    QString _state;
    QString _from;
    QString _to;
    Rows _tours;
    // One write at a time; the controls that start them are held until it and its reload
    // have answered.
    ActionRunner *_gate = nullptr;

    QVBoxLayout *_column = nullptr;
    ListFrame *_list = nullptr;
};
