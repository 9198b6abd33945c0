#include "providers/app_state.h"

#include <QPointer>

namespace zelko {

// A load that finishes after the open conversation was replaced (another one opened, a new chat, the
// open one deleted, logout) is dropped; it still ends the loading state when no later load began.
QCoro::Task<void> AppState::openConversation(QString conversationId)
{
    const QPointer<AppState> self(this);
    _replaceOpenConversation();
    const quint64 conversation = _openConversationGeneration;
    const quint64 load = ++_conversationLoadGeneration;
    _activeConversationId = conversationId;
    _isLoadingConversation = true;
    _errorMessage.reset();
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
        // A prompt sent while the conversation loaded is replaced with the rest of the list.
        _abandonReply();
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
