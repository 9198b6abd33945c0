/*
 * Reports the version text and build number compiled into the build settings, without waiting on
 * anything.
 */
#include "providers/installed_version.h"

#include "config/build_settings.h"

namespace zelko {

QCoro::Task<InstalledVersion> readInstalledVersion()
{
    co_return InstalledVersion {
        .version = QString::fromUtf8(build::versionText),
        .buildNumber = QString::fromUtf8(build::buildNumber),
    };
}

} // namespace zelko
