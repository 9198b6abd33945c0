#include "core/utils/external_link.h"

#include <QDesktopServices>

namespace zelko {

bool isOpenableExternalLink(const QUrl &url)
{
    if (!url.isValid() || url.isRelative())
        return false;
    const auto scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("mailto"))
        return !url.path().trimmed().isEmpty();
    return false;
}

bool openExternalLink(const QUrl &url)
{
    return isOpenableExternalLink(url) && QDesktopServices::openUrl(url);
}

bool openExternalLink(const QString &text)
{
    const auto trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    return openExternalLink(QUrl(trimmed, QUrl::StrictMode));
}

} // namespace zelko
