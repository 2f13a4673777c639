/*
 * Folds bursts of requests into single reloads: a request starts the gather timer, its timeout
 * starts _run, and requests during a run set _again, which starts the timer once more afterwards.
 */
#include "core/base/reload_runner.h"

#include "core/base/event_counter.h"

#include <QTimer>
#include <exception>

ReloadRunner::ReloadRunner(EventCounter &tick, QObject *page, Reload reload, ErrorSink onError)
    : QObject(page), _reload(std::move(reload)), _onError(std::move(onError)),
      _gather(new QTimer(this))
{
    // A zero wait lets every move of one feed answer arrive before the one reload starts.
    _gather->setSingleShot(true);
    _gather->setInterval(0);
    connect(_gather, &QTimer::timeout, this, &ReloadRunner::_startNow);
    connect(&tick, &EventCounter::changed, this, &ReloadRunner::request);
}

ReloadRunner::~ReloadRunner()
{
    _token.reset();
}

void ReloadRunner::request()
{
    if (_running)
        _again = true;
    else if (!_gather->isActive())
        _gather->start();
}

void ReloadRunner::_startNow()
{
    if (_running) {
        _again = true;
        return;
    }
    runDetached(_run(), _onError);
}

QCoro::Task<> ReloadRunner::_run()
{
    // Copied before the await because the runner may be destroyed during it; once this has
    // expired, no member may be touched.
    const std::weak_ptr<void> alive = _token;
    _running = true;
    _again = false;
    std::exception_ptr failure;
    try {
        co_await _reload();
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.expired())
        co_return;
    _running = false;
    if (_again) {
        _again = false;
        _gather->start();
    }
    // Rethrown only after the flags are reset, so a failed reload still leaves the runner ready
    // for the next request.
    if (failure)
        std::rethrow_exception(failure);
}
