#include "core/utils/external_link.h"

#include <QDesktopServices>
#include <QUrlQuery>

namespace zelko {

namespace {

bool isHarmlessMailField(const QString &encodedName)
{
    const QString name = QUrl::fromPercentEncoding(encodedName.toUtf8()).toLower();
    return name == u"subject" || name == u"body" || name == u"cc";
}

// A mail link may prefill other fields too (attach, bcc, arbitrary headers), which could make the
// mail program send a local file or a hidden copy; only the address and harmless fields are kept.
QUrl withHarmlessMailFields(const QUrl &url)
{
    QStringList kept;
    for (const auto &[name, value] : QUrlQuery(url).queryItems(QUrl::FullyEncoded)) {
        if (isHarmlessMailField(name))
            kept.append(name + u'=' + value);
    }
    QUrl result = url;
    result.setQuery(kept.isEmpty() ? QString() : kept.join(u'&'), QUrl::StrictMode);
    result.setFragment(QString());
    return result;
}

} // namespace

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
    if (!isOpenableExternalLink(url))
        return false;
    return QDesktopServices::openUrl(url.scheme() == u"mailto" ? withHarmlessMailFields(url) : url);
}

bool openExternalLink(const QString &text)
{
    const auto trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    return openExternalLink(QUrl(trimmed, QUrl::StrictMode));
}

} // namespace zelko
