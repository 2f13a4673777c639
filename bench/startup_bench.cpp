// Start-up to the sign-in window drawn, and sign-in to the main window with its menu, against
// the demo fixtures served in-process; each beside a minimal Qt Widgets window for scale.

#include "app/palora_quenta_app.h"
#include "core/base/key_value_store.h"
#include "support/fixture_store.h"
#include "support/test_server.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Three benchmarks time how long a window takes to be rendered by grab(): a bare label, the app up
// to its sign-in screen, and the app from the click on sign-in to its main shell. The app runs
// against a Demo, whose server answers from the fixture store, and spin processes events until the
// wanted widget exists, without a time limit. Each pass builds a new window, and its destruction
// at the end of the pass is timed too.
template<typename Done>
void spin(Done done)
{
    while (!done())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

struct Demo {
    Demo() : store(QStringLiteral(PALORA_FIXTURES_DIR))
    {
        server.expectUnscripted();
        // The handler captures `this`, so a Demo must stay where it was built.
        server.setFallback([this](const RecordedRequest &r) { return store.answer(r); });
    }
    // Declared before the server, so it is destroyed after it and the handler's store outlives the
    // server.
    FixtureStore store;
    TestServer server;
};

void minimalWindow(benchmark::State &state)
{
    for (auto _ : state) {
        QLabel window(u"PALORA QUENTA"_s);
        window.resize(1280, 800);
        window.show();
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(minimalWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

void startToSignIn(benchmark::State &state)
{
    Demo demo;
    for (auto _ : state) {
        // New for each pass, so no keys carry over from an earlier one, and declared before the
        // app, which holds a pointer to it.
        MemoryKeyValueStore keys;
        PaloraQuentaApp app(demo.server.baseUrl(), &keys);
        app.resize(1280, 800);
        app.show();
        auto started = app.start();
        QWidget *login = nullptr;
        spin([&] { return (login = app.findChild<QWidget *>(u"loginScreen"_s)) != nullptr; });
        benchmark::DoNotOptimize(app.grab());
    }
}
BENCHMARK(startToSignIn)->Unit(benchmark::kMillisecond)->Iterations(20);

void signInToMainWindow(benchmark::State &state)
{
    Demo demo;
    for (auto _ : state) {
        // Start-up and filling in the form stay out of the figure; timing resumes just before the
        // click.
        state.PauseTiming();
        MemoryKeyValueStore keys;
        PaloraQuentaApp app(demo.server.baseUrl(), &keys);
        app.resize(1280, 800);
        app.show();
        auto started = app.start();
        spin([&] { return app.findChild<QWidget *>(u"loginScreen"_s) != nullptr; });
        app.findChild<QLineEdit *>(u"loginEmail"_s)->setText(u"lan@songhan.vn"_s);
        app.findChild<QLineEdit *>(u"loginPassword"_s)->setText(u"matkhau"_s);
        state.ResumeTiming();
        app.findChild<QPushButton *>(u"loginSubmit"_s)->click();
        spin([&] { return app.findChild<QWidget *>(u"appShell"_s) != nullptr; });
        benchmark::DoNotOptimize(app.grab());
    }
}
BENCHMARK(signInToMainWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication, which picks its platform plugin when built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
