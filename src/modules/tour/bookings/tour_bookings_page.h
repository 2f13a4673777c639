#pragma once

// The tour bookings: searched, filtered by status and paged on the server; permitted staff
// create and edit them in the booking form, change their status and delete them.

#include "core/async.h"
#include "modules/tour/tour_repository.h"
#include "tenant/module_context.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

class TourBookingsPage : public QWidget {
    Q_OBJECT
public:
    TourBookingsPage(ModuleContext ctx, QString key, TourRepository &repo,
                     QWidget *parent = nullptr);
    ~TourBookingsPage() override;

private:
    using Rows = QList<boost::json::object>;

    void _load();
    QCoro::Task<> _loadTask();
    // The tours (once), then the bookings page the search asks for.
    QCoro::Task<boost::json::object> _fetch();
    void _render();
    QWidget *_table();
    void _showActing();
    void _run(std::function<QCoro::Task<>()> action);
    QCoro::Task<> _guarded(std::function<QCoro::Task<>()> action);
    QCoro::Task<> _openForm(std::optional<qint64> id);
    QCoro::Task<Rows> _loadDepartures(qint64 tourId);
    QCoro::Task<boost::json::object> _saveBooking(boost::json::object body,
                                                  std::optional<qint64> id);
    QCoro::Task<> _changeStatus(boost::json::object row);
    QCoro::Task<> _delete(boost::json::object row);
    QCoro::Task<> _afterWrite(QCoro::Task<boost::json::object> write);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    TourRepository *_repo;

    Rows _rows;
    qint64 _page = 1;
    qint64 _total = 0;
    qint64 _perPage = 15;
    QString _term;
    QString _status;
    Rows _tours;
    std::optional<QString> _error;
    quint64 _seq = 0;
    bool _acting = false;

    QVBoxLayout *_column = nullptr;
    QVBoxLayout *_listLayout = nullptr;
    QWidget *_list = nullptr;
    QWidget *_errorCard = nullptr;
};
