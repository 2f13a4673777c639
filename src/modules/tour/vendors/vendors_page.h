#pragma once

// The suppliers tour operations buy from (transport companies, hotels, restaurants), searched
// and one server page at a time. Staff with "tour.vendors.manage" add, edit and delete them.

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

class VendorsPage : public QWidget {
    Q_OBJECT
public:
    VendorsPage(ModuleContext ctx, QString key, TourRepository &repo, QWidget *parent = nullptr);
    ~VendorsPage() override;

private:
    using Rows = QList<boost::json::object>;

    bool _canManage() const;
    void _load();
    QCoro::Task<> _loadTask();
    void _render();
    QWidget *_table();
    QCoro::Task<> _openForm(std::optional<qint64> id);
    QCoro::Task<boost::json::object> _save(boost::json::object body, std::optional<qint64> id);
    QCoro::Task<> _delete(boost::json::object row);
    void _fail(const QString &message);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    TourRepository *_repo;

    qint64 _page = 1;
    qint64 _total = 0;
    qint64 _perPage = 20;
    QString _search;
    Rows _rows;
    std::optional<QString> _error;
    quint64 _seq = 0;
    TourOneAtATime _gate{this,
                         _life,
                         {QStringLiteral("addVendorButton"), QStringLiteral("editVendorButton"),
                          QStringLiteral("deleteVendorButton")}};

    QVBoxLayout *_column = nullptr;
    TourListCard _listCard;
};
