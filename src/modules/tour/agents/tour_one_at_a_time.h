#pragma once

#include "core/async.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class QWidget;

// One write at a time for a page or dialog, through core's action runner: an action asked for
// while another runs is dropped, and the buttons named `names` under `owner` are disabled until
// it (and the reload it awaits) has answered.
//
//   _gate.run([this, row] { return _delete(row); });
//   _gate.show();                                    // after every redraw
class TourOneAtATime {
public:
    TourOneAtATime(QWidget *owner, const PageLifetime &life, QStringList names);

    void run(std::function<QCoro::Task<>()> action);
    bool busy() const;
    // Hands the buttons a redraw made to the runner, in the state it is in.
    void show() const;

private:
    QWidget *_owner;
    QStringList _names;
    ActionRunner *_runner;
};
