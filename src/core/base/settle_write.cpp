/*
 * Awaits a write and has writeOutcome judge the captured exception, which is null when nothing was
 * thrown.
 */
#include "core/base/settle_write.h"

#include <exception>

QCoro::Task<std::optional<WriteOutcome>> settleWrite(std::weak_ptr<void> alive,
                                                     std::function<QCoro::Task<>()> write,
                                                     QString savedWords, Purpose purpose)
{
    std::exception_ptr failure;
    try {
        // The by-value write lives in this coroutine's frame, so its captures outlast the await.
        co_await write();
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.expired())
        co_return std::nullopt;
    co_return writeOutcome(failure, savedWords, purpose);
}
