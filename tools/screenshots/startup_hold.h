#pragma once

#include "providers/installed_version.h"

#include <QObject>

namespace zelko::shots {

// Keeps the client's start-up at its first step (reading the installed version) until released, so the
// start-up view stays on screen long enough to be photographed. Released, start-up goes on exactly as
// it would have.
class StartupHold : public QObject
{
    Q_OBJECT

public:
    // The reader to give the application state; it waits for the hold that is current when it runs.
    static InstalledVersionReader reader();

    StartupHold();
    ~StartupHold() override;

    void release();

Q_SIGNALS:
    void released();

private:
    bool _released = false;
};

} // namespace zelko::shots
