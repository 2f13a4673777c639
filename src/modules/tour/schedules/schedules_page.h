#pragma once

// The recurring schedules of the tours, from which the server generates departures. Everyone
// who opens the page adds, edits and deletes them; generating departures needs the right that
// guards creating departures.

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

class SchedulesPage : public QWidget {
    Q_OBJECT
public:
    SchedulesPage(ModuleContext ctx, QString key, TourRepository &repo, QWidget *parent = nullptr);
    ~SchedulesPage() override;

    static QString _recurrenceLabel(const QString &type);
    static QString _statusLabel(const QString &status);

private:
    using Rows = QList<boost::json::object>;

    QWidget *_table(const Rows &schedules);
    QCoro::Task<> _openForm(std::optional<qint64> id);
    QCoro::Task<boost::json::object> _save(boost::json::object body, std::optional<qint64> id);
    QCoro::Task<> _delete(boost::json::object row);
    QCoro::Task<> _generate(boost::json::object row);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    TourRepository *_repo;

    std::optional<boost::json::object> _formData;
    // One write at a time; the controls that start them are held until it and its reload
    // have answered.
    ActionRunner *_gate = nullptr;

    QVBoxLayout *_column = nullptr;
    ListFrame *_list = nullptr;
};
