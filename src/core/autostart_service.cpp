#include "core/autostart_service.h"

#include "core/autostart_xdg.h"

// A Windows build would return its Run-key service here.
std::unique_ptr<AutostartService> makeSystemAutostart()
{
    return std::make_unique<XdgAutostart>();
}
