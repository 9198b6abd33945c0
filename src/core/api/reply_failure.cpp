#include "core/api/reply_failure.h"

namespace zelko {

std::optional<int> replyStatus(const QNetworkReply &reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? std::optional<int>(status.toInt()) : std::nullopt;
}

std::optional<NetworkError> replyFailure(const ReplyMonitor &monitor, qint64 bodyBytes)
{
    using Kind = NetworkError::Kind;
    if (monitor.timedOut())
        return NetworkError(Kind::timeout, QStringLiteral("The server did not answer in time."));
    const QNetworkReply *reply = monitor.reply();
    if (!reply)
        return NetworkError(Kind::other, QStringLiteral("The request was cancelled."));
    const std::optional<int> status = replyStatus(*reply);
    if (status && (*status < 200 || *status > 299))
        return NetworkError(Kind::status, QStringLiteral("The server replied with status %1.").arg(*status), status);
    switch (reply->error()) {
    case QNetworkReply::NoError: {
        // The network layer ends a body normally when the connection closes on its own after the
        // last bytes that came; a declared length still tells that some are missing. (It drops the
        // header when it decompresses, since the length then no longer applies.)
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid() && bodyBytes < declared.toLongLong())
            return NetworkError(
                Kind::other, QStringLiteral("The connection closed before the whole reply arrived."), status);
        return std::nullopt;
    }
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return NetworkError(Kind::connection, reply->errorString(), status);
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return NetworkError(Kind::timeout, reply->errorString(), status);
    default:
        return NetworkError(Kind::other, reply->errorString(), status);
    }
}

} // namespace zelko
