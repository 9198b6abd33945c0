#pragma once

#include "core/json/json.h"

#include <QString>

#include <optional>

namespace zelko {

// One message of the open conversation. A change makes a new record; copies are cheap (the texts
// are shared until written).
struct ChatMessage
{
    QString id;
    // "user" or "assistant".
    QString role = QStringLiteral("assistant");
    // Markdown or a generated-image payload for a reply; plain text or the user-message payload
    // for a prompt.
    QString content;
    QString createdAt;
    // True while a reply is still being received into this message.
    bool isStreaming = false;

    static ChatMessage fromJson(const Json &json);

    // Same id, role and creation time; `content` replaces the old text only when given.
    ChatMessage copyWith(std::optional<QString> newContent, bool streaming) const;
};

} // namespace zelko
