#include "providers/app_state.h"
#include "providers/assistant_reply.h"

#include <QPointer>

#include <utility>

namespace zelko {

// A load that finishes after the open conversation was replaced (another one opened, a new chat, the
// open one deleted, logout) is dropped; it still ends the loading state when no later load began.
// A reply still streaming in the conversation left is read on in the background; opening its
// conversation again shows it live, as far as it has come, instead of the service's older copy.
QCoro::Task<void> AppState::openConversation(QString conversationId)
{
    const QPointer<AppState> self(this);
    _detachReply();
    _replaceOpenConversation();
    const quint64 load = ++_conversationLoadGeneration;
    _activeConversationId = conversationId;
    _errorMessage.reset();
    if (const ReplyPtr live = _takeBackgroundReply(conversationId)) {
        _showLiveReply(live);
        co_return;
    }
    const quint64 conversation = _openConversationGeneration;
    _isLoadingConversation = true;
    _announce();

    std::optional<QList<ChatMessage>> loaded;
    std::exception_ptr failure;
    try {
        loaded = co_await _chatService->loadMessages(conversationId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || load != _conversationLoadGeneration)
        co_return;
    if (conversation == _openConversationGeneration) {
        if (loaded) {
            _setMessages(makeSharedList(std::move(*loaded)));
        } else {
            _errorMessage = _messageFrom(failure);
            _setMessages(makeSharedList<ChatMessage>());
        }
    }
    _isLoadingConversation = false;
    _announce();
}

void AppState::_showLiveReply(ReplyPtr reply)
{
    reply->detached = false;
    _setMessages(makeSharedList(std::exchange(reply->detachedMessages, {})));
    // Text that arrived while the conversation was not shown is cleaned when the list is read.
    if (!reply->showsImage && _placeholderOf(*reply).isStreaming)
        _uncleanedReply = reply;
    _reply = std::move(reply);
    _isSending = true;
    _isLoadingConversation = false;
    _announce();
}

QCoro::Task<void> AppState::deleteConversation(QString conversationId)
{
    const QPointer<AppState> self(this);
    co_await _conversationService->deleteConversation(conversationId);
    if (!self)
        co_return;
    QList<Conversation> kept;
    for (const Conversation &conversation : *_conversations) {
        if (conversation.id != conversationId)
            kept.append(conversation);
    }
    _conversations = makeSharedList(std::move(kept));
    _draftStore->remove(conversationId);
    if (_activeConversationId == conversationId) {
        _replaceOpenConversation();
        _activeConversationId.reset();
        _setMessages(makeSharedList<ChatMessage>());
    }
    _announce();
}

QCoro::Task<void> AppState::renameConversation(QString conversationId, QString title)
{
    const QPointer<AppState> self(this);
    co_await _conversationService->rename(conversationId, title);
    if (!self)
        co_return;
    QList<Conversation> renamed = *_conversations;
    for (Conversation &conversation : renamed) {
        if (conversation.id == conversationId)
            conversation.title = title;
    }
    _conversations = makeSharedList(std::move(renamed));
    _announce();
    co_await refreshConversations();
}

QCoro::Task<void> AppState::moveConversationToFolder(QString conversationId, std::optional<QString> folderId)
{
    const QPointer<AppState> self(this);
    co_await _conversationService->moveToFolder(conversationId, folderId);
    if (!self)
        co_return;
    co_await refreshConversations();
}

QCoro::Task<void> AppState::createFolder(QString name)
{
    const QPointer<AppState> self(this);
    co_await _conversationService->createFolder(name);
    if (!self)
        co_return;
    co_await refreshConversations();
}

QCoro::Task<void> AppState::updateFolder(QString folderId, QString name, QString icon)
{
    const QPointer<AppState> self(this);
    co_await _conversationService->updateFolder(folderId, name, icon);
    if (!self)
        co_return;
    co_await refreshConversations();
}

QCoro::Task<void> AppState::deleteFolder(QString folderId)
{
    const QPointer<AppState> self(this);
    co_await _conversationService->deleteFolder(folderId);
    if (!self)
        co_return;
    co_await refreshConversations();
}

} // namespace zelko
