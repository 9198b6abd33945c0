#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace zelko {

// Ordered header list: the service sees headers in the order the client builds them.
using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// Where the service lives and how this client introduces itself to it. The values come from the
// build; the origin may be overridden once at start (development and tests).
class ApiConfig
{
public:
    static constexpr const char *clientKind = "windows";

    static QString serviceOrigin();
    static QString apiBaseUrl();
    static QString appKey();
    static QString authClientKind();

    // Returns an error text when `origin` may not be used: only HTTPS, or plain HTTP to a loopback
    // address (the local service), with no path, query or credentials.
    static std::optional<QString> validateOrigin(const QString &origin);

    // Replaces the origin for this run. Returns the validation error and keeps the old origin when
    // `origin` is refused.
    static std::optional<QString> overrideServiceOrigin(const QString &origin);

    // Applies `--service-origin URL` from `arguments`, else ZELKO_SERVICE_ORIGIN from the
    // environment. Returns the error text of a refused origin.
    static std::optional<QString> applyStartOverrides(const QStringList &arguments);

    static QString endpoint(const QString &path);
    static QString resolveAssetUrl(const QString &link);
    static HeaderList clientHeaders(const QString &bearerToken = {});
};

} // namespace zelko
