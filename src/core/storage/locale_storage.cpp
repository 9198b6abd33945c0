#include "core/storage/locale_storage.h"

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

QCoro::Task<std::optional<QString>> LocaleStorage::read()
{
    const QSettings settings;
    raiseOnFailure(settings);
    const QVariant value = settings.value(QLatin1String(localeKey));
    if (!value.isValid())
        co_return std::nullopt;
    co_return value.toString();
}

QCoro::Task<void> LocaleStorage::write(QString languageCode)
{
    QSettings settings;
    settings.setValue(QLatin1String(localeKey), languageCode);
    settings.sync();
    raiseOnFailure(settings);
    co_return;
}

} // namespace zelko
