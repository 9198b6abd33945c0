#pragma once

#include "core/api/api_client.h"
#include "models/user_settings.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace zelko {

// The account's settings on the service: read, profile, language, theme and avatar. Every call is
// authenticated and fails with the service's error (ApiException); values go out as given, so
// callers trim and format them.
class SettingsService
{
public:
    QCoro::Task<UserSettings> fetch();
    // The mobile number is never sent: it identifies the account and cannot be changed here.
    QCoro::Task<void> updateProfile(QString firstName, QString lastName, QString email, QString address,
        QString postalCode, QString nationalId, QString birthDate, QString theme);
    // The language the service settled on, or `languageCode` when it does not say.
    QCoro::Task<QString> updateLocale(QString languageCode);
    // The theme the service settled on, or `theme` when it does not say.
    QCoro::Task<QString> updateTheme(QString theme);
    // The new avatar's address, empty when the service gives none. A file that cannot be read
    // fails with the file system's error before anything is sent.
    QCoro::Task<QString> uploadAvatar(QString filePath, QString fileName);

private:
    ApiClient _apiClient;
};

} // namespace zelko
