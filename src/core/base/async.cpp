#include "core/base/async.h"

#include "core/base/api_client.h"

namespace {

QCoro::Task<> guarded(QCoro::Task<> task, ErrorSink onError, std::weak_ptr<void> life, bool watched)
{
    QString failure;
    try {
        co_await std::move(task);
        co_return;
    } catch (const ApiException &e) {
        failure = e.message();
    } catch (...) {
        failure = noConnectionText();
    }
    if (watched && life.expired())
        co_return;
    if (onError)
        onError(failure);
}

QCoro::Task<> thenIfChanged(QCoro::Task<bool> task, std::function<void()> then,
                            std::weak_ptr<void> life)
{
    const bool changed = co_await std::move(task);
    if (changed && !life.expired())
        then();
}

} // namespace

void runThenIfChanged(QCoro::Task<bool> task, std::function<void()> then, const PageLifetime &life)
{
    runDetached(thenIfChanged(std::move(task), std::move(then), life.watch()), {}, &life);
}

void runDetached(QCoro::Task<> task, ErrorSink onError, const PageLifetime *life)
{
    std::weak_ptr<void> watch;
    if (life)
        watch = life->watch();
    // The one place a task is dropped on purpose: the guard coroutine runs on by itself
    // (dropping its handle does not cancel it) and sees to the task's failure.
    static_cast<void>(
        guarded(std::move(task), std::move(onError), std::move(watch), life != nullptr));
}
