#pragma once

#include "core/text/streamed_reply_cleaner.h"
#include "models/chat_message.h"
#include "providers/reply_stream.h"

#include <QList>
#include <QString>

#include <optional>

namespace zelko {

// What the reader of one streamed reply keeps while it works: its conversation, where the reply's
// placeholder stands in that conversation's messages, the text and image payload received so far,
// and the stream itself.
struct AssistantReply
{
    AssistantReply(QString conversation, qsizetype placeholderIndex, QCoro::AsyncGenerator<SseEvent> events)
        : conversationId(std::move(conversation))
        , index(placeholderIndex)
        , stream(std::move(events))
    { }

    // Empty until the service names the conversation a new chat became.
    QString conversationId;
    qsizetype index;
    // Set while another conversation is open: the reply is read on and written into its own copy of
    // its conversation's messages, taken when that conversation was left.
    bool detached = false;
    QList<ChatMessage> detachedMessages;
    // The streamed pieces as received, before cleaning.
    QString rawText;
    // Cleans rawText as it grows, each time only past the paragraphs it has already cleaned.
    StreamedReplyCleaner cleaner;
    QString imagePayload;
    // The reply currently reads as a generated image.
    bool showsImage = false;
    // The text the service named final in its `done` event.
    std::optional<QString> finalText;
    ReplyStream stream;
    // The service said the reply was complete.
    bool done = false;
    // Set when the user stopped the reply: what came stays, and no stored copy replaces it.
    bool stopped = false;
    // Set when the reply was given up (its conversation deleted, logout): it must not write again.
    bool abandoned = false;
};

} // namespace zelko
