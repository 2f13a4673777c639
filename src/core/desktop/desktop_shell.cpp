/*
 * Keeps the program alive in the system tray: closing the window hides it, and the tray icon or
 * its menu brings it back or quits. init() makes the single shell, and the static calls reach it
 * only once its set-up has completed; before that they do nothing. Menu clicks arrive as item
 * keys, and the autostart item is redrawn from the state the service reports. The destructor
 * undoes the application-wide setting and clears the global pointers.
 */
#include "core/desktop/desktop_shell.h"

#include "core/base/i18n.h"
#include "core/desktop/desktop_tray_menu.h"
#include "core/desktop/desktop_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>
#include <boost/json/value.hpp>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Also the name under which autostart is stored, so changing it would leave an existing entry
// behind.
const QString productName = u"PALORA QUENTA"_s;

DesktopShell *current = nullptr;    // the one shell made, set up or not
DesktopShell *registered = nullptr; // set only once its set-up completed

} // namespace

DesktopShell::DesktopShell(QWidget *window, DesktopPlatform platform)
    : QObject(window), _platform(std::move(platform)), _widget(window)
{
    current = this;
}

DesktopShell::~DesktopShell()
{
    // Only a registered shell has replaced the quit setting; one whose set-up threw has no saved
    // value to restore.
    if (registered == this) {
        registered = nullptr;
        QGuiApplication::setQuitOnLastWindowClosed(_quitOnLastWindowClosed);
    }
    if (current == this)
        current = nullptr;
    // The icon goes before the menu it refers to, since QSystemTrayIcon does not own its context
    // menu.
    delete _tray;
    delete _menu;
}

QCoro::Task<> DesktopShell::init(QWidget *window, DesktopPlatform platform)
{
    // The destructor clears both pointers, so a repeated init() starts clean and the old quit
    // setting is back before it is saved again.
    delete current;
    std::unique_ptr<DesktopShell> shell(new DesktopShell(window, std::move(platform)));
    // Throwing here drops the shell, and with it the close interception.
    shell->_setup();
    registered = shell.release();
    co_return;
}

DesktopShell *DesktopShell::instance()
{
    return registered;
}

void DesktopShell::surface()
{
    // A window that is already visible is left as it is.
    if (registered && !registered->_window->isVisible())
        registered->_window->showInactive();
}

void DesktopShell::setUnread(int count)
{
    if (registered && registered->_tray)
        registered->_tray->setToolTip(unreadToolTip(count));
}

QString DesktopShell::unreadToolTip(int count)
{
    if (count < 1)
        return productName;
    return t(u"admin.app.desktop_shell.palora_quenta_thong_bao_chua_doc"_s,
             u"PALORA QUENTA — {count} thông báo chưa đọc"_s,
             {{u"count"_s, boost::json::value(count)}});
}

QString DesktopShell::trayIconPath()
{
    // A file beside the program takes precedence over the built-in resource.
    const QString beside =
        QDir(QCoreApplication::applicationDirPath()).filePath(u"assets/tray_icon.ico"_s);
    if (QFileInfo::exists(beside))
        return beside;
    return u":/assets/tray_icon.ico"_s;
}

void DesktopShell::_setup()
{
    // `_widget` is tested first because the window wrapper and the close interception are built on
    // it.
    if (!_widget)
        throw std::runtime_error("no window to manage");
    _window = new DesktopWindow(_widget, this);
    _window->setPreventClose(true);
    connect(_window, &DesktopWindow::closeRequested, this, &DesktopShell::onWindowClose);

    if (!_platform.autostart)
        _platform.autostart = makeSystemAutostart();
    const QString program = _platform.executablePath.isEmpty()
                                ? QCoreApplication::applicationFilePath()
                                : _platform.executablePath;
    _platform.autostart->setup(productName, program);
    // The state is read after setup(), which may rewrite the entry, and decides how the menu is
    // first drawn.
    _autostartOn = _platform.autostart->isEnabled();

    // Without a tray a hidden window could not be brought back.
    if (!_platform.trayAvailable.value_or(QSystemTrayIcon::isSystemTrayAvailable()))
        throw std::runtime_error("the desktop has no system tray");
    const QIcon icon(_platform.iconPath.isEmpty() ? trayIconPath() : _platform.iconPath);
    // QIcon reports no error for a file it cannot load; an empty size list is the sign used here.
    if (icon.availableSizes().isEmpty())
        throw std::runtime_error("the tray icon cannot be loaded");
    _tray = new QSystemTrayIcon(icon, this);
    _tray->setToolTip(productName);
    _rebuildMenu();
    // The context menu opens on a right click by itself.
    connect(_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Trigger is the plain click; other reasons are ignored.
                if (reason == QSystemTrayIcon::Trigger)
                    _showWindow();
            });
    _tray->show();
    // Only "quit" ends the program, also when another window closes while this one is hidden.
    _quitOnLastWindowClosed = QGuiApplication::quitOnLastWindowClosed();
    // This comes last, after every check that throws, so a failed set-up leaves the application's
    // setting untouched.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

void DesktopShell::_rebuildMenu()
{
    std::unique_ptr<QMenu> menu = makeTrayMenu(_autostartOn);
    // The item's object name serves as its key, so the names given in makeTrayMenu() must match
    // those compared in onTrayMenuItemClick().
    connect(menu.get(), &QMenu::triggered, this,
            [this](QAction *action) { onTrayMenuItemClick(action->objectName()); });
    // The old menu may be the one whose item is being handled.
    if (_menu)
        _menu->deleteLater();
    _menu = menu.release();
    if (_tray)
        _tray->setContextMenu(_menu);
}

void DesktopShell::onTrayMenuItemClick(const QString &key)
{
    if (key == "open"_L1) {
        _showWindow();
    } else if (key == "autostart"_L1) {
        if (_autostartOn)
            _platform.autostart->disable();
        else
            _platform.autostart->enable();
        // The system may refuse the change, so the new state is asked for rather than assumed, and
        // the menu shows what really holds.
        _autostartOn = _platform.autostart->isEnabled();
        _rebuildMenu();
    } else if (key == "quit"_L1) {
        if (_tray)
            _tray->hide();
        _window->destroy();
        // Closing the last window no longer ends the program, so quitting has to be requested
        // explicitly.
        QCoreApplication::quit();
    }
}

void DesktopShell::onWindowClose()
{
    // The close was intercepted in _setup(), so the window is only hidden and keeps its state for
    // _showWindow().
    _window->hide();
}

void DesktopShell::_showWindow()
{
    _window->focus();
}
