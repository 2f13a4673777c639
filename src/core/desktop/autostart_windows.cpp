/*
 * Reads, writes and removes one value under the user's Run key. setup() has to come first, as it
 * supplies the value's name and command. Each call opens the key anew through QSettings.
 */
#include "core/desktop/autostart_windows.h"

#ifdef Q_OS_WIN

#include <QDir>
#include <QSettings>

namespace {

QSettings runKey()
{
    return QSettings(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"),
        QSettings::NativeFormat);
}

} // namespace

void WindowsRunKeyAutostart::setup(const QString &appName, const QString &executablePath)
{
    _name = appName;
    // The quotes keep a path with spaces together as one program.
    _command = QLatin1Char('"') + QDir::toNativeSeparators(executablePath) + QLatin1Char('"');
}

bool WindowsRunKeyAutostart::isEnabled() const
{
    return !runKey().value(_name).toString().isEmpty();
}

bool WindowsRunKeyAutostart::enable()
{
    QSettings key = runKey();
    key.setValue(_name, _command);
    key.sync();
    // setValue() reports nothing itself, so success is judged by the status after sync() and by
    // reading the value back.
    return key.status() == QSettings::NoError && isEnabled();
}

bool WindowsRunKeyAutostart::disable()
{
    QSettings key = runKey();
    key.remove(_name);
    key.sync();
    return key.status() == QSettings::NoError && !isEnabled();
}

#endif
