/*
 * Keeps the dismissed revision in the default QSettings, trimmed by ecma::trimmed both when
 * written and when read back.
 */
#include "core/storage/remote_config_storage.h"

#include "core/storage/preferences_status.h"
#include "core/text/ecma_string.h"

#include <QSettings>

namespace zelko {

QCoro::Task<std::optional<QString>> RemoteConfigStorage::readDismissedRevision()
{
    const QSettings settings;
    raiseOnPreferencesFailure(settings);
    const QString stored = ecma::trimmed(settings.value(QLatin1StringView(dismissedRevisionKey)).toString()).toString();
    // A value of only blanks trims to empty and reads as absent, like a missing key.
    if (stored.isEmpty())
        co_return std::nullopt;
    co_return stored;
}

QCoro::Task<void> RemoteConfigStorage::writeDismissedRevision(QString revision)
{
    QSettings settings;
    settings.setValue(QLatin1StringView(dismissedRevisionKey), ecma::trimmed(revision).toString());
    // Syncing before the status check makes a failed write throw here.
    settings.sync();
    raiseOnPreferencesFailure(settings);
    co_return;
}

} // namespace zelko
