/*
 * Lists conversations and changes them and their folders through the single conversations.php
 * endpoint. fetch issues an authenticated GET and parses the whole reply. Each change posts a form
 * whose "action" field selects the operation and whose "id" field names the conversation or
 * folder. Only createFolder uses its reply.
 */
#include "services/conversation_service.h"

namespace zelko {

namespace {

const QString endpoint = QStringLiteral("conversations.php");

} // namespace

// Each form is built before its co_await: GCC 12 cannot compile QStringLiteral inside a co_await
// expression.

QCoro::Task<ConversationsData> ConversationService::fetch()
{
    const Json reply = co_await _apiClient.getJson(endpoint, GetOptions { .auth = true, .query = {} });
    co_return ConversationsData::fromJson(reply);
}

QCoro::Task<void> ConversationService::deleteConversation(QString conversationId)
{
    const FormFields fields {
        { QStringLiteral("action"), QStringLiteral("delete") },
        { QStringLiteral("id"), conversationId },
    };
    // The reply is discarded, but the await still matters: a failure from postForm reaches the
    // caller only through it.
    co_await _apiClient.postForm(endpoint, fields);
}

QCoro::Task<void> ConversationService::rename(QString conversationId, QString title)
{
    const FormFields fields {
        { QStringLiteral("action"), QStringLiteral("rename") },
        { QStringLiteral("id"), conversationId },
        { QStringLiteral("title"), title },
    };
    // The title goes out exactly as passed, empty included.
    co_await _apiClient.postForm(endpoint, fields);
}

QCoro::Task<void> ConversationService::moveToFolder(QString conversationId, std::optional<QString> folderId)
{
    // The service reads an empty folder id as "no folder"; leaving the part out would not move it.
    const FormFields fields {
        { QStringLiteral("action"), QStringLiteral("move_to_folder") },
        { QStringLiteral("id"), conversationId },
        { QStringLiteral("folder_id"), folderId.value_or(QString()) },
    };
    co_await _apiClient.postForm(endpoint, fields);
}

QCoro::Task<ConversationFolder> ConversationService::createFolder(QString name)
{
    const FormFields fields {
        { QStringLiteral("action"), QStringLiteral("create_folder") },
        { QStringLiteral("name"), name },
        { QStringLiteral("icon"), QStringLiteral("folder") },
    };
    const Json reply = co_await _apiClient.postForm(endpoint, fields);
    // The new folder, its id included, is parsed from the top level of the reply.
    co_return ConversationFolder::fromJson(reply);
}

QCoro::Task<void> ConversationService::updateFolder(QString folderId, QString name, QString icon)
{
    const FormFields fields {
        { QStringLiteral("action"), QStringLiteral("update_folder") },
        { QStringLiteral("id"), folderId },
        { QStringLiteral("name"), name },
        { QStringLiteral("icon"), icon },
    };
    // The icon is sent as passed, unlike createFolder, which always sends "folder".
    co_await _apiClient.postForm(endpoint, fields);
}

QCoro::Task<void> ConversationService::deleteFolder(QString folderId)
{
    const FormFields fields {
        { QStringLiteral("action"), QStringLiteral("delete_folder") },
        { QStringLiteral("id"), folderId },
    };
    co_await _apiClient.postForm(endpoint, fields);
}

} // namespace zelko
