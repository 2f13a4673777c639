/*
 * Turns one fuzz input into a served API answer and runs the matching reader against it inside a
 * single process-wide bench. An input is split into route and JSON, the route picks a reader, and
 * the bench stores the answer where the test server's fallback handler looks it up on each
 * request. Waiting is done by pumping Qt events on this thread until no network reply is open, so
 * the server, the client, coroutines and widgets all advance inside settle(). The stored answer is
 * shared state: it has to be set by serve() before a reader sends its requests.
 */
#include "answer_bench.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "support/fixture_store.h"
#include "support/test_server.h"
#include "tenant/tenant_repository.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTabBar>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A reader that has not settled in this time hangs (a loaded machine takes seconds per page).
constexpr int kWatchdogMs = 60000;

// "GET /api/v1/pms/bookings/_": the method and the path with each number segment as "_".
QByteArray routeOf(const QByteArray &method, const QString &path)
{
    QStringList segments = path.split(u'/');
    for (QString &s : segments) {
        // A path that starts with a slash splits into an empty first segment, which must stay
        // empty. "/api/v1/orders/201" becomes "/api/v1/orders/_", while "v1" stays because 'v' is
        // no digit.
        bool number = !s.isEmpty();
        for (const QChar c : std::as_const(s))
            number = number && c.isDigit();
        if (number)
            s = u"_"_s;
    }
    return method + ' ' + segments.join(u'/').toUtf8();
}

// The route a fixture file answers: its folder names the method, "@" starts its query.
QByteArray routeOfFixture(const QString &relativePath)
{
    const qsizetype slash = relativePath.indexOf(u'/');
    // Keeps the leading slash, so "GET/api/v1/orders@page=2.json" gives the path "/api/v1/orders"
    // and the method "GET".
    QString path = relativePath.mid(slash);
    // The ending has to go before the query is cut. After that cut it would take five characters
    // off the path itself.
    path.chop(5); // ".json"
    const qsizetype at = path.indexOf(u'@');
    if (at >= 0)
        path.truncate(at);
    return routeOf(relativePath.left(slash).toLatin1(), path);
}

void writeSeeds(const QList<FuzzReader> &readers, const QString &folder)
{
    const QDir root(demoFixturesFolder());
    QDirIterator it(root.path(), {u"*.json"_s}, QDir::Files, QDirIterator::Subdirectories);
    int written = 0;
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = root.relativeFilePath(file);
        const QByteArray route = routeOfFixture(relative);
        const bool read = std::any_of(readers.begin(), readers.end(),
                                      [&](const FuzzReader &r) { return route == r.route; });
        QFile in(file);
        if (!read || !in.open(QIODevice::ReadOnly))
            continue;
        // Folders are flattened into the file name, so that all seeds lie directly in one folder.
        QString name = relative;
        name.replace(u'/', u'_');
        QFile out(folder + u'/' + name);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // The same layout readFuzzAnswer() takes apart: the route, a newline, then the data.
            out.write(route + '\n' + in.readAll());
            ++written;
        }
    }
    std::printf("%d seeds in %s\n", written, qPrintable(folder));
}

// The result goes through a pointer that must outlive the coroutine. If the fetch throws, the
// target keeps its old value, and context() relies on that to notice the failure.
QCoro::Task<> readContext(ApiClient *api, std::optional<ModuleContext> *into)
{
    TenantRepository tenant(*api);
    *into = co_await tenant.fetchModuleContext();
}

} // namespace

// Memory the system's font library keeps for the process, which the leak check would report
// after the first text is laid out.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

QString demoFixturesFolder()
{
    return QStringLiteral(PALORA_FIXTURES);
}

std::optional<FuzzAnswer> readFuzzAnswer(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Only the first newline separates, so the JSON after it may span several lines.
    const qsizetype end = bytes.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    FuzzAnswer answer;
    // Route and data are copied out of the fuzzer's buffer, so the answer can outlive the call
    // that passed it in.
    answer.route = bytes.first(end).toByteArray();
    answer.data = bytes.sliced(end + 1).toByteArray();
    std::optional<json::value> value = parseJson(answer.data);
    if (!value)
        return std::nullopt;
    answer.value = std::move(*value);
    return answer;
}

