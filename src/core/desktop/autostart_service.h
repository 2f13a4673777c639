#pragma once

// Starting the program when the user logs on, behind one interface per desktop system.

#include <QString>
#include <memory>

class AutostartService {
public:
    virtual ~AutostartService() = default;

    // The name the entry is shown and stored under, and the program it starts.
    virtual void setup(const QString &appName, const QString &executablePath) = 0;
    virtual bool isEnabled() const = 0;
    // Both report false when the system refused the change.
    virtual bool enable() = 0;
    virtual bool disable() = 0;
};

// The service of the desktop the program runs on.
std::unique_ptr<AutostartService> makeSystemAutostart();
