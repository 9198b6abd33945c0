/*
 * A module-wide guarded pointer tracks the newest hold. The reader awaits that hold's released
 * signal before reading the installed version. Release runs only once, and it clears the pointer
 * only while it still points to this hold.
 */
#include "startup_hold.h"

#include <QPointer>
#include <qcoro/qcorosignal.h>

namespace zelko::shots {

namespace {

QPointer<StartupHold> currentHold;

QCoro::Task<InstalledVersion> heldInstalledVersion()
{
    // Checked when the reader runs. With no live hold, the version is read at once.
    if (const QPointer<StartupHold> hold = currentHold)
        co_await qCoro(hold.data(), &StartupHold::released);
    co_return co_await readInstalledVersion();
}

} // namespace

InstalledVersionReader StartupHold::reader()
{
    return &heldInstalledVersion;
}

StartupHold::StartupHold()
{
    currentHold = this;
}

StartupHold::~StartupHold()
{
    release();
}

void StartupHold::release()
{
    if (_released)
        return;
    _released = true;
    if (currentHold == this)
        currentHold = nullptr;
    Q_EMIT released();
}

} // namespace zelko::shots
