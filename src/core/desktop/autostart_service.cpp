/*
 * Chooses the autostart implementation at compile time: the Run key on Windows, the XDG entry
 * elsewhere.
 */
#include "core/desktop/autostart_service.h"

#include "core/desktop/autostart_windows.h"
#include "core/desktop/autostart_xdg.h"

std::unique_ptr<AutostartService> makeSystemAutostart()
{
#ifdef Q_OS_WIN
    return std::make_unique<WindowsRunKeyAutostart>();
#else
    return std::make_unique<XdgAutostart>();
#endif
}
