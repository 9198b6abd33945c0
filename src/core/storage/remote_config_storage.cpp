#include "core/storage/remote_config_storage.h"

#include <QSettings>

#include <stdexcept>

namespace zelko {

namespace {

void raiseOnFailure(const QSettings &settings)
{
    switch (settings.status()) {
    case QSettings::NoError:
        return;
    case QSettings::AccessError:
        throw std::runtime_error("The preferences store cannot be accessed.");
    case QSettings::FormatError:
        throw std::runtime_error("The preferences store is damaged.");
    }
}

} // namespace

QCoro::Task<std::optional<QString>> RemoteConfigStorage::readDismissedRevision()
{
    const QSettings settings;
    raiseOnFailure(settings);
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
    raiseOnFailure(settings);
    co_return;
}

} // namespace zelko
