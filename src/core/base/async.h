#pragma once

// Small pieces every page uses around coroutines.
//
//   class BookingsPage : public QWidget {
//       PageLifetime _life;                          // reset first thing in the destructor
//       void reload() { runDetached(_load(), [this](const QString &m) { showError(m); }, _life); }
//       QCoro::Task<> _load() {
//           auto alive = _life.watch();
//           auto data = co_await _repo->bookings(...);
//           if (alive.expired()) co_return;           // the page closed while waiting
//           ...
//       }
//   };

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// A token a page holds while it stands; its coroutines watch it across every wait.
class PageLifetime {
public:
    std::weak_ptr<void> watch() const { return _token; }
    void end() { _token.reset(); }
    bool alive() const { return static_cast<bool>(_token); }

private:
    std::shared_ptr<void> _token = std::make_shared<int>(0);
};

// Sets a page's busy flag for one action and clears it however the action ends, unless the
// page has gone by then.
//
//   const BusyScope busy(_life.watch(), [this](bool on) { _setBusy(on); });
class BusyScope {
public:
    BusyScope(std::weak_ptr<void> alive, std::function<void(bool)> setBusy)
        : _alive(std::move(alive)), _setBusy(std::move(setBusy))
    {
        _setBusy(true);
    }
    ~BusyScope()
    {
        if (!_alive.expired())
            _setBusy(false);
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    std::weak_ptr<void> _alive;
    std::function<void(bool)> _setBusy;
};

using ErrorSink = std::function<void(const QString &message)>;

// Starts a task that nobody awaits. A failure (ApiException or anything else) goes to
// `onError` while `life` still stands, so no failure is silently lost.
void runDetached(QCoro::Task<> task, ErrorSink onError = {}, const PageLifetime *life = nullptr);

// Starts `task` (a dialog, a page pushed on top, an action) and calls `then` when it yields
// true while `life` still stands; lists use it to load again after a change.
void runThenIfChanged(QCoro::Task<bool> task, std::function<void()> then, const PageLifetime &life);
