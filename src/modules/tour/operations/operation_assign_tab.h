#pragma once

// The guides, drivers and vehicles assigned to a departure. An assignment or its removal has
// the detail page load the operation again; the server warns of a double booking, and the
// assignment stands all the same.

#include "core/base/async.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class QVBoxLayout;
class TourRepository;

class AssignTab : public QWidget {
    Q_OBJECT
public:
    using Reload = std::function<QCoro::Task<>()>;

    AssignTab(TourRepository &repo, boost::json::object answer, Reload reload,
              QWidget *parent = nullptr);
    ~AssignTab() override;

    static QString _typeLabel(const QString &type);

private:
    QCoro::Task<> _assign();
    QCoro::Task<> _unassign(boost::json::object row);
    void _render();
    void _tellOverReload();

    PageLifetime _life;
    TourRepository *_repo;
    boost::json::object _answer;
    Reload _reload;
    std::optional<QString> _error;
    // One write at a time; the controls that start them are held until it and its reload
    // have answered.
    ActionRunner *_gate = nullptr;
    QVBoxLayout *_column = nullptr;
    QWidget *_shown = nullptr;
};
