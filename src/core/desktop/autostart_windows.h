#pragma once

// Start at log-on on Windows: a value named after the program under the user's Run key,
// holding the quoted path of the executable. Compiled on Windows only.

#include "core/desktop/autostart_service.h"

#ifdef Q_OS_WIN

class WindowsRunKeyAutostart : public AutostartService {
public:
    void setup(const QString &appName, const QString &executablePath) override;
    bool isEnabled() const override;
    bool enable() override;
    bool disable() override;

private:
    QString _name;
    QString _command;
};

#endif
