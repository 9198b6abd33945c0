/*
 * Reads and writes account settings through settings.php. fetch parses an authenticated GET reply
 * as UserSettings, and each update posts a form whose "action" field picks the change. The
 * language and theme updates return the value the reply echoes, falling back to the value sent.
 * The avatar upload returns the reply's avatar_url.
 */
#include "services/settings_service.h"

namespace zelko {

namespace {

const QString endpoint = QStringLiteral("settings.php");

} // namespace

QCoro::Task<UserSettings> SettingsService::fetch()
{
    const Json reply = co_await _apiClient.getJson(endpoint, GetOptions { .auth = true, .query = {} });
    co_return UserSettings::fromJson(reply);
}

QCoro::Task<void> SettingsService::updateProfile(QString firstName, QString lastName, QString email, QString address,
    QString postalCode, QString nationalId, QString birthDate, QString theme)
{
    // All eight profile fields plus the theme go out on every call, empty strings included.
    const FormFields fields {
        { QStringLiteral("action"), QStringLiteral("profile") },
        { QStringLiteral("first_name"), firstName },
        { QStringLiteral("last_name"), lastName },
        { QStringLiteral("email"), email },
        { QStringLiteral("address"), address },
        { QStringLiteral("postal_code"), postalCode },
        { QStringLiteral("national_id"), nationalId },
        { QStringLiteral("birth_date"), birthDate },
        { QStringLiteral("theme"), theme },
    };
    co_await _apiClient.postForm(endpoint, fields);
}

QCoro::Task<QString> SettingsService::updateLocale(QString languageCode)
{
    const FormFields fields {
        { QStringLiteral("action"), QStringLiteral("locale") },
        { QStringLiteral("locale"), languageCode },
    };
    const Json reply = co_await _apiClient.postForm(endpoint, fields);
    // Sending "en" returns "fa" when the reply holds {"locale":"fa"}, and "en" when the reply has
    // no locale member.
    co_return jsonTextOr(reply, "locale", languageCode);
}

QCoro::Task<QString> SettingsService::updateTheme(QString theme)
{
    const FormFields fields {
        { QStringLiteral("action"), QStringLiteral("theme") },
        { QStringLiteral("theme"), theme },
    };
    const Json reply = co_await _apiClient.postForm(endpoint, fields);
    co_return jsonTextOr(reply, "theme", theme);
}

QCoro::Task<QString> SettingsService::uploadAvatar(QString filePath, QString fileName)
{
    const FormFields fields {
        { QStringLiteral("action"), QStringLiteral("avatar") },
        { QStringLiteral("file"), FormFile { filePath, fileName } },
    };
    const Json reply = co_await _apiClient.postForm(endpoint, fields);
    co_return jsonTextOr(reply, "avatar_url");
}

} // namespace zelko
