#pragma once

// The tray icon's menu: "open", a separator, the "autostart" check item, a separator, "quit".
// Each item's object name is its key; the texts are those of the current language.

#include <memory>

class QMenu;

std::unique_ptr<QMenu> makeTrayMenu(bool autostartOn);
