#pragma once

#include "core/json/json.h"

#include <QString>

namespace zelko {

struct RemoteMaintenance
{
    bool enabled = false;
    QString title;
    QString message;

    static RemoteMaintenance fromJson(const Json &json);
};

struct RemoteForceUpdate
{
    bool enabled = false;
    QString minVersion = QStringLiteral("1.0.0");
    int minBuild = 1;
    QString message;
    QString storeUrl;
    QString latestVersion;

    static RemoteForceUpdate fromJson(const Json &json);

    // The version the update screen offers.
    QString displayVersion() const;
};

struct RemoteAnnouncement
{
    bool enabled = false;
    QString title;
    QString message;
    QString url;
    bool dismissible = true;

    static RemoteAnnouncement fromJson(const Json &json);
};

// Switches the operators can turn off; only an explicit false turns one off, so a sloppy document
// never takes a feature away.
struct RemoteFeatures
{
    bool chat = true;
    bool payments = true;
    bool attachments = true;

    static RemoteFeatures fromJson(const Json &json);
};

// The configuration document the service publishes for every client. Read leniently: nothing in
// the document can make reading fail, a missing or mistyped value takes its default.
class RemoteAppConfig
{
public:
    QString revision;
    RemoteMaintenance maintenance;
    RemoteForceUpdate forceUpdate;
    RemoteAnnouncement announcement;
    RemoteFeatures features;
    int refreshSeconds = 180;

    // In force from start until the first successful fetch.
    static RemoteAppConfig defaults();
    static RemoteAppConfig fromJson(const Json &json);

    bool showAnnouncement() const;
    // The build number decides first; the version only when the build is not below the minimum.
    bool requiresForceUpdate(const QString &installedVersion, int installedBuild) const;

private:
    friend struct RemoteForceUpdate;

    // The text form of `value` (empty when absent) as a whole decimal integer, else `fallback`;
    // then clamped to [lower, upper]. A fraction such as 120.0 is not a whole integer.
    static int _parseInt(const Json *value, int fallback, int upper, int lower);
    // True when `installed` is lower than `minimum`, comparing dot-separated parts as numbers.
    static bool _isVersionLower(const QString &installed, const QString &minimum);
};

} // namespace zelko