int initialiseBench(const std::function<void(const QString &folder)> &writeSeeds)
{
    const QByteArray seeds = qgetenv("PALORA_FUZZ_SEEDS");
    // In seed mode the process ends here, before the application or the server is created.
    if (!seeds.isEmpty()) {
        const QString folder = QString::fromLocal8Bit(seeds);
        QDir().mkpath(folder);
        writeSeeds(folder);
        std::exit(0);
    }
    AnswerBench::instance();
    return 0;
}

int initialiseAnswerTarget(const QList<FuzzReader> &readers)
{
    // Capturing by reference holds because the callback is called before initialiseBench()
    // returns.
    return initialiseBench([&readers](const QString &folder) { writeSeeds(readers, folder); });
}

int runAnswerTarget(const QList<FuzzReader> &readers, const std::uint8_t *data, std::size_t size)
{
    const std::optional<FuzzAnswer> answer = readFuzzAnswer(data, size);
    if (!answer)
        return 0;
    for (const FuzzReader &reader : readers) {
        // The first reader with the route wins; a later one with the same route would not run. An
        // input whose route no reader has is ignored.
        if (answer->is(reader.route)) {
            AnswerBench::instance().serve(*answer);
            reader.read(*answer);
            AnswerBench::instance().settle();
            return 0;
        }
    }
    return 0;
}

struct AnswerBench::State {
    std::unique_ptr<QApplication> app;
    std::unique_ptr<TestServer> server;
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<QWidget> window;
    FixtureStore fixtures{demoFixturesFolder()};
    // The demo's answers by method and request target, read from their files once.
    QHash<QByteArray, Reply> fixtureReplies;
    // While its route is empty it matches no request, since routeOf() always puts a space after
    // the method.
    FuzzAnswer answer;
    std::optional<ModuleContext> context;
    // Keeps the handles of started tasks until _waitFor() finds them finished.
    std::vector<QCoro::Task<>> running;
};

AnswerBench &AnswerBench::instance()
{
    // Allocated and not deleted, so no bench destructor runs among the static destructors at exit.
    static AnswerBench *bench = new AnswerBench;
    return *bench;
}

AnswerBench::AnswerBench() : _state(std::make_unique<State>())
{
    // Has to be set before QApplication is constructed, which is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notes on every window would bury the fuzzer's own lines.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    _state->app = std::make_unique<QApplication>(argc, argv);
    _state->server = std::make_unique<TestServer>();
    _state->server->setFallback([state = _state.get()](const RecordedRequest &request) {
        // Compared at request time, so a new serve() takes effect without touching the handler.
        // The data is pasted in as raw bytes, which keeps number spellings and duplicate keys just
        // as the input had them.
        if (routeOf(request.method, request.path) == state->answer.route)
            return Reply::raw("{\"success\":true,\"data\":" + state->answer.data + '}',
                              "application/json; charset=utf-8");
        // The key holds the raw target with its query, so "?page=1" and "?page=2" are cached
        // apart. Fuzzed answers return above and do not enter this cache.
        const QByteArray key = request.method + ' ' + request.rawTarget;
        auto it = state->fixtureReplies.find(key);
        if (it == state->fixtureReplies.end())
            it = state->fixtureReplies.insert(key, state->fixtures.answer(request));
        return *it;
    });
    _state->api = std::make_unique<ApiClient>(
        _state->server->baseUrl(), [] { return u"fuzz"_s; }, nullptr);
    _state->window = std::make_unique<QWidget>();
    _state->window->resize(1100, 760);
    _state->window->show();
}

ApiClient &AnswerBench::api()
{
    return *_state->api;
}

const ModuleContext &AnswerBench::context()
{
    if (!_state->context) {
        // The answer is taken away during the read, so that a fuzzed reply cannot end up in the
        // context kept for all later inputs.
        const FuzzAnswer none = std::exchange(_state->answer, {});
        run(readContext(&api(), &_state->context));
        _state->answer = none;
        // run() swallows exceptions, so an empty context is the only sign that the read failed.
        if (!_state->context) {
            std::fprintf(stderr, "the demo's user and rights could not be read\n");
            std::abort();
        }
    }
    return *_state->context;
}

