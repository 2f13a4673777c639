#pragma once

// Ties the main window to the desktop: closing it hides it to the tray, the tray icon brings it
// back and shows the unread count, its menu switches start at log-on and quits.
//
//   // main, before the interface starts; without a tray the program runs as a plain window
//   runDetached(DesktopShell::init(&window));
//   DesktopShell::setUnread(feed.unreadCount());   // no-ops while no shell is registered
//   DesktopShell::surface();

#include "core/desktop/autostart_service.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class DesktopWindow;
class QMenu;
class QSystemTrayIcon;
class QWidget;

// What the set-up takes from the system; the defaults serve the program, tests hand in their own.
struct DesktopPlatform {
    std::unique_ptr<AutostartService> autostart; // null: makeSystemAutostart()
    QString executablePath;                      // empty: this program
    QString iconPath;                            // empty: DesktopShell::trayIconPath()
    std::optional<bool> trayAvailable;           // unset: asks the desktop
};

class DesktopShell : public QObject {
    Q_OBJECT
public:
    // Makes the shell for `window` (replacing any earlier one), sets it up, then registers it.
    // A failed set-up throws and leaves no shell, and the window closes as usual.
    static QCoro::Task<> init(QWidget *window, DesktopPlatform platform = {});
    static DesktopShell *instance();
    // Shows the hidden window without taking the focus.
    static void surface();
    static void setUnread(int count);

    static QString unreadToolTip(int count);
    // "assets/tray_icon.ico" beside the program, else the copy built into it.
    static QString trayIconPath();

    ~DesktopShell() override;

    bool autostartOn() const { return _autostartOn; }
    QMenu *trayMenu() const { return _menu; }
    QSystemTrayIcon *trayIcon() const { return _tray; }

    void onTrayMenuItemClick(const QString &key);
    void onWindowClose();

private:
    DesktopShell(QWidget *window, DesktopPlatform platform);

    void _setup();
    void _rebuildMenu();
    void _showWindow();

    DesktopPlatform _platform;
    QPointer<QWidget> _widget;
    DesktopWindow *_window = nullptr;
    QSystemTrayIcon *_tray = nullptr;
    QMenu *_menu = nullptr; // owned; no parent, as a top-level popup
    bool _autostartOn = false;
    bool _quitOnLastWindowClosed = true; // the application's setting before the shell stood
};
