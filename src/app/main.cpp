/*
 * Sets up the application, the shared store and the root window, then launches the desktop shell
 * and the session start-up as detached tasks around showing the window.
 */
#include "app/palora_quenta_app.h"
#include "auth/secure_store.h"
#include "core/a11y/scroll_area_accessible.h"
#include "core/a11y/widget_accessible.h"
#include "core/base/async.h"
#include "core/desktop/desktop_shell.h"
#include "core/desktop/desktop_window.h"

#include <QApplication>
#include <QScreen>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"palora-quenta"_s);
    QApplication::setApplicationDisplayName(u"PALORA QUENTA"_s);
    installScrollAreaAccessibility();
    installWidgetAccessibility();

    SecureStore store;
    // The root is built without a store of its own and falls back on this one, so it is set first.
    KeyValueStore::setShared(&store);

    PaloraQuentaApp root;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        root.resize(firstWindowSize(screen->availableGeometry()));
    else
        root.resize(firstWindowSize({}));
    // Without a tray the program runs as a plain window.
    runDetached(DesktopShell::init(&root));
    root.show();
    runDetached(root.start());
    const int code = QApplication::exec();
    // Withdrawn before the local store is destroyed, so no dangling shared pointer remains.
    KeyValueStore::setShared(nullptr);
    return code;
}
