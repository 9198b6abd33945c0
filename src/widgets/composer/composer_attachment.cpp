/*
 * Turns an upload reply into a pending composer attachment and converts between that and the
 * attachment type of a sent user message. The conversions copy the same five fields.
 */
#include "widgets/composer/composer_attachment.h"

#include "core/utils/decimal_integer.h"

namespace zelko {

std::optional<ComposerAttachment> ComposerAttachment::fromUploadReply(
    const Json &attachment, const QString &pickedName, qint64 pickedSize)
{
    const QString id = jsonTextOr(attachment, "id");
    // A reply without an id yields no attachment at all.
    if (id.isEmpty())
        return std::nullopt;
    // The name falls back from "name" to "original_name" to the name the file was picked under.
    const QString name = jsonText(attachment, "name").value_or(jsonTextOr(attachment, "original_name", pickedName));
    QString kind = jsonTextOr(attachment, "kind", QStringLiteral("code"));
    // The service's kind, defaulting to "code", is overridden to "image" when the kind and name
    // look like an image.
    if (UserMessageAttachment::looksLikeImage(kind, name))
        kind = QStringLiteral("image");
    const std::optional<QString> sizeText = jsonText(attachment, "size");
    // A size missing from the reply, or not read as a decimal integer, falls back to the picked
    // file's size.
    const std::optional<qint64> size = sizeText ? readDecimalInteger(*sizeText) : std::nullopt;
    return ComposerAttachment {
        .id = id,
        .name = name,
        .kind = kind,
        .url = jsonTextOr(attachment, "url"),
        .size = size.value_or(pickedSize),
    };
}

UserMessageAttachment ComposerAttachment::toUserMessageAttachment() const
{
    return { .id = id, .name = name, .kind = kind, .url = url, .size = size };
}

ComposerAttachment ComposerAttachment::fromUserMessageAttachment(const UserMessageAttachment &attachment)
{
    return { .id = attachment.id,
        .name = attachment.name,
        .kind = attachment.kind,
        .url = attachment.url,
        .size = attachment.size };
}

} // namespace zelko
