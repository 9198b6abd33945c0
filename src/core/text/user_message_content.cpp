/*
 * Stores a prompt as plain text or, when it has attachments, as a JSON payload, and reads either
 * form back. encode writes each attachment through toJson under a marker key. parse tries the
 * payload only when the trimmed content starts with '{'. It must parse as a JSON object whose
 * marker reads "user_message", and only then are the text and attachment objects read through
 * fromJson. Every other case gives the content back untouched with no attachments.
 */
#include "core/text/user_message_content.h"

#include "core/text/ecma_lower_case.h"
#include "core/text/ecma_regex.h"
#include "core/text/ecma_string.h"
#include "core/utils/decimal_integer.h"

namespace zelko {

namespace {

const EcmaRegex &imageExtension()
{
    // Anchored with $, so only a final extension counts. It is tested against the lower-cased
    // name, so "Photo.JPG" matches through "photo.jpg". Being static, the pattern is built once.
    static const EcmaRegex pattern(uR"(\.(jpe?g|jpe|jfif|pjpeg|png|gif|webp|bmp|svg|ico|avif|apng|heif|heic|tiff?)$)");
    return pattern;
}

// The text form of `key`, or of `fallbackKey` when `key` is missing or null, or "".
QString firstText(const Json &object, std::string_view key, std::string_view fallbackKey)
{
    // A present, non-null value under `key` wins even when the fallback key is also set.
    if (auto text = jsonText(object, key))
        return *text;
    return jsonTextOr(object, fallbackKey);
}

} // namespace

UserMessageAttachment UserMessageAttachment::fromJson(const Json &json)
{
    return {
        .id = jsonTextOr(json, "id"),
        .name = jsonTextOr(json, "name", QStringLiteral("file")),
        .kind = jsonTextOr(json, "kind", QStringLiteral("code")),
        .url = jsonTextOr(json, "url"),
        .size = readDecimalInteger(jsonTextOr(json, "size", QStringLiteral("0"))).value_or(0),
    };
}

Json UserMessageAttachment::toJson() const
{
    Json json = Json::object();
    json["id"] = toStd(id);
    json["name"] = toStd(name);
    json["kind"] = toStd(kind);
    json["url"] = toStd(url);
    // Written as a JSON number; fromJson reads it back through its text form.
    json["size"] = size;
    return json;
}

bool UserMessageAttachment::looksLikeImage(const QString &kind, const QString &name)
{
    return kind == u"image" || imageExtension().test(ecma::toWellFormed(ecma::toLowerCase(name)));
}

QString UserMessageContent::encode(const QString &text, const QList<UserMessageAttachment> &attachments)
{
    // With no attachments nothing marks the content, so parse returns it as a plain prompt.
    if (attachments.isEmpty())
        return text;
    Json list = Json::array();
    for (const UserMessageAttachment &attachment : attachments)
        list.push_back(attachment.toJson());
    Json payload = Json::object();
    // The marker parse checks before it reads any other field.
    payload["__zelko_type"] = "user_message";
    payload["text"] = toStd(text);
    payload["attachments"] = std::move(list);
    return QString::fromUtf8(toJsonBytes(payload));
}

ParsedUserMessage UserMessageContent::parse(const QString &content)
{
    // Every rejection below returns this, the content as stored and not the trimmed view.
    const ParsedUserMessage plain { .text = content, .attachments = {} };
    const QStringView trimmed = ecma::trimmed(content);
    // A cheap test that spares a JSON parse for ordinary prompts.
    if (!trimmed.startsWith(u'{'))
        return plain;

    Json payload;
    try {
        payload = parseJson(trimmed.toUtf8());
    } catch (const Json::exception &) {
        // Malformed JSON is treated as a plain prompt that happens to start with '{'.
        return plain;
    }
    if (!payload.is_object())
        return plain;

    // The marker is accepted under either key name.
    const QString marker = firstText(payload, "__zelko_type", "zelko_type");
    if (marker != u"user_message")
        return plain;

    ParsedUserMessage parsed;
    parsed.text = firstText(payload, "text", "text__");
    if (const Json *list = jsonArray(payload, "attachments")) {
        for (const Json &element : *list) {
            // Elements that are not objects are skipped. A missing attachments entry leaves the
            // list empty.
            if (element.is_object())
                parsed.attachments.append(UserMessageAttachment::fromJson(element));
        }
    }
    return parsed;
}

} // namespace zelko
