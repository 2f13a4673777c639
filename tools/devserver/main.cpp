// palora-devserver: the test server run by hand, answering from the fixture folder.

#include "support/demo_answers.h"
#include "support/fixture_store.h"
#include "support/test_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

using namespace Qt::StringLiterals;

// Parses the command line, checks the port and the fixture folder, then starts a server whose
// fallback passes each request it receives to demoAnswer together with the store. Bad arguments
// exit with 2 and a failed listen with 1, both before the event loop starts.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"palora-devserver"_s);

    QCommandLineParser args;
    args.setApplicationDescription(u"Serves the demo fixtures to the console on 127.0.0.1."_s);
    args.addHelpOption();
    const QCommandLineOption portOption(u"port"_s, u"Port to listen on (default 8765)."_s, u"N"_s,
                                        u"8765"_s);
    const QCommandLineOption fixturesOption(u"fixtures"_s, u"Folder of the fixture files."_s,
                                            u"DIR"_s, QStringLiteral(PALORA_FIXTURES_DIR));
    args.addOption(portOption);
    args.addOption(fixturesOption);
    // Handles --help and unknown options by itself, ending the process, so the code below sees
    // only options that parsed.
    args.process(app);

    bool ok = false;
    const uint port = args.value(portOption).toUInt(&ok);
    // The range check must precede the quint16 cast below: 70000 parses as a uint but would wrap
    // to 4464.
    if (!ok || port > 65535) {
        std::fprintf(stderr, "palora-devserver: not a port: %s\n",
                     qPrintable(args.value(portOption)));
        return 2;
    }
    const FixtureStore store(args.value(fixturesOption));
    if (!store.exists()) {
        std::fprintf(stderr, "palora-devserver: no fixture folder at %s\n",
                     qPrintable(args.value(fixturesOption)));
        return 2;
    }

    TestServer server{quint16(port)};
    if (!server.isListening()) {
        std::fprintf(stderr, "palora-devserver: cannot listen on 127.0.0.1:%u: %s\n", port,
                     qPrintable(server.errorString()));
        return 1;
    }
    server.expectUnscripted();
    // The lambda holds store by reference; store is declared before server, so it is destroyed
    // after it.
    server.setFallback([&store](const RecordedRequest &request) -> std::optional<Reply> {
        // Only logs; a write without a fixture stays quiet, and demoAnswer runs either way.
        if (store.fileFor(request).isEmpty() && !FixtureStore::isWrite(request.method))
            std::fprintf(stderr, "no fixture for %s %s\n", request.method.constData(),
                         qPrintable(request.path));
        return demoAnswer(store, request);
    });

    std::printf("palora-devserver listening on %s\n", qPrintable(server.baseUrl()));
    // Piped stdout is usually block-buffered, so without the flush a waiting script might not see
    // the address while exec() runs.
    std::fflush(stdout);
    return app.exec();
}
