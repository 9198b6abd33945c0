#pragma once

#include "core/json/json.h"
#include "core/text/user_message_content.h"

#include <QString>

#include <optional>

namespace zelko {

// A file uploaded from the composer and not sent yet.
struct ComposerAttachment
{
    QString id;
    QString name;
    QString kind;
    QString url;
    qint64 size = 0;

    // The service's attachment object for a file picked as `pickedName` of `pickedSize` bytes; none
    // when the service gave no id, which makes the upload a failure.
    static std::optional<ComposerAttachment> fromUploadReply(
        const Json &attachment, const QString &pickedName, qint64 pickedSize);

    UserMessageAttachment toUserMessageAttachment() const;
    static ComposerAttachment fromUserMessageAttachment(const UserMessageAttachment &attachment);
};

} // namespace zelko
