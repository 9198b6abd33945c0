/*
 * Keeps the chosen language in the default QSettings and checks its status, so a broken store
 * throws rather than reading as empty.
 */
#include "core/storage/locale_storage.h"

#include "core/storage/preferences_status.h"

#include <QSettings>

namespace zelko {

QCoro::Task<std::optional<QString>> LocaleStorage::read()
{
    const QSettings settings;
    raiseOnPreferencesFailure(settings);
    const QVariant value = settings.value(QLatin1String(localeKey));
    // Only a missing key is absent; a stored empty string comes back as an empty string.
    if (!value.isValid())
        co_return std::nullopt;
    co_return value.toString();
}

QCoro::Task<void> LocaleStorage::write(QString languageCode)
{
    QSettings settings;
    settings.setValue(QLatin1String(localeKey), languageCode);
    settings.sync();
    raiseOnPreferencesFailure(settings);
    co_return;
}

} // namespace zelko
