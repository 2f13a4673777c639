#pragma once

// Loads that may overlap (another filter, search, page or outlet chosen while one runs): only
// the latest one's answer or failure reaches the page, and only while the page stands. A failure
// of any kind reaches it, so no load leaves its spinner behind: an ApiException with its message,
// anything else (an answer of a shape the page cannot read) with the unreadable-answer text.
//
//   _loads.start(_repo->billHistory(_outletId), _life,
//                [this](std::optional<json::object> answer, const QString &error) { ... });
//
//   const bool shown = co_await _loads.run(_repo->vendors(_page, _search), _life.watch(),
//                                          apply, [this](const QString &m) { _fail(m); });

#include "core/base/async.h"

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>

// The text a page shows for `failure`: an ApiException's own message, the unreadable-answer text
// for anything else.
QString failureText(const std::exception_ptr &failure);

// Awaits `task` and forgets its answer: a write whose answer the caller does not read.
template<typename T>
QCoro::Task<> withoutAnswer(QCoro::Task<T> task)
{
    co_await std::move(task);
}

class LatestLoad {
public:
    // Awaits `request` and hands its answer to `apply`, or the text of its failure (or of one
    // `apply` throws on an answer it cannot read) to `fail`. Nothing is handed on when a later
    // load began meanwhile or `alive` expired; the result says whether anything was.
    template<typename T>
    QCoro::Task<bool> run(QCoro::Task<T> request, std::weak_ptr<void> alive,
                          std::type_identity_t<std::function<void(T)>> apply,
                          std::function<void(const QString &)> fail);

    // The same with one step: `apply` gets the answer, or none and the failure's text. `load`
    // is awaited (a reload after a write), `start` is not.
    template<typename T>
    QCoro::Task<>
    load(QCoro::Task<T> request, const PageLifetime &life,
         std::type_identity_t<std::function<void(std::optional<T>, const QString &)>> apply);
    template<typename T>
    void start(QCoro::Task<T> request, const PageLifetime &life,
               std::type_identity_t<std::function<void(std::optional<T>, const QString &)>> apply);

    // A running load's answer, when it comes, is dropped.
    void drop() { ++_sequence; }
    bool running() const { return _running > 0; }

private:
    quint64 _sequence = 0;
    int _running = 0;
};

template<typename T>
QCoro::Task<bool> LatestLoad::run(QCoro::Task<T> request, std::weak_ptr<void> alive,
                                  std::type_identity_t<std::function<void(T)>> apply,
                                  std::function<void(const QString &)> fail)
{
    const quint64 mine = ++_sequence;
    ++_running;
    std::optional<T> answer;
    std::exception_ptr failure;
    try {
        answer.emplace(co_await std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.expired())
        co_return false;
    --_running;
    if (mine != _sequence)
        co_return false;
    if (!failure) {
        try {
            apply(std::move(*answer));
            co_return true;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (fail)
        fail(failureText(failure));
    co_return true;
}

template<typename T>
QCoro::Task<>
LatestLoad::load(QCoro::Task<T> request, const PageLifetime &life,
                 std::type_identity_t<std::function<void(std::optional<T>, const QString &)>> apply)
{
    std::function<void(T)> took = [apply](T answer) { apply(std::move(answer), QString()); };
    std::function<void(const QString &)> failed = [apply](const QString &error) {
        apply(std::nullopt, error);
    };
    return withoutAnswer(run(std::move(request), life.watch(), std::move(took), std::move(failed)));
}

template<typename T>
void LatestLoad::start(
    QCoro::Task<T> request, const PageLifetime &life,
    std::type_identity_t<std::function<void(std::optional<T>, const QString &)>> apply)
{
    runDetached(load(std::move(request), life, std::move(apply)), {}, &life);
}
