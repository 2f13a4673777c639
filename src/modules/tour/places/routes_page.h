#pragma once

// The legs the tours travel: from one tour place to another with a surcharge, searched and
// filtered by tour, one server page at a time. Permitted staff add, edit and delete them.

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

class RoutesPage : public QWidget {
    Q_OBJECT
public:
    RoutesPage(ModuleContext ctx, QString key, TourRepository &repo, QWidget *parent = nullptr);
    ~RoutesPage() override;

private:
    using Rows = QList<boost::json::object>;

    // The tours (once), then the list page the filters ask for.
    QCoro::Task<boost::json::object> _fetch(qint64 page);
    // The filter bar again when the tours changed.
    void _showBar();
    QWidget *_filters();
    QCoro::Task<> _openForm(std::optional<qint64> id);
    QCoro::Task<boost::json::object> _save(boost::json::object body, std::optional<qint64> id);

    PageLifetime _life;
    // One write at a time; the controls that start them are held until it and its reload
    // have answered.
    ActionRunner *_gate = nullptr;
    ModuleContext _ctx;
    QString _key;
    TourRepository *_repo;

    QString _search;
    std::optional<qint64> _tourFilter;
    Rows _tours;

    QVBoxLayout *_column = nullptr;
    QVBoxLayout *_barLayout = nullptr;
    QWidget *_bar = nullptr;
    ListFrame *_list = nullptr;
};
