/*
 * Fetches a picture into a process-wide byte cache and paints it cover-scaled inside a clip, with
 * a fallback child widget standing in while there is no image. The constructor and setUrl both end
 * in _load, which resolves the address, answers from the cache when it can, and otherwise awaits
 * fetchImage. A generation counter and a QPointer let a late result be dropped once the widget is
 * gone or its address has changed. _show and _fail end each load by toggling the fallback and
 * emitting loadFinished; paintEvent draws only a decoded image.
 */
#include "widgets/authenticated_avatar.h"

#include "config/api_config.h"
#include "core/api/reply_failure.h"
#include "core/api/reply_monitor.h"
#include "core/storage/byte_cache.h"
#include "core/storage/token_storage.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <stdexcept>

namespace zelko {

namespace {

// The same 20-second limit fills all three slots of the limits passed to ReplyMonitor::watch
// below.
constexpr std::chrono::milliseconds transferLimit = std::chrono::seconds(20);

// Resolved address to bytes, bounded for a long run.
ByteCache &imageCache()
{
    // A function-local static is built on first use, once per process, and is shared by every
    // AuthenticatedAvatar.
    static ByteCache cache(AuthenticatedAvatar::cacheCapacityBytes);
    return cache;
}

int effectivePort(const QUrl &url)
{
    const auto scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

// The manager is held as a QPointer because the coroutine suspends; it is checked again after the
// token read before it is used.
QCoro::Task<QByteArray> fetchImage(QPointer<QNetworkAccessManager> network, QString resolvedUrl)
{
    const QUrl url(resolvedUrl);
    QNetworkRequest request(url);
    request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("image/*"));
    if (AuthenticatedAvatar::isServiceUrl(url)) {
        // Only requests to the service origin await the stored token and get the client headers; a
        // missing token still sends those headers, built from an empty string.
        const auto token = co_await TokenStorage().readToken();
        if (!network)
            throw std::runtime_error("the view went away");
        for (const auto &[name, value] : ApiConfig::clientHeaders(token.value_or(QString())))
            request.setRawHeader(name, value);
        // A redirect must not carry the token to another origin.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    }
    const ReplyMonitorPtr monitor
        = ReplyMonitor::watch(network->get(request), { transferLimit, transferLimit, transferLimit });
    QByteArray bytes;
    // Each pass drains what the reply has buffered before testing finished, so the chunk that
    // arrives with the final change is still read. The running total is checked on every pass, so
    // a body fails as soon as it passes maxImageBytes rather than after it has all arrived.
    for (;;) {
        if (QNetworkReply *reply = monitor->reply(); reply && reply->isOpen()) {
            bytes += reply->readAll();
            if (bytes.size() > AuthenticatedAvatar::maxImageBytes)
                throw std::runtime_error("avatar response too large");
        }
        if (monitor->finished())
            break;
        co_await monitor->nextChange();
    }
    // replyFailure judges the transfer from the monitor and the byte count; its result is thrown
    // as it stands, and _load treats it like any other exception.
    if (const auto failure = replyFailure(*monitor, bytes.size()))
        throw *failure;
    // A transfer that ends with no body is still a failure, so an empty array never reaches the
    // cache.
    if (bytes.isEmpty())
        throw std::runtime_error("empty avatar response");
    co_return bytes;
}

} // namespace

AuthenticatedAvatar::AuthenticatedAvatar(const QString &url, QWidget *fallback, QWidget *parent)
    : QWidget(parent)
    , _fallback(fallback)
    , _network(new QNetworkAccessManager(this))
{
    // Reparenting makes this widget own the fallback; it is sized to the full rect here and again
    // on each resize.
    _fallback->setParent(this);
    _fallback->setGeometry(rect());
    _url = url;
    _load();
}

void AuthenticatedAvatar::setUrl(const QString &url)
{
    if (url == _url)
        return;
    _url = url;
    // Clearing the image and the failed mark first makes the fallback show during the new fetch
    // instead of the old picture.
    _image = QImage();
    _failed = false;
    _fallback->show();
    update();
    _load();
}

void AuthenticatedAvatar::setClip(Clip clip, qreal cornerRadius)
{
    _clip = clip;
    _cornerRadius = cornerRadius;
    update();
}

bool AuthenticatedAvatar::isServiceUrl(const QUrl &url)
{
    // An invalid URL is never a service URL; scheme and host compare case-insensitively, and ports
    // through effectivePort.
    const QUrl origin(ApiConfig::serviceOrigin());
    return url.isValid() && url.scheme().compare(origin.scheme(), Qt::CaseInsensitive) == 0
        && url.host().compare(origin.host(), Qt::CaseInsensitive) == 0 && effectivePort(url) == effectivePort(origin);
}

QSize AuthenticatedAvatar::sizeHint() const
{
    // At least 40 by 40, larger only where the fallback asks for more: a 32x48 fallback gives
    // 40x48.
    return _fallback->sizeHint().expandedTo(QSize(40, 40));
}

QCoro::Task<void> AuthenticatedAvatar::_load()
{
    // Each call takes a new number; only the load whose number still matches when its fetch
    // returns may touch the view, so a slow fetch for an old address cannot overwrite a newer one.
    const auto generation = ++_generation;
    const auto resolved = ApiConfig::resolveAssetUrl(_url);
    // An address that does not resolve fails at once, with no request.
    if (resolved.isEmpty()) {
        _fail();
        co_return;
    }
    if (const std::optional<QByteArray> cached = imageCache().find(resolved)) {
        _show(*cached);
        co_return;
    }
    QPointer<AuthenticatedAvatar> self(this);
    QByteArray bytes;
    bool succeeded = false;
    try {
        bytes = co_await fetchImage(_network, resolved);
        succeeded = true;
    } catch (...) {
        succeeded = false;
    }
    // Bytes are cached even when the view is gone or stale, so the next view of that address finds
    // them.
    if (succeeded)
        imageCache().insert(resolved, bytes);
    // The view may be gone, or showing another address by now.
    if (!self || generation != _generation)
        co_return;
    if (succeeded)
        _show(bytes);
    else
        _fail();
}

void AuthenticatedAvatar::_show(const QByteArray &bytes)
{
    // Bytes that do not decode leave a null image: the fallback stays visible and loadFinished
    // still fires, but _failed is not set.
    _image = QImage::fromData(bytes);
    _fallback->setVisible(_image.isNull());
    update();
    Q_EMIT loadFinished();
}

void AuthenticatedAvatar::_fail()
{
    _failed = true;
    _fallback->show();
    update();
    Q_EMIT loadFinished();
}

void AuthenticatedAvatar::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    if (_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    QPainterPath clip;
    if (_clip == Clip::circle)
        clip.addEllipse(box);
    else
        clip.addRoundedRect(box, _cornerRadius, _cornerRadius);
    painter.setClipPath(clip);
    // Cover: scale until both sides fill the box, then centre and crop what overflows.
    const QSizeF imageSize = _image.size();
    // The larger ratio makes the image cover the box. A 200x100 image in a 40x40 box scales by 0.4
    // to 80x40 and is placed from x=-20, so the clip cuts off its sides.
    const qreal scale = std::max(box.width() / imageSize.width(), box.height() / imageSize.height());
    const QSizeF drawn = imageSize * scale;
    const QRectF target(box.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
    painter.drawImage(target, _image);
}

void AuthenticatedAvatar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _fallback->setGeometry(rect());
}

} // namespace zelko
