#pragma once

// The one-click writes of a page (send, issue, duplicate, switch on or off, check in, an inline
// add, a row's delete): one runs at a time, and from the press until the write and the reload it
// awaits have answered, a second press does nothing and the controls that start those writes
// stay disabled — also a control that a redraw made meanwhile.
//
// How a write ended is read in one place (writeOutcome): a refusal is shown and changes nothing;
// a write sent without a readable answer says "may have been saved" (in the page's words) and
// the runner awaits the page's reload before the controls come back, so the page shows what the
// server holds and never offers the same write on the state from before it.
//
//   _actions = new ActionRunner(this, [this] { return _load(); });   // failures as notices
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

#include "core/base/api_failures.h"
#include "core/base/async.h"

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

    struct Options {
        // The page's words for what may have been saved ("Thanh toán có thể đã được ghi nhận.");
        // the shared "Thay đổi có thể đã được lưu." when empty.
        QString savedWords;
        // After a write that may have been done without an answer, before the reload: a create
        // clears what was typed, so that the same create cannot be sent again.
        std::function<void()> whenMaybeDone;
        // A check (a connection test, a preview) changes nothing: a lost answer is its failure,
        // and nothing is loaded again.
        Purpose purpose = Purpose::change;
    };

    // `page` owns the runner; what a failed write says goes to `onError` (by default an error
    // notice over the page) while the page stands. `reload` loads again what the page's writes
    // change (its list, its record, the bill, the send log).
    ActionRunner(QWidget *page, Action reload, ErrorSink onError = {});
    // For a page whose actions write nothing the page shows (a download, a preview).
    explicit ActionRunner(QWidget *page, ErrorSink onError = {});
    ~ActionRunner() override;

    void setReload(Action reload) { _reload = std::move(reload); }
    bool reloads() const { return static_cast<bool>(_reload); }

    // Starts `action` (the write, then the reload it awaits) unless one runs; false when the
    // press was dropped.
    bool run(Action action, Options options);
    bool run(Action action);
    bool busy() const { return _busy; }
    // `control` is disabled while an action runs. One held while an action runs starts
    // disabled and gets the state it was made with back when the action has answered. One the
    // page switches on meanwhile stays off until then.
    void hold(QWidget *control);
    // The controls it holds that still stand, and the page it runs for: what a test of every
    // write of the program presses.
    QList<QWidget *> heldControls() const;
    QWidget *page() const { return _page; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void busyChanged(bool busy);

private:
    struct Held {
        QPointer<QWidget> control;
        bool enabled = true;
    };
    QCoro::Task<> _run(Action action, Options options);
    QCoro::Task<> _reloadAfterMaybe();
    void _setBusy(bool busy);
    void _apply(QWidget *control, bool enabled);

    QWidget *_page;
    Action _reload;
    ErrorSink _onError;
    QList<Held> _held;
    bool _busy = false;
    bool _applying = false; // the runner itself sets the held controls' state
    std::shared_ptr<void> _alive = std::make_shared<int>(0);
};
