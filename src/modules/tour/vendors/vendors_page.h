#pragma once

// The suppliers tour operations buy from (transport companies, hotels, restaurants), searched
// and one server page at a time. Staff with "tour.vendors.manage" add, edit and delete them.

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

class VendorsPage : public QWidget {
    Q_OBJECT
public:
    VendorsPage(ModuleContext ctx, QString key, TourRepository &repo, QWidget *parent = nullptr);
    ~VendorsPage() override;

private:
    bool _canManage() const;
    QCoro::Task<> _openForm(std::optional<qint64> id);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    TourRepository *_repo;

    QString _search;
    // One write at a time; the controls that start them are held until it and its reload
    // have answered.
    ActionRunner *_gate = nullptr;

    QVBoxLayout *_column = nullptr;
    ListFrame *_list = nullptr;
};
