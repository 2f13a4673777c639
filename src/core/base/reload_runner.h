#pragma once

// Runs a page's reload when an event counter moves: once for all the moves that arrive
// together, never while its own reload is still running, and once more after it when moves
// came in meanwhile. A feed answer of thousands of events so costs one request, not thousands.
//
//   _reloads = new ReloadRunner(tick, this, [this] { return _loadTask(); });

#include "core/base/async.h"

#include <QObject>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class EventCounter;
class QTimer;

class ReloadRunner : public QObject {
    Q_OBJECT
public:
    using Reload = std::function<QCoro::Task<>()>;

    // `page` owns the runner; `reload` starts one reload of it; a failure it lets out goes to
    // `onError` (while the page stands).
    ReloadRunner(EventCounter &tick, QObject *page, Reload reload, ErrorSink onError = {});
    ~ReloadRunner() override;

    // Asks for a reload, as a move of the counter does.
    void request();
    bool running() const { return _running; }

private:
    void _startNow();
    QCoro::Task<> _run();

    Reload _reload;
    ErrorSink _onError;
    QTimer *_gather;
    bool _running = false;
    bool _again = false;
    std::shared_ptr<void> _token = std::make_shared<int>(0);
};
