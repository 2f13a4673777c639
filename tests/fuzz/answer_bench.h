#pragma once

// What the module targets share: one offscreen application, the scripted server and the real
// ApiClient. An input names one answer on its first line, the way the demo's fixture files name
// a route ("GET /api/v1/restaurant/orders/_", a number segment written "_"), and holds that
// answer's data after it. The bench answers that route with the data, every other request from
// the demo's fixtures, and drives a reader until nothing is left to answer.
//
//   const auto answer = readFuzzAnswer(data, size);
//   AnswerBench &bench = AnswerBench::instance();
//   bench.serve(*answer);
//   bench.run(repo.orderDetail(201));
//   bench.drive(new PosOrderPage(repo, bench.context(), 201));
//
// Started with PALORA_FUZZ_SEEDS=<folder>, a target writes one seed per demo fixture of its
// routes into that folder and ends (the build does it for every target).

#include "tenant/module_context.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <boost/json/value.hpp>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiClient;
class TestServer;
class QDialog;
class QWidget;

struct FuzzAnswer {
    QByteArray route;         // "GET /api/v1/tour/bookings"
    QByteArray data;          // the envelope's data as it is sent
    boost::json::value value; // the same, read

    bool is(const char *name) const { return route == name; }
};

// The route line and the data after it; nullopt when there is no line or the data is no JSON
// (the reading of the envelope itself has targets of its own).
std::optional<FuzzAnswer> readFuzzAnswer(const std::uint8_t *data, std::size_t size);

// The demo's fixtures of this checkout.
QString demoFixturesFolder();

// One reader of a target: the answer it is fed and what drives it.
struct FuzzReader {
    using Read = std::function<void(const FuzzAnswer &)>;
    const char *route;
    Read read;
};

// LLVMFuzzerInitialize and LLVMFuzzerTestOneInput of a module target over its readers.
int initialiseAnswerTarget(const QList<FuzzReader> &readers);
// LLVMFuzzerCustomMutator of a module target: mostly a change to the tree of the answer's data
// (a node replaced by a value of another kind or at the edge of its type, a member or element
// taken away or repeated), the route kept; now and then libFuzzer's own change to the bytes.
std::size_t mutateAnswer(std::uint8_t *data, std::size_t size, std::size_t maxSize, unsigned seed);
// The same for a target of another input: `writeSeeds` fills the seed folder it is given.
int initialiseBench(const std::function<void(const QString &folder)> &writeSeeds);
int runAnswerTarget(const QList<FuzzReader> &readers, const std::uint8_t *data, std::size_t size);

class AnswerBench {
public:
    static AnswerBench &instance();

    ApiClient &api();
    // The demo's user and rights, read once through the tenant's own repository.
    const ModuleContext &context();
    // A window for dialogs to open over.
    QWidget *window();

    // `answer` for requests to its route, the demo's fixtures for every other.
    void serve(const FuzzAnswer &answer);

    // Runs a task to its end; a thrown failure is one of its outcomes.
    template<typename T>
    void run(QCoro::Task<T> task)
    {
        auto done = std::make_shared<bool>(false);
        _start(_finish(std::move(task), done));
        _waitFor([done] { return *done; });
    }

    // Runs a task that opens dialogs: each one is painted, handed to `inspect` and dismissed in
    // turn until the task has ended.
    using Inspect = std::function<void(QDialog *)>;
    template<typename T>
    void runAndDismiss(QCoro::Task<T> task, Inspect inspect = {})
    {
        auto done = std::make_shared<bool>(false);
        _start(_finish(std::move(task), done));
        _dismissUntil([done] { return *done; }, inspect);
    }

    // Shows a page or dialog, lets its loads settle and paints it, then deletes it. Each tab is
    // shown once on the way, unless the widget opened on the one tab that reads the answer.
    enum Tabs { EveryTab, OneTab };
    void drive(QWidget *widget, Tabs tabs = EveryTab);

    // The scripted server, for targets that answer otherwise than by route.
    TestServer &server();
    // Events until every request sent has been answered and read.
    void settle();

private:
    AnswerBench();

    template<typename T>
    static QCoro::Task<> _finish(QCoro::Task<T> task, std::shared_ptr<bool> done)
    {
        try {
            co_await std::move(task);
        } catch (const std::exception &) {
        } catch (...) {
            _unknownFailure();
        }
        *done = true;
    }
    [[noreturn]] static void _unknownFailure();
    void _start(QCoro::Task<> task);
    void _waitFor(const std::function<bool()> &done);
    void _dismissUntil(const std::function<bool()> &done, const Inspect &inspect);
    bool _requestsOpen() const;

    struct State;
    std::unique_ptr<State> _state;
};

inline AnswerBench &bench()
{
    return AnswerBench::instance();
}

// Ends the run where a reader breaks what it promises.
inline void require(bool ok)
{
    if (!ok)
        std::abort();
}

// The entry points of a module target over its readers, but the one that runs an input.
#define PALORA_ANSWER_TARGET(readers)                                                              \
    extern "C" int LLVMFuzzerInitialize(int *, char ***)                                           \
    {                                                                                              \
        return initialiseAnswerTarget(readers);                                                    \
    }                                                                                              \
    extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t *data, std::size_t size,           \
                                                   std::size_t maxSize, unsigned seed)             \
    {                                                                                              \
        return mutateAnswer(data, size, maxSize, seed);                                            \
    }
