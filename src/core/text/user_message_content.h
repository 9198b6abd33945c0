#pragma once

#include "core/json/json.h"

#include <QList>
#include <QString>

namespace zelko {

// One file uploaded with a prompt.
struct UserMessageAttachment
{
    QString id;
    QString name = QStringLiteral("file");
    // The service's kind word; "image" for images.
    QString kind = QStringLiteral("code");
    // Absolute, or relative to the service.
    QString url;
    qint64 size = 0;

    static UserMessageAttachment fromJson(const Json &json);
    // Exactly the keys id, name, kind, url, size, in this order.
    Json toJson() const;

    bool isImage() const { return looksLikeImage(kind, name); }
    // True for the kind "image", or for a name ending in an image extension (any letter case).
    static bool looksLikeImage(const QString &kind, const QString &name);
};

struct ParsedUserMessage
{
    QString text;
    QList<UserMessageAttachment> attachments;
};

// The stored form of a prompt: plain text when it has no attachments, else a small JSON payload
// that keeps the text and the attachment records together so the message can be drawn with its
// tiles later.
class UserMessageContent
{
public:
    static QString encode(const QString &text, const QList<UserMessageAttachment> &attachments);
    // Anything that is not the payload is a plain prompt, returned exactly as stored.
    static ParsedUserMessage parse(const QString &content);
};

} // namespace zelko
