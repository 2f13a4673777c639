#pragma once

#include "core/async.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

// One write at a time for a page or dialog: an action asked for while another runs is dropped,
// and the buttons named `names` under `owner` are disabled meanwhile.
//
//   _gate.run([this, row] { return _delete(row); });
//   _gate.show();                                    // after every redraw
class TourOneAtATime {
public:
    TourOneAtATime(QWidget *owner, const PageLifetime &life, QStringList names)
        : _owner(owner), _life(&life), _names(std::move(names))
    {
    }

    void run(std::function<QCoro::Task<>()> action);
    bool busy() const { return _busy; }
    // The buttons in the state the gate is in.
    void show() const;

private:
    QCoro::Task<> _guarded(std::function<QCoro::Task<>()> action);

    QWidget *_owner;
    const PageLifetime *_life;
    QStringList _names;
    bool _busy = false;
};
