// One start-up as a whole process, for timing from outside (hyperfine): `startup_probe minimal`
// shows one plain window; `startup_probe console` runs the console until its sign-in screen is
// drawn (PALORA_API_BASE names the demo server). Both quit after their first paint.

#include "app/palora_quenta_app.h"
#include "core/key_value_store.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Quits once `target` (or, when a name is given, its child of that name) has been painted.
class QuitAfterPaint : public QObject {
public:
    explicit QuitAfterPaint(QWidget *root, QString childName) : _root(root), _name(std::move(childName))
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            const bool ours = _name.isEmpty() ? w == _root : _root->findChild<QWidget *>(_name) != nullptr;
            if (ours)
                QTimer::singleShot(0, qApp, &QApplication::quit);
        }
        return false;
    }

private:
    QWidget *_root;
    QString _name;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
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
    root.resize(1280, 800);
    QuitAfterPaint quit(&root, u"loginScreen"_s);
    root.show();
    auto started = root.start();
    return app.exec();
}