QWidget *AnswerBench::window()
{
    return _state->window.get();
}

void AnswerBench::serve(const FuzzAnswer &answer)
{
    context(); // read before the fuzzed answer is served
    _state->answer = answer;
    // Cleared last, so the log starts without the requests that context() may just have sent.
    _state->server->clearLog();
}

TestServer &AnswerBench::server()
{
    return *_state->server;
}

// Takes ownership of the widget, which is deleted before the call returns.
void AnswerBench::drive(QWidget *widget, Tabs tabs)
{
    if (!widget->parent())
        widget->resize(1100, 760);
    widget->show();
    settle();
    // Every tab once, so that tabs which load when first shown read their answers too.
    QList<QPointer<QTabBar>> bars;
    if (tabs == EveryTab) {
        for (QTabBar *bar : widget->findChildren<QTabBar *>())
            bars.append(bar);
    }
    // Loading a tab can delete a bar, and settle() also carries out deferred deletes. The guarded
    // pointer and the count are therefore checked again on each step.
    for (const QPointer<QTabBar> &bar : std::as_const(bars)) {
        for (int i = 0; bar && i < bar->count(); ++i) {
            bar->setCurrentIndex(i);
            settle();
        }
    }
    delete widget;
    // Lets requests the widget left behind finish before the next input changes the answer.
    settle();
}

void AnswerBench::settle()
{
    _waitFor([this] { return !_requestsOpen(); });
}

void AnswerBench::_unknownFailure()
{
    std::fprintf(stderr, "a reader failed with something other than an exception\n");
    std::abort();
}

void AnswerBench::_start(QCoro::Task<> task)
{
    // QCoro tasks start at once, so this one has already run to its first suspension or its end.
    _state->running.push_back(std::move(task));
}

void AnswerBench::_waitFor(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    // Twice quiet in a row: a load that ends by starting another is seen between the two.
    for (int quiet = 0; quiet < 2;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // processEvents() does not deliver deleteLater() events posted at this loop level, so they
        // are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // One busy pass starts the count again: idle, busy, idle, idle gives 1, 0, 1, 2 and ends
        // the loop.
        quiet = done() && !_requestsOpen() ? quiet + 1 : 0;
        if (clock.elapsed() > kWatchdogMs) {
            std::fprintf(stderr, "a reader did not settle within %d ms\n", kWatchdogMs);
            std::abort();
        }
        if (quiet == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            2);
    }
    // Tasks still suspended, such as one waiting for a dialog, stay for a later wait.
    std::erase_if(_state->running, [](const QCoro::Task<> &t) { return t.isReady(); });
}

void AnswerBench::_dismissUntil(const std::function<bool()> &done, const Inspect &inspect)
{
    // A dialog that will not close would keep the loop going.
    for (int round = 0;; ++round) {
        // Waits for the network only, not for the task, which may be held up by an open dialog.
        settle();
        if (done())
            return;
        // Rounds 0 to 19 may each dismiss dialogs; if the task is still not done after those
        // twenty, the run is aborted.
        if (round == 20) {
            std::fprintf(stderr, "a reader's dialogs do not close\n");
            std::abort();
        }
        QList<QDialog *> open;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
                open.append(dialog);
        }
        // With no request open and no dialog to close, nothing this loop does could move the task
        // on.
        if (open.isEmpty()) {
            std::fprintf(stderr, "a reader waits with no dialog open\n");
            std::abort();
        }
        for (QDialog *dialog : std::as_const(open)) {
            if (inspect)
                inspect(dialog);
            // Rejecting lets the waiting task continue; whatever it opens next is met in the
            // following round.
            dialog->reject();
        }
    }
}

bool AnswerBench::_requestsOpen() const
{
    const auto replies = _state->api->findChildren<QNetworkReply *>();
    // Finished replies can remain children of the client until they are deleted, so their presence
    // alone does not count as open.
    return std::any_of(replies.begin(), replies.end(),
                       [](const QNetworkReply *r) { return !r->isFinished(); });
}
