#pragma once

// The dated runs of the tours, filtered by text, state and dates, one server page at a time.
// Staff with "tour.departures.manage" add, edit and delete them and have the server recount a
// departure's free seats.

#include "core/async.h"
#include "modules/tour/agents/tour_one_at_a_time.h"
#include "modules/tour/tour_list_card.h"
#include "modules/tour/tour_repository.h"
#include "tenant/module_context.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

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
    void _load();
    void _reload(); // back to page 1
    QCoro::Task<> _loadTask();
    // The tours (once), then the list page the filters ask for.
    QCoro::Task<boost::json::object> _fetch();
    void _render();
    QWidget *_filters();
    QWidget *_table();
    QCoro::Task<> _openForm(std::optional<qint64> id);
    QCoro::Task<boost::json::object> _save(boost::json::object body, std::optional<qint64> id);
    QCoro::Task<> _delete(boost::json::object row);
    QCoro::Task<> _recalculate(boost::json::object row);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    TourRepository *_repo;

    qint64 _page = 1;
    qint64 _total = 0;
    qint64 _perPage = 20;
    QString _search;
    QString _state;
    QString _from;
    QString _to;
    Rows _rows;
    Rows _tours;
    std::optional<QString> _error;
    quint64 _seq = 0;
    TourOneAtATime _gate{
        this,
        _life,
        {QStringLiteral("addDepartureButton"), QStringLiteral("recalculateDepartureButton"),
         QStringLiteral("editDepartureButton"), QStringLiteral("deleteDepartureButton")}};

    QVBoxLayout *_column = nullptr;
    TourListCard _listCard;
};
