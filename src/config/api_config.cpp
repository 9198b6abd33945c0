/*
 * Decides which service origin the client talks to and builds URLs and headers from it. A
 * function-local static string holds this run's override; while it is empty the build's origin is
 * used, and every URL helper reads the origin through serviceOrigin. applyStartOverrides runs at
 * start: the command-line flag wins over the environment variable. Every path ends in
 * validateOrigin, so a refused origin is reported rather than used.
 */
#include "config/api_config.h"

#include "config/build_settings.h"
#include "core/text/ecma_string.h"

#include <QHostAddress>
#include <QUrl>

namespace zelko {

namespace {

QString &originOverride()
{
    static QString value;
    return value;
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

QString ApiConfig::serviceOrigin()
{
    const QString &overridden = originOverride();
    return overridden.isEmpty() ? QString::fromUtf8(build::serviceOrigin) : overridden;
}

QString ApiConfig::apiBaseUrl()
{
    return serviceOrigin() + QStringLiteral("/api/");
}

QString ApiConfig::appKey()
{
    return QString::fromUtf8(build::appKey);
}

QString ApiConfig::authClientKind()
{
    return QString::fromUtf8(build::authClientKind);
}

std::optional<QString> ApiConfig::validateOrigin(const QString &origin)
{
    const QUrl url(origin, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()
        || !(url.path().isEmpty()) || origin.endsWith(QLatin1Char('/')))
        return QStringLiteral("The service origin must be a scheme and host with no path, such as "
                              "https://service.example: \"%1\"")
            .arg(origin);
    if (scheme == QLatin1String("https"))
        return std::nullopt;
    if (scheme == QLatin1String("http") && isLoopbackHost(url.host()))
        return std::nullopt;
    return QStringLiteral("The service origin must use HTTPS; plain HTTP is allowed only to a loopback "
                          "address: \"%1\"")
        .arg(origin);
}

std::optional<QString> ApiConfig::overrideServiceOrigin(const QString &origin)
{
    if (auto error = validateOrigin(origin))
        return error;
    originOverride() = origin;
    return std::nullopt;
}

std::optional<QString> ApiConfig::applyStartOverrides(const QStringList &arguments)
{
    const QString flag = QStringLiteral("--service-origin");
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // The loop returns on the first occurrence of either form of the flag, so any later
        // occurrence is never read.
        if (argument == flag) {
            if (i + 1 >= arguments.size())
                return QStringLiteral("--service-origin needs a URL");
            return overrideServiceOrigin(arguments.at(i + 1));
        }
        if (argument.startsWith(flag + QLatin1Char('=')))
            return overrideServiceOrigin(argument.mid(flag.size() + 1));
    }
    const QString fromEnvironment = qEnvironmentVariable("ZELKO_SERVICE_ORIGIN");
    if (!fromEnvironment.isEmpty())
        return overrideServiceOrigin(fromEnvironment);
    // Without an override, the built-in origin is still checked, so a bad build value stops
    // start-up in the same way.
    return validateOrigin(serviceOrigin());
}

QString ApiConfig::endpoint(const QString &path)
{
    // A leading slash is dropped, so endpoint("/x") and endpoint("x") both give the base followed
    // by x, with no double slash.
    return apiBaseUrl() + (path.startsWith(QLatin1Char('/')) ? path.mid(1) : path);
}

QString ApiConfig::resolveAssetUrl(const QString &link)
{
    const QString trimmed = ecma::trimmed(link).toString();
    if (trimmed.isEmpty())
        return {};
    // Absolute links pass through unchanged. A root-relative link such as /files/a.png goes under
    // the origin, and a bare name goes under the API base.
    if (trimmed.startsWith(QLatin1String("http://")) || trimmed.startsWith(QLatin1String("https://")))
        return trimmed;
    if (trimmed.startsWith(QLatin1Char('/')))
        return serviceOrigin() + trimmed;
    return apiBaseUrl() + trimmed;
}

HeaderList ApiConfig::clientHeaders(const QString &bearerToken)
{
    HeaderList headers {
        { QByteArrayLiteral("X-Zelko-Client"), QByteArray(clientKind) },
        { QByteArrayLiteral("X-Zelko-App-Key"), appKey().toUtf8() },
    };
    if (!bearerToken.isEmpty())
        headers.append({ QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + bearerToken.toUtf8() });
    return headers;
}

} // namespace zelko
