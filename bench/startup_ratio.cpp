// Start-up to the sign-in screen drawn against a minimal Qt window with one label, each a whole
// process (startup_probe), in pairs run one after the other; the demo answers in-process. For
// each: the wall time from launch to the first paint, the CPU time of the whole run and its
// peak resident memory, as medians, and the console's figures over the minimal window's.
//
//   build/bench/bench/startup_ratio [pairs]

#include "bench_budget.h"
#include "support/fixture_store.h"
#include "support/test_server.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

struct Run {
    double wall = 0; // ms to the first paint
    double cpu = 0;  // ms, user and system
    double rss = 0;  // MiB at its peak
};

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Runs the probe once, serving the demo meanwhile.
Run probe(const char *mode, const std::string &base)
{
    int out[2];
    if (pipe(out) != 0)
        std::abort();
    const qint64 launched = monotonicNs();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        setenv("PALORA_PAINT_STAMP", "1", 1);
        setenv("PALORA_API_BASE", base.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execl(PALORA_STARTUP_PROBE, PALORA_STARTUP_PROBE, mode, nullptr);
        _exit(127);
    }
    close(out[1]);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    std::string text;
    rusage usage{};
    int status = 0;
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        char buf[256];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
            text.append(buf, size_t(n));
        if (wait4(pid, &status, WNOHANG, &usage) == pid)
            break;
    }
    close(out[0]);
    Run run;
    if (const size_t at = text.find("painted "); at != std::string::npos)
        run.wall = double(std::stoll(text.substr(at + 8)) - launched) / 1e6;
    run.cpu = (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
    run.rss = double(usage.ru_maxrss) / 1024.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || run.wall <= 0)
        std::fprintf(stderr, "startup_probe %s failed (status %d)\n", mode, status);
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    FixtureStore store(QStringLiteral(PALORA_FIXTURES_DIR));
    TestServer server;
    server.expectUnscripted();
    server.setFallback([&store](const RecordedRequest &r) { return store.answer(r); });
    const std::string base = server.baseUrl().toStdString();
    probe("minimal", base); // warm the caches of both
    probe("console", base);
    std::vector<double> wall[2], cpu[2], rss[2];
    for (int i = 0; i < pairs; ++i)
        for (int k = 0; k < 2; ++k) {
            const Run r = probe(k ? "console" : "minimal", base);
            wall[k].push_back(r.wall);
            cpu[k].push_back(r.cpu);
            rss[k].push_back(r.rss);
        }
    const char *const names[] = {"wall to first paint", "CPU time", "peak resident memory"};
    const char *const units[] = {"ms", "ms", "MiB"};
    std::vector<double> *figures[] = {wall, cpu, rss};
    for (int f = 0; f < 3; ++f) {
        const double minimal = median(figures[f][0]);
        const double console = median(figures[f][1]);
        std::printf("start-up, %s (median of %d): minimal window %.1f %s, sign-in screen %.1f %s\n",
                    names[f], pairs, minimal, units[f], console, units[f]);
        benchBudget(
            ("start-up to the sign-in screen, " + std::string(names[f]) + " over a minimal window")
                .c_str(),
            console / minimal, 1.10, "x");
    }
    return 0;
}
