// One start-up as a whole process, for timing from outside (hyperfine): `startup_probe minimal`
// shows one plain window; `startup_probe console` runs the console until its sign-in screen is
// drawn (PALORA_API_BASE names the demo server). Both quit after their first paint.
// PALORA_PAINT_STAMP=1 prints the monotonic clock at that first paint ("painted <ns>"), for a
// launcher that times start-up up to the first frame without the exit; PALORA_STARTUP_TRACE=1
// prints the time of each stage on the standard error.

#include "app/palora_quenta_app.h"
#include "core/base/key_value_store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <time.h>

using namespace Qt::StringLiterals;

namespace {

// Quits once `target` (or, when a name is given, its child of that name) has been painted.
class QuitAfterPaint : public QObject {
public:
    explicit QuitAfterPaint(QWidget *root, QString childName)
        : _root(root), _name(std::move(childName))
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            const bool ours =
                _name.isEmpty() ? w == _root : _root->findChild<QWidget *>(_name) != nullptr;
            if (ours && !_done) {
                _done = true;
                if (qEnvironmentVariableIsSet("PALORA_PAINT_STAMP")) {
                    timespec now{};
                    clock_gettime(CLOCK_MONOTONIC, &now);
                    printf("painted %lld\n", qint64(now.tv_sec) * 1000000000LL + now.tv_nsec);
                    fflush(stdout);
                }
                QTimer::singleShot(0, qApp, &QApplication::quit);
            }
        }
        return false;
    }

private:
    QWidget *_root;
    QString _name;
    bool _done = false;
};

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    const bool trace = qEnvironmentVariableIsSet("PALORA_STARTUP_TRACE");
    auto mark = [&](const char *what) {
        if (trace)
            fprintf(stderr, "%6.2f ms %s\n", clock.nsecsElapsed() / 1e6, what);
    };
    QApplication app(argc, argv);
    mark("application");
    const bool console = argc > 1 && qstrcmp(argv[1], "console") == 0;
    if (!console) {
        QLabel window(u"PALORA QUENTA"_s);
        window.resize(1280, 800);
        QuitAfterPaint quit(&window, {});
        window.show();
        return app.exec();
    }
    MemoryKeyValueStore keys;
    PaloraQuentaApp root(apiBaseAddress(), &keys);
    mark("console built");
    QObject::connect(&root, &PaloraQuentaApp::started, [&] { mark("started"); });
    root.resize(1280, 800);
    QuitAfterPaint quit(&root, u"loginScreen"_s);
    root.show();
    auto started = root.start();
    mark("start called");
    QObject::connect(&app, &QApplication::aboutToQuit, [&] { mark("painted"); });
    return app.exec();
}
