#pragma once

#include "providers/reply_stream.h"

#include <QString>

#include <optional>

namespace zelko {

// What the reader of one streamed reply keeps while it works: where the reply's placeholder stands
// in the message list, the text and image payload received so far, and the stream itself.
struct AssistantReply
{
    AssistantReply(qsizetype placeholderIndex, QCoro::AsyncGenerator<SseEvent> events)
        : index(placeholderIndex)
        , stream(std::move(events))
    { }

    qsizetype index;
    // The streamed pieces as received, before cleaning.
    QString rawText;
    QString imagePayload;
    // The reply currently reads as a generated image.
    bool showsImage = false;
    // The text the service named final in its `done` event.
    std::optional<QString> finalText;
    ReplyStream stream;
    // Set when the conversation was replaced under the reply: it must not write again.
    bool abandoned = false;
};

} // namespace zelko
