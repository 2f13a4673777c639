#pragma once

// The tour bookings: searched, filtered by status and paged on the server; permitted staff
// create and edit them in the booking form, change their status and delete them.

#include "core/base/async.h"
#include "modules/tour/tour_repository.h"
#include "tenant/module_context.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class ListFrame;
struct ListPage;
class QVBoxLayout;

class TourBookingsPage : public QWidget {
    Q_OBJECT
public:
    TourBookingsPage(ModuleContext ctx, QString key, TourRepository &repo,
                     QWidget *parent = nullptr);
    ~TourBookingsPage() override;

private:
    using Rows = QList<boost::json::object>;

    // The tours (once), then the bookings page the search asks for.
    QCoro::Task<boost::json::object> _fetch(qint64 page);
    static ListPage _readPage(const boost::json::object &answer, qint64 page);
    QWidget *_table(const Rows &bookings);
    void _run(std::function<QCoro::Task<>()> action);
    QCoro::Task<> _openForm(std::optional<qint64> id);
    QCoro::Task<Rows> _loadDepartures(qint64 tourId);
    QCoro::Task<boost::json::object> _saveBooking(boost::json::object body,
                                                  std::optional<qint64> id);
    QCoro::Task<> _changeStatus(boost::json::object row);
    QCoro::Task<> _delete(boost::json::object row);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    TourRepository *_repo;

    QString _term;
    QString _status;
    Rows _tours;
    // The form, status change and delete: one at a time.
    ActionRunner *_actions;

    QVBoxLayout *_column = nullptr;
    ListFrame *_list = nullptr;
};
