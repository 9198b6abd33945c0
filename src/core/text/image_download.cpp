/*
 * Downloads an image over HTTP or HTTPS within size and time limits, following redirects by hand.
 * get loops over fetchOnce, which sends one GET through a ReplyMonitor, reads the body as it
 * arrives and gives up once the announced or received size passes maximumBytes. A redirect reply
 * yields the next address instead of a body. The service headers with the token are added only for
 * an address with the service's scheme, host and port. One QNetworkAccessManager serves every hop
 * of a download.
 */
#include "core/text/image_download.h"

#include "config/api_config.h"
#include "core/api/reply_monitor.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace zelko {

namespace {

// How much of the body the network layer may hold before the reader takes it, so that a body over
// the cap is noticed before much more than the cap is held.
constexpr qint64 readAheadBytes = 1024 * 1024;

int defaultPort(const QString &scheme)
{
    return scheme == QLatin1String("https") ? 443 : 80;
}

QNetworkRequest imageRequest(const QUrl &url, const QString &token)
{
    QNetworkRequest request(url);
    // Redirects are followed by hand, deciding the headers again for every address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("image/*"));
    if (ImageDownload::isServiceOrigin(url)) {
        for (const auto &[name, value] : ApiConfig::clientHeaders(token))
            request.setRawHeader(name, value);
    }
    return request;
}

bool isRedirect(int status)
{
    // Other 3xx codes, such as 300 or 304, fail at the 2xx check instead.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Where a redirect may lead: an HTTP address, and not from HTTPS down to plain HTTP.
std::optional<QUrl> redirectTarget(const QUrl &from, const QNetworkReply &reply)
{
    const QByteArray location = reply.rawHeader(QByteArrayLiteral("Location"));
    if (location.isEmpty())
        return std::nullopt;
    const QUrl target = from.resolved(QUrl::fromEncoded(location));
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    if (from.scheme().toLower() == QLatin1String("https") && scheme != QLatin1String("https"))
        return std::nullopt;
    return target;
}

struct Hop
{
    std::optional<QByteArray> body;
    std::optional<QUrl> next;
};

QCoro::Task<Hop> fetchOnce(QNetworkAccessManager &network, QUrl url, QString token, ImageDownload::Limits limits)
{
    const ReplyMonitorPtr monitor = ReplyMonitor::watch(
        network.get(imageRequest(url, token)), { limits.connect, limits.connect, limits.receive });
    // Bounds what the network layer buffers, so readAll takes the body in chunks of at most this
    // size.
    monitor->limitReadAhead(readAheadBytes);
    QByteArray bytes;
    for (;;) {
        QNetworkReply *reply = monitor->reply();
        if (reply && reply->isOpen()) {
            const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
            // A Content-Length over the cap ends the download before the rest of the body is read.
            if (announced.isValid() && announced.toLongLong() > limits.maximumBytes)
                co_return Hop {};
            // Takes whatever has been buffered each time the monitor reports a change.
            bytes += reply->readAll();
            if (bytes.size() > limits.maximumBytes)
                co_return Hop {};
        }
        if (monitor->finished())
            break;
        co_await monitor->nextChange();
    }
    const QNetworkReply *reply = monitor->reply();
    // A timeout or a lost reply gives a Hop with neither body nor next, which get returns as no
    // bytes.
    if (!reply || monitor->timedOut())
        co_return Hop {};
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid())
        co_return Hop {};
    const int status = statusAttribute.toInt();
    if (isRedirect(status))
        co_return Hop { std::nullopt, redirectTarget(url, *reply) };
    if (status < 200 || status > 299 || reply->error() != QNetworkReply::NoError)
        co_return Hop {};
    co_return Hop { std::move(bytes), std::nullopt };
}

} // namespace

bool ImageDownload::isServiceOrigin(const QUrl &url)
{
    const QUrl origin(ApiConfig::serviceOrigin());
    const QString scheme = url.scheme().toLower();
    return url.isValid() && origin.isValid() && scheme == origin.scheme().toLower()
        && url.host().compare(origin.host(), Qt::CaseInsensitive) == 0 && !url.host().isEmpty()
        && url.port(defaultPort(scheme)) == origin.port(defaultPort(scheme));
}

QCoro::Task<std::optional<QByteArray>> ImageDownload::get(QUrl url, QString token, Limits limits)
{
    QNetworkAccessManager network;
    // Allows maximumRedirects plus one requests; e.g. a limit of 2 allows three, and a third
    // redirect gives nothing.
    for (int hop = 0; hop <= limits.maximumRedirects; ++hop) {
        Hop result = co_await fetchOnce(network, url, token, limits);
        // No next address means this hop ends the download, with its body or with none.
        if (!result.next)
            co_return std::move(result.body);
        url = *result.next;
    }
    co_return std::nullopt;
}

} // namespace zelko
