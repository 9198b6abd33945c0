/*
 * Reads one ticket message from JSON, each field through jsonTextOr with no fallback given.
 */
#include "models/support_message.h"

namespace zelko {

SupportMessage SupportMessage::fromJson(const Json &json)
{
    return SupportMessage {
        .authorType = jsonTextOr(json, "author_type"),
        .body = jsonTextOr(json, "body"),
        .createdAt = jsonTextOr(json, "created_at"),
    };
}

} // namespace zelko
