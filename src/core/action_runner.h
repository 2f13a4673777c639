#pragma once

// The one-click writes of a page (send, issue, duplicate, switch on or off, check in): one runs
// at a time, and from the press until the write and the reload it awaits have answered, a
// second press does nothing and the controls that start those writes stay disabled — also a
// control that a redraw made meanwhile.
//
//   _actions = new ActionRunner(this);                   // failures as error notices
//   auto *send = new WebButton(label, [this] { _actions->run([this] { return _send(); }); });
//   _actions->hold(send);                                // after every redraw too
//
//   QCoro::Task<> _send()                                // the write, then the reload it awaits
//   {
//       auto alive = _life.watch();
//       co_await _repo->send(_id);
//       if (alive.expired()) co_return;
//       co_await _load();
//   }

#include "core/async.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class QEvent;
class QWidget;

class ActionRunner : public QObject {
    Q_OBJECT
public:
    using Action = std::function<QCoro::Task<>()>;

    // `page` owns the runner; a failure the action lets out goes to `onError` (by default an
    // error notice over the page) while the page stands.
    explicit ActionRunner(QWidget *page, ErrorSink onError = {});
    ~ActionRunner() override;

    // Starts `action` unless one runs; false when the press was dropped.
    bool run(Action action);
    bool busy() const { return _busy; }
    // `control` is disabled while an action runs. One held while an action runs starts
    // disabled and gets the state it was made with back when the action has answered. One the
    // page switches on meanwhile stays off until then.
    void hold(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void busyChanged(bool busy);

private:
    struct Held {
        QPointer<QWidget> control;
        bool enabled = true;
    };
    QCoro::Task<> _run(Action action);
    void _setBusy(bool busy);
    void _apply(QWidget *control, bool enabled);

    QWidget *_page;
    ErrorSink _onError;
    QList<Held> _held;
    bool _busy = false;
    bool _applying = false; // the runner itself sets the held controls' state
    std::shared_ptr<void> _alive = std::make_shared<int>(0);
};
