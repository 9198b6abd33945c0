#pragma once

#include "core/json/json.h"

#include <QString>

#include <optional>

namespace zelko {

// How a reply's reading ended. Known only to the client that read it: a conversation loaded from the
// service shows every reply as finished.
enum class ReplyEnd
{
    finished,
    // The user stopped it; the text that had come stays.
    stopped,
    // The stream failed or was cut at its size limit; the text that had come stays.
    cut,
};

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
    ReplyEnd end = ReplyEnd::finished;

    static ChatMessage fromJson(const Json &json);

    // Same id, role and creation time, read to its end; `content` replaces the old text only when given.
    ChatMessage copyWith(std::optional<QString> newContent, bool streaming) const;
    ChatMessage endedAs(ReplyEnd how) const;
};

} // namespace zelko
