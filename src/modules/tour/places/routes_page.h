#pragma once

// The legs the tours travel: from one tour place to another with a surcharge, searched and
// filtered by tour, one server page at a time. Permitted staff add, edit and delete them.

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

class RoutesPage : public QWidget {
    Q_OBJECT
public:
    RoutesPage(ModuleContext ctx, QString key, TourRepository &repo, QWidget *parent = nullptr);
    ~RoutesPage() override;

private:
    using Rows = QList<boost::json::object>;

    void _load();
    QCoro::Task<> _loadTask();
    // The tours (once), then the list page the filters ask for.
    QCoro::Task<boost::json::object> _fetch();
    void _render();
    QWidget *_table();
    QWidget *_filters();
    QCoro::Task<> _openForm(std::optional<qint64> id);
    QCoro::Task<boost::json::object> _save(boost::json::object body, std::optional<qint64> id);
    QCoro::Task<> _delete(boost::json::object row);

    PageLifetime _life;
    TourOneAtATime _gate{this,
                         _life,
                         {QStringLiteral("addRouteButton"), QStringLiteral("editRouteButton"),
                          QStringLiteral("deleteRouteButton")}};
    ModuleContext _ctx;
    QString _key;
    TourRepository *_repo;

    qint64 _page = 1;
    qint64 _total = 0;
    qint64 _perPage = 20;
    QString _search;
    std::optional<qint64> _tourFilter;
    Rows _rows;
    Rows _tours;
    std::optional<QString> _error;
    quint64 _seq = 0;

    QVBoxLayout *_column = nullptr;
    QVBoxLayout *_barLayout = nullptr;
    QWidget *_bar = nullptr;
    TourListCard _listCard;
};
