#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace zelko {

// Remembers, across restarts, the revision of the announcement the user dismissed last, so it
// stays hidden until the service publishes another revision. A preferences store that cannot be
// read or written fails the call with std::runtime_error; the caller bounds and absorbs that.
class RemoteConfigStorage
{
public:
    static constexpr const char *dismissedRevisionKey = "remote_config.dismissed_revision";

    // Absent when nothing, or only blanks, is stored.
    QCoro::Task<std::optional<QString>> readDismissedRevision();
    QCoro::Task<void> writeDismissedRevision(QString revision);
};

} // namespace zelko
