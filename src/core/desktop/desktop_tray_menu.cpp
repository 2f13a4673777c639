/*
 * Builds the tray menu in one pass and gives it to the caller, who owns it. The labels and the
 * autostart tick are read once, so a change of language or of that setting shows in a menu built
 * afresh. Clicks are not handled here.
 */
#include "core/desktop/desktop_tray_menu.h"

#include "core/base/i18n.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

QAction *addItem(QMenu &menu, const QString &key, const QString &label)
{
    QAction *action = menu.addAction(label);
    // The key, unlike the label, stays the same in all languages.
    action->setObjectName(key);
    return action;
}

} // namespace

std::unique_ptr<QMenu> makeTrayMenu(bool autostartOn)
{
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(u"trayMenu"_s);
    menu->setAccessibleName(u"PALORA QUENTA"_s);
    addItem(*menu, u"open"_s,
            t(u"admin.app.desktop_shell.mo_palora_quenta"_s, u"Mở PALORA QUENTA"_s));
    menu->addSeparator();
    QAction *autostart = addItem(
        *menu, u"autostart"_s,
        t(u"admin.app.desktop_shell.tu_khoi_dong_cung_windows"_s, u"Tự khởi động cùng Windows"_s));
    autostart->setCheckable(true);
    autostart->setChecked(autostartOn);
    menu->addSeparator();
    addItem(*menu, u"quit"_s, t(u"admin.app.desktop_shell.thoat"_s, u"Thoát"_s));
    return menu;
}
