#pragma once

#include "providers/installed_version.h"
#include "services/auth_service.h"

#include <chrono>

namespace zelko {

// The bounds and periods of the application state. The defaults are the product's; tests shorten
// them so that a bound can be seen to hold without waiting for it in real time.
struct AppStateTimings
{
    // Start-up: how long each step may take before its fallback applies.
    std::chrono::milliseconds installedVersion = std::chrono::seconds(4);
    std::chrono::milliseconds dismissedRevision = std::chrono::seconds(3);
    std::chrono::milliseconds remoteConfig = std::chrono::seconds(8);
    std::chrono::milliseconds storedLocale = std::chrono::seconds(3);

    // Logout, finished in the background.
    std::chrono::milliseconds logoutCall = std::chrono::seconds(10);
    std::chrono::milliseconds localSessionClear = std::chrono::seconds(8);
    std::chrono::milliseconds localeAfterLogout = std::chrono::seconds(2);

    // The length of one of the seconds in which the remote configuration states its polling period.
    std::chrono::milliseconds pollSecond = std::chrono::seconds(1);

    // Streamed reply text is announced at most once per this interval (one frame).
    std::chrono::milliseconds streamAnnounceInterval = std::chrono::milliseconds(16);

    AuthService::Timing auth;
};

struct AppStateOptions
{
    AppStateTimings timings;
    // Where the installed version comes from.
    InstalledVersionReader installedVersion = &readInstalledVersion;
    // The most text (UTF-16 units) one reply may bring; reading stops there and the reply is kept cut.
    qsizetype replyTextCap = 8 * 1024 * 1024;
    // The composer's drafts; the application's data folder when empty.
    QString draftsPath;
};

} // namespace zelko
