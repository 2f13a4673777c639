#pragma once

// The tour catalogue, one server page at a time, with a search on submit and a pager that
// follows the loaded page's numbers. Permitted staff add, edit and delete tours.

#include "core/base/async.h"
#include "modules/tour/tour_repository.h"
#include "tenant/module_context.h"

#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class QLineEdit;
class ListFrame;
class QVBoxLayout;

class TourListPage : public QWidget {
    Q_OBJECT
public:
    TourListPage(ModuleContext ctx, QString key, TourRepository &repo, QWidget *parent = nullptr);
    ~TourListPage() override;

private:
    QWidget *_table(const QList<boost::json::object> &tours);
    void _openForm(std::optional<boost::json::object> row);
    QCoro::Task<> _delete(boost::json::object row);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    TourRepository *_repo;

    // One write at a time; the controls that start them are held until it and its reload
    // have answered.
    ActionRunner *_gate = nullptr;

    QVBoxLayout *_column = nullptr;
    ListFrame *_list = nullptr;
};
