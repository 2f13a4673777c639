/*
 * Controls a widget it does not own by filtering its events. While prevention is on, a close event
 * is swallowed and announced as closeRequested, and the listener decides between hide() and
 * destroy(). The guarded pointer turns null when the widget dies, after which the calls do
 * nothing.
 */
#include "core/desktop/desktop_window.h"

#include <QRect>
#include <QSize>

#include <QCloseEvent>
#include <QWidget>

DesktopWindow::DesktopWindow(QWidget *window, QObject *parent) : QObject(parent), _window(window)
{
    if (_window)
        _window->installEventFilter(this);
}

DesktopWindow::~DesktopWindow()
{
    if (_window)
        _window->removeEventFilter(this);
}

void DesktopWindow::setPreventClose(bool prevent)
{
    _preventClose = prevent;
}

bool DesktopWindow::isVisible() const
{
    return _window && _window->isVisible();
}

void DesktopWindow::show()
{
    if (_window)
        _window->show();
}

void DesktopWindow::focus()
{
    if (!_window)
        return;
    _window->show();
    // Drops just the minimized bit, so a maximized window comes back maximized.
    if (_window->isMinimized())
        _window->setWindowState(_window->windowState() & ~Qt::WindowMinimized);
    _window->raise();
    _window->activateWindow();
}

void DesktopWindow::showInactive()
{
    if (!_window)
        return;
    const bool had = _window->testAttribute(Qt::WA_ShowWithoutActivating);
    _window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    _window->show();
    // Put back, so that a later show() activates as before.
    _window->setAttribute(Qt::WA_ShowWithoutActivating, had);
}

void DesktopWindow::hide()
{
    if (_window)
        _window->hide();
}

void DesktopWindow::destroy()
{
    // Must come first: close() sends the event through eventFilter, which would otherwise swallow
    // it.
    _preventClose = false;
    if (_window)
        _window->close();
}

bool DesktopWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (_preventClose && watched == _window && event->type() == QEvent::Close) {
        event->ignore();
        Q_EMIT closeRequested();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QSize firstWindowSize(const QRect &available)
{
    const QSize wanted(1280, 800);
    if (available.isEmpty())
        return wanted;
    // The size is the client area's: the title bar and borders come on top.
    const QSize frame(16, 40);
    // 1366 x 728 gives 1350 x 688, hence 1280 x 688; the result never drops below 640 x 480.
    return wanted.boundedTo((available.size() - frame).expandedTo(QSize(640, 480)));
}
