#pragma once

#include "core/api/api_client.h"
#include "core/api/sse_event.h"
#include "models/chat_message.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcoroasyncgenerator.h>
#include <qcoro/qcorotask.h>

namespace zelko {

struct ChatSendRequest
{
    // "image" asks for a generated image; anything else sends a plain prompt.
    QString action;
    QStringList attachmentIds;
    // Empty for a new conversation.
    QString conversationId;
    bool deepAnalysis = false;
    QString message;
    bool programming = false;
};

// Reads a conversation's messages and opens the reply streams. It does not interpret the events;
// the stream calls send nothing until the caller starts reading and fail only through the stream.
// A stream runs on this service's client, so it must be read (or dropped) while the service lives.
class ChatService
{
public:
    QCoro::Task<QList<ChatMessage>> loadMessages(QString conversationId);
    QCoro::AsyncGenerator<SseEvent> sendMessage(const ChatSendRequest &request);
    // A new reply to the conversation's last prompt.
    QCoro::AsyncGenerator<SseEvent> regenerateMessage(const QString &conversationId);

private:
    ApiClient _apiClient;
};

} // namespace zelko
