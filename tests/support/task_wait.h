#pragma once

// Runs a task to its end in the test's event loop, with a watchdog, and hands back its value
// or rethrows its failure. QCoro::waitFor hangs on a task that throws; this does not. An empty
// (default-made) task fails at once with EmptyTask, where awaiting it would crash.
//
//   auto data = awaitTask(api.get(u"/api/v1/me"_s));
//   QVERIFY_THROWS_EXCEPTION(ApiException, awaitTask(api.get(u"/api/v1/x"_s)));

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <algorithm>
#include <coroutine>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <type_traits>

namespace testsupport {

struct TaskTimeout : std::runtime_error {
    TaskTimeout() : std::runtime_error("task did not finish before the watchdog") {}
};

struct EmptyTask : std::logic_error {
    EmptyTask() : std::logic_error("awaitTask was given an empty task: no coroutine to run") {}
};

struct Empty {};

// QCoro 0.8 tells an empty task from a finished one only by its handle, which it keeps
// private: a task is that one handle, and an empty handle is all zero bytes.
template<typename T>
bool isEmptyTask(const QCoro::Task<T> &task)
{
    static_assert(sizeof(QCoro::Task<T>) == sizeof(std::coroutine_handle<>),
                  "a task is no longer just its coroutine handle");
    const auto *bytes = reinterpret_cast<const std::byte *>(&task);
    return std::all_of(bytes, bytes + sizeof(task), [](std::byte b) { return b == std::byte{0}; });
}

template<typename T>
struct TaskState {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

// The state is shared so that a task still suspended when the watchdog fires writes nowhere
// dangerous when it resumes later.
template<typename T>
QCoro::Task<> drive(QCoro::Task<T> task, std::shared_ptr<TaskState<T>> state)
{
    try {
        state->value.emplace(co_await std::move(task));
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
}

inline QCoro::Task<> driveVoid(QCoro::Task<> task, std::shared_ptr<TaskState<Empty>> state)
{
    try {
        co_await std::move(task);
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
}

template<typename S>
void spin(const std::shared_ptr<S> &state, int watchdogMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!state->done) {
        if (clock.elapsed() > watchdogMs)
            throw TaskTimeout();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    if (state->error)
        std::rethrow_exception(state->error);
}

} // namespace testsupport

template<typename T>
T awaitTask(QCoro::Task<T> task, int watchdogMs = 30000)
{
    if (testsupport::isEmptyTask(task))
        throw testsupport::EmptyTask();
    if constexpr (std::is_void_v<T>) {
        auto state = std::make_shared<testsupport::TaskState<testsupport::Empty>>();
        auto driver = testsupport::driveVoid(std::move(task), state);
        testsupport::spin(state, watchdogMs);
    } else {
        auto state = std::make_shared<testsupport::TaskState<T>>();
        auto driver = testsupport::drive<T>(std::move(task), state);
        testsupport::spin(state, watchdogMs);
        return std::move(*state->value);
    }
}
