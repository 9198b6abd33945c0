#include "core/storage/remote_config_storage.h"

#include "core/storage/preferences_status.h"

#include <QSettings>

namespace zelko {

QCoro::Task<std::optional<QString>> RemoteConfigStorage::readDismissedRevision()
{
    const QSettings settings;
    raiseOnPreferencesFailure(settings);
    const QString stored = settings.value(QLatin1StringView(dismissedRevisionKey)).toString().trimmed();
    if (stored.isEmpty())
        co_return std::nullopt;
    co_return stored;
}

QCoro::Task<void> RemoteConfigStorage::writeDismissedRevision(QString revision)
{
    QSettings settings;
    settings.setValue(QLatin1StringView(dismissedRevisionKey), revision.trimmed());
    settings.sync();
    raiseOnPreferencesFailure(settings);
    co_return;
}

} // namespace zelko
