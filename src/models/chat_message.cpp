/*
 * Builds chat messages from the service's JSON and derives changed copies. Each derived message
 * keeps the id, role and creation time, and only endedAs records how the reply ended.
 */
#include "models/chat_message.h"

namespace zelko {

ChatMessage ChatMessage::fromJson(const Json &json)
{
    return {
        .id = jsonTextOr(json, "id"),
        .role = jsonTextOr(json, "role", QStringLiteral("assistant")),
        .content = jsonTextOr(json, "content"),
        .createdAt = jsonTextOr(json, "created_at"),
        .isStreaming = false,
    };
}

ChatMessage ChatMessage::copyWith(std::optional<QString> newContent, bool streaming) const
{
    // `end` is not carried over, so the copy is back to finished.
    return {
        .id = id,
        .role = role,
        .content = newContent ? std::move(*newContent) : content,
        .createdAt = createdAt,
        .isStreaming = streaming,
    };
}

ChatMessage ChatMessage::endedAs(ReplyEnd how) const
{
    ChatMessage ended = *this;
    ended.isStreaming = false;
    ended.end = how;
    return ended;
}

} // namespace zelko
