#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace zelko {

// One GET of an image's bytes, on a network client of its own (image loads are a download path of
// their own, apart from the service calls).
//
// The client headers and the token go only to the service's own origin (scheme, host and port
// alike); any other address gets "Accept: image/*" alone. Redirects are followed by hand, so that
// this holds for every hop, and never from HTTPS to plain HTTP. The body is capped: a larger one
// is refused as soon as it is announced or has grown past the cap.
class ImageDownload
{
public:
    struct Limits
    {
        // Until the connection is up and the request is out.
        std::chrono::milliseconds connect = std::chrono::seconds(30);
        // Until the response begins, and between two of its pieces.
        std::chrono::milliseconds receive = std::chrono::seconds(60);
        qint64 maximumBytes = 20 * 1024 * 1024;
        int maximumRedirects = 5;
    };

    // The body of a response with a status from 200 to 299; none on any failure (transport,
    // time-out, another status, too many redirects, a body over the cap).
    static QCoro::Task<std::optional<QByteArray>> get(QUrl url, QString token, Limits limits);

    // Whether `url` lies on the service's origin: same scheme, host and port, not a prefix match.
    static bool isServiceOrigin(const QUrl &url);
};

} // namespace zelko
