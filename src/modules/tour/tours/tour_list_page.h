#pragma once

// The tour catalogue, one server page at a time, with a search on submit and a pager that
// follows the loaded page's numbers. Permitted staff add, edit and delete tours.

#include "core/async.h"
#include "modules/tour/tour_repository.h"
#include "tenant/module_context.h"

#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QVBoxLayout;

class TourListPage : public QWidget {
    Q_OBJECT
public:
    TourListPage(ModuleContext ctx, QString key, TourRepository &repo, QWidget *parent = nullptr);
    ~TourListPage() override;

private:
    void _load();
    QCoro::Task<> _loadTask();
    void _search();
    void _render();
    QWidget *_table();
    QWidget *_pager();
    void _openForm(std::optional<boost::json::object> row);
    QCoro::Task<> _delete(boost::json::object row);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    TourRepository *_repo;

    qint64 _page = 1;
    QString _term;
    std::optional<TourPage> _data;
    std::optional<QString> _error;
    quint64 _seq = 0;
    bool _deleting = false;

    QLineEdit *_searchField = nullptr;
    QVBoxLayout *_column = nullptr;
    QWidget *_card = nullptr;
    QVBoxLayout *_bodyLayout = nullptr;
    QWidget *_body = nullptr;
    QWidget *_errorLabel = nullptr;
};
