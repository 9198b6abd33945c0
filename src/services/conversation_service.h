#pragma once

#include "core/api/api_client.h"
#include "models/conversation.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace zelko {

// Conversations and folders as the service stores them. Changes wait for the service's answer and
// fail with its error; none of them reads the body of a successful reply. Arguments go out as
// given: callers trim and validate.
class ConversationService
{
public:
    QCoro::Task<ConversationsData> fetch();
    QCoro::Task<void> deleteConversation(QString conversationId);
    QCoro::Task<void> rename(QString conversationId, QString title);
    // An absent folder takes the conversation out of every folder.
    QCoro::Task<void> moveToFolder(QString conversationId, std::optional<QString> folderId);
    // New folders always get the plain folder symbol.
    QCoro::Task<ConversationFolder> createFolder(QString name);
    QCoro::Task<void> updateFolder(QString folderId, QString name, QString icon);
    QCoro::Task<void> deleteFolder(QString folderId);

private:
    ApiClient _apiClient;
};

} // namespace zelko
