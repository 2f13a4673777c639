#pragma once

// Start at log-on on freedesktop systems: an entry in the user's XDG autostart folder,
// "$XDG_CONFIG_HOME/autostart/<name>.desktop" (by default under "~/.config").

#include "core/desktop/autostart_service.h"

class XdgAutostart : public AutostartService {
public:
    // A program that runs installed (its launcher entry, "<name>.desktop", under
    // "../share/applications" beside its folder) moves an entry that starts another copy of the
    // console, such as a build folder's, onto itself.
    void setup(const QString &appName, const QString &executablePath) override;
    bool isEnabled() const override;
    bool enable() override;
    bool disable() override;

    // The entry's path: the name in lower case, each run of other characters a "-".
    QString entryPath() const;
    // The Exec value that starts exactly `program`, quoted and escaped for a desktop entry.
    static QString execValue(const QString &program);

private:
    QString _stem() const;
    bool _runsInstalled() const;

    QString _name;
    QString _program;
};
