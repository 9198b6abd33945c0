/*
 * Reads the published configuration section by section. RemoteAppConfig::fromJson hands each
 * sub-object, or an empty one when it is missing or not an object, to that section's fromJson.
 * Numeric limits go through _parseInt, which RemoteForceUpdate reaches as a friend. Enabling
 * switches need an explicit true, while features and dismissal need an explicit false to turn off.
 * requiresForceUpdate then compares the running build and version with the minimums.
 */
#include "models/remote_app_config.h"

#include "core/text/ecma_string.h"
#include "core/utils/decimal_integer.h"

#include <QStringList>

#include <algorithm>

namespace zelko {

namespace {

// A function-local static, so section can return a reference that outlives the call.
const Json &emptyObject()
{
    static const Json empty = Json::object();
    return empty;
}

// The sub-document under `key`; anything but an object reads as an empty one.
const Json &section(const Json &json, std::string_view key)
{
    const Json *member = jsonObject(json, key);
    return member ? *member : emptyObject();
}

} // namespace

RemoteMaintenance RemoteMaintenance::fromJson(const Json &json)
{
    return {
        .enabled = jsonIsTrue(json, "enabled"),
        .title = jsonTextOr(json, "title"),
        .message = jsonTextOr(json, "message"),
    };
}

RemoteForceUpdate RemoteForceUpdate::fromJson(const Json &json)
{
    RemoteForceUpdate update;
    update.enabled = jsonIsTrue(json, "enabled");
    update.minVersion = jsonTextOr(json, "min_version", QStringLiteral("1.0.0"));
    // Mind the argument order (fallback, upper, lower): a missing or non-integer build reads as 1,
    // and any value is clamped to 0..999999.
    update.minBuild = RemoteAppConfig::_parseInt(jsonMember(json, "min_build"), 1, 999999, 0);
    update.message = jsonTextOr(json, "message");
    update.storeUrl = jsonTextOr(json, "store_url");
    const QString latest = ecma::trimmed(jsonTextOr(json, "latest_version")).toString();
    // A blank latest version falls back to the minimum version, so the update screen has a version
    // to offer.
    update.latestVersion = latest.isEmpty() ? update.minVersion : latest;
    return update;
}

QString RemoteForceUpdate::displayVersion() const
{
    // Checked again because latestVersion is a public field: a latestVersion of " " with a
    // minVersion of " 2.1 " gives "2.1".
    const QStringView latest = ecma::trimmed(latestVersion);
    return (latest.isEmpty() ? ecma::trimmed(minVersion) : latest).toString();
}

RemoteAnnouncement RemoteAnnouncement::fromJson(const Json &json)
{
    return {
        .enabled = jsonIsTrue(json, "enabled"),
        .title = jsonTextOr(json, "title"),
        .message = jsonTextOr(json, "message"),
        .url = jsonTextOr(json, "url"),
        .dismissible = !jsonIsFalse(json, "dismissible"),
    };
}

RemoteFeatures RemoteFeatures::fromJson(const Json &json)
{
    return {
        .chat = !jsonIsFalse(json, "chat"),
        .payments = !jsonIsFalse(json, "payments"),
        .attachments = !jsonIsFalse(json, "attachments"),
    };
}

RemoteAppConfig RemoteAppConfig::defaults()
{
    RemoteAppConfig config;
    // Only texts are filled; every switch keeps its default, so maintenance and the forced update
    // start off.
    config.maintenance.title = QStringLiteral("در حال بروزرسانی");
    config.maintenance.message = QStringLiteral("اپلیکیشن موقتاً در دسترس نیست. لطفاً بعداً تلاش کنید.");
    config.forceUpdate.message = QStringLiteral("نسخه جدید اپ منتشر شده است. برای ادامه، اپ را بروزرسانی کنید.");
    return config;
}

RemoteAppConfig RemoteAppConfig::fromJson(const Json &json)
{
    RemoteAppConfig config;
    config.revision = jsonTextOr(json, "revision");
    config.maintenance = RemoteMaintenance::fromJson(section(json, "maintenance"));
    config.forceUpdate = RemoteForceUpdate::fromJson(section(json, "force_update"));
    config.announcement = RemoteAnnouncement::fromJson(section(json, "announcement"));
    config.features = RemoteFeatures::fromJson(section(json, "features"));
    // Clamped to 60..3600 seconds, and 180 when missing or not a whole integer; for example, 30
    // becomes 60.
    config.refreshSeconds = _parseInt(jsonMember(json, "refresh_seconds"), 180, 3600, 60);
    return config;
}

bool RemoteAppConfig::showAnnouncement() const
{
    // An enabled announcement whose title and message are both blank is not shown.
    return announcement.enabled
        && (!ecma::trimmed(announcement.title).isEmpty() || !ecma::trimmed(announcement.message).isEmpty());
}

bool RemoteAppConfig::requiresForceUpdate(const QString &installedVersion, int installedBuild) const
{
    if (!forceUpdate.enabled)
        return false;
    // Installed 2.0.0 at build 5 against minimum 1.0.0 at build 6 still forces the update.
    if (installedBuild < forceUpdate.minBuild)
        return true;
    return _isVersionLower(installedVersion, forceUpdate.minVersion);
}

int RemoteAppConfig::_parseInt(const Json *value, int fallback, int upper, int lower)
{
    // A value with no text form reads as empty, which readDecimalInteger rejects, so the fallback
    // is used.
    const QString text = value ? jsonText(*value).value_or(QString()) : QString();
    const qint64 parsed = readDecimalInteger(text).value_or(fallback);
    // Clamping in 64 bits before the cast keeps a large input such as 99999999999 from wrapping.
    return static_cast<int>(std::clamp<qint64>(parsed, lower, upper));
}

bool RemoteAppConfig::_isVersionLower(const QString &installed, const QString &minimum)
{
    const auto parts = [](const QString &version) {
        QList<qint64> numbers;
        // A non-numeric part such as "beta" counts as 0, so "1.2.beta" equals "1.2".
        for (const QString &part : version.split(u'.'))
            numbers.append(readDecimalInteger(ecma::trimmed(part)).value_or(0));
        return numbers;
    };
    const QList<qint64> have = parts(installed);
    const QList<qint64> need = parts(minimum);
    // Missing trailing parts count as 0: "1.2" against "1.2.1" compares 0 with 1 and is lower.
    for (qsizetype i = 0; i < std::max(have.size(), need.size()); ++i) {
        const qint64 a = i < have.size() ? have[i] : 0;
        const qint64 b = i < need.size() ? need[i] : 0;
        if (a != b)
            return a < b;
    }
    return false;
}

} // namespace zelko
