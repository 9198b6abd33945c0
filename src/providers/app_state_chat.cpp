/*
 * Starts prompts and regenerations and reads their replies to the end. _beginPrompt checks the
 * input, the busy flags and the remote features, and decides whether the prompt is an image
 * request. It then appends a local user message and a streaming assistant placeholder and wraps
 * the service's stream in an AssistantReply held in _reply. _readReply drives
 * _streamAssistantResponse, and afterwards it stops the stream, reports any failure and clears
 * _reply and _isSending. Because _isSending is set before a send and cleared only by _readReply,
 * logout or an abandoned reply, a second prompt or regeneration is refused while one is running.
 */
#include "core/api/api_exception.h"
#include "core/content/image_request_helper.h"
#include "core/text/generated_image_content.h"
#include "providers/app_state.h"
#include "providers/assistant_reply.h"
#include "providers/state_texts.h"

#include <QDateTime>
#include <QPointer>

#include <algorithm>

namespace zelko {

// Awaits the whole reply. On a refused prompt the task ends at once and has no reply to read.
QCoro::Task<void> AppState::sendPrompt(QString text, QList<UserMessageAttachment> attachments)
{
    if (const ReplyPtr reply = _beginPrompt(std::move(text), std::move(attachments)))
        co_await _readReply(reply);
}

bool AppState::submitPrompt(QString text, QList<UserMessageAttachment> attachments)
{
    const ReplyPtr reply = _beginPrompt(std::move(text), std::move(attachments));
    if (!reply)
        return false;
    // Not awaited: the reading task runs on by itself and clears _isSending when it ends. The
    // caller learns only whether a send began.
    _readReply(reply);
    return true;
}

// Checks run in a fixed order: blank input, busy state, chat feature, attachment feature, sign-in
// for images, then plan. A refusal returns a null reply; only the feature, sign-in and plan
// refusals set an error or add messages.
AppState::ReplyPtr AppState::_beginPrompt(QString text, QList<UserMessageAttachment> attachments)
{
    // The trimmed text is what is stored and sent, so a prompt of only spaces with no attachments
    // counts as empty.
    const QString prompt = text.trimmed();
    if (prompt.isEmpty() && attachments.isEmpty())
        return {};
    // While a conversation loads there is no list yet to add the prompt to.
    if (_isSending || _isLoadingConversation)
        return {};
    const QString language = languageCode();
    if (!_remoteConfig.features.chat) {
        _errorMessage = StateTexts::chatDisabled(language);
        _announce();
        return {};
    }
    if (!attachments.isEmpty() && !_remoteConfig.features.attachments) {
        _errorMessage = StateTexts::attachmentsDisabled(language);
        _announce();
        return {};
    }

    const bool hasImageAttachment = std::any_of(attachments.cbegin(), attachments.cend(),
        [](const UserMessageAttachment &attachment) { return attachment.isImage(); });
    // Earlier user attachments and generated images in the open conversation count too, so a text
    // follow-up may be judged an image request.
    const bool hasImageContext = hasImageAttachment || _conversationHasImageContext();
    const bool imageRequest
        = ImageRequestHelper::shouldRun(!attachments.isEmpty(), hasImageAttachment, hasImageContext, prompt);
    // Checked before anything is appended, so a signed-out image request leaves the message list
    // as it was.
    if (imageRequest && !_isAuthenticated) {
        _errorMessage = StateTexts::imageNeedsSignIn(language);
        _announce();
        return {};
    }
    const ChatMessage userMessage = _localMessage(
        QStringLiteral("local-user-"), QStringLiteral("user"), UserMessageContent::encode(prompt, attachments), false);
    // Settings that are not loaded count as the basic plan. _isSending is not set, so the user can
    // send again at once.
    if (imageRequest && (!_settings || _settings->plan == u"basic")) {
        // Nothing is sent: the wallet cannot pay for images on this plan.
        _appendMessages({ userMessage,
            _localMessage(QStringLiteral("local-assistant-"), QStringLiteral("assistant"),
                StateTexts::walletTooLowForImages(), false) });
        _announce();
        return {};
    }

    _errorMessage.reset();
    _isSending = true;
    // With no open conversation the id is empty; a conversation event on the stream later names it
    // on the reply.
    ChatSendRequest request {
        .action = imageRequest ? QStringLiteral("image") : QStringLiteral("send"),
        .attachmentIds = {},
        .conversationId = _activeConversationId.value_or(QString()),
        .deepAnalysis = _deepAnalysisEnabled,
        .message = prompt,
        .programming = _programmingEnabled,
    };
    // Attachments without an id are shown in the user message but not sent as ids.
    for (const UserMessageAttachment &attachment : attachments) {
        if (!attachment.id.isEmpty())
            request.attachmentIds.append(attachment.id);
    }
    _appendMessages(
        { userMessage, _localMessage(QStringLiteral("local-assistant-"), QStringLiteral("assistant"), {}, true) });
    _announce();

    // The placeholder is the last element, so its index is size - 1; for example, 4 messages
    // become 6 and the reply writes to index 5.
    _reply = std::make_shared<AssistantReply>(
        request.conversationId, _messages->size() - 1, _chatService->sendMessage(request));
    return _reply;
}

QCoro::Task<void> AppState::regenerateResponse()
{
    // Only a stored conversation can be regenerated: no id, an empty id or a pending send or load
    // ends the call with nothing changed.
    if (_isSending || _isLoadingConversation || !_activeConversationId || _activeConversationId->isEmpty())
        co_return;
    const MessageList current = messages();
    if (current->isEmpty() || current->last().role != u"assistant")
        co_return;

    _errorMessage.reset();
    _isSending = true;
    QList<ChatMessage> list = *current;
    // The last assistant message is swapped for a fresh streaming placeholder at the same
    // position, so the reply index below points at it.
    list.removeLast();
    list.append(_localMessage(QStringLiteral("local-assistant-"), QStringLiteral("assistant"), {}, true));
    _setMessages(makeSharedList(std::move(list)));
    _announce();

    _reply = std::make_shared<AssistantReply>(
        *_activeConversationId, _messages->size() - 1, _chatService->regenerateMessage(*_activeConversationId));
    co_await _readReply(_reply);
}

// Reads the reply, refreshes the list after it, and ends the send whatever happened, unless the
// reply was given up meanwhile: then it is left where it stopped. A reply whose conversation was left
// is read to its end all the same, so the service finishes and stores it.
QCoro::Task<void> AppState::_readReply(ReplyPtr reply)
{
    // Detects destruction of this object across each suspension; every step after an await checks
    // it.
    const QPointer<AppState> self(this);
    std::exception_ptr failure;
    try {
        // Failures from the stream or the refresh are caught so that the cleanup below still runs.
        co_await _streamAssistantResponse(reply);
        if (self && !reply->abandoned)
            co_await refreshConversations();
    } catch (...) {
        failure = std::current_exception();
    }
    // The stream is stopped on every path, including a normal end or a failure.
    reply->stream.stop();
    if (!self || reply->abandoned)
        co_return;
    if (reply->detached) {
        _backgroundReplies.removeOne(reply);
        // Its conversation is not shown, so a failure has no place to show; the list still learns
        // of the conversation's new state.
        if (failure) {
            try {
                co_await refreshConversations();
            } catch (...) {
                // The next refresh brings it.
            }
        }
        co_return;
    }
    // A failed reply keeps the text that arrived, or is removed when none did, and the failure
    // text is shown.
    if (failure) {
        _errorMessage = _messageFrom(failure);
        _keepCutReply(*reply);
    }
    // Clearing both lets the next prompt through.
    _reply.reset();
    _isSending = false;
    _announce();
}

// The stopped flag is read once the stream ends: the reply is then finished as stopped and not
// compared with the service's copy.
void AppState::stopReply()
{
    // A reply the service has finished is only waiting for its stream to close: it is not cut short.
    if (!_reply || _reply->done || _reply->stopped)
        return;
    _reply->stopped = true;
    _reply->stream.stop();
}

// Refused while a reply is sending; the error is cleared with the list.
QCoro::Task<void> AppState::startNewChat()
{
    if (_isSending)
        co_return;
    _replaceOpenConversation();
    _activeConversationId.reset();
    _setMessages(makeSharedList<ChatMessage>());
    _errorMessage.reset();
    _announce();
}

void AppState::toggleMode(const QString &mode)
{
    // Any other mode name changes nothing but still announces.
    if (mode == u"deep_analysis")
        _deepAnalysisEnabled = !_deepAnalysisEnabled;
    else if (mode == u"programming")
        _programmingEnabled = !_programmingEnabled;
    _announce();
}

void AppState::clearMessages()
{
    // Only the error is cleared; the message list stays.
    _errorMessage.reset();
    _announce();
}

// Returns on the first user message with an image-like attachment or the first other message that
// holds generated images.
bool AppState::_conversationHasImageContext() const
{
    const MessageList list = messages();
    for (const ChatMessage &message : *list) {
        if (message.role == u"user") {
            const ParsedUserMessage parsed = UserMessageContent::parse(message.content);
            const bool hasImage = std::any_of(
                parsed.attachments.cbegin(), parsed.attachments.cend(), [](const UserMessageAttachment &attachment) {
                    return UserMessageAttachment::looksLikeImage(attachment.kind, attachment.name);
                });
            if (hasImage)
                return true;
        } else if (!GeneratedImageContent::parse(message.content).images.isEmpty()) {
            return true;
        }
    }
    return false;
}

QString AppState::_messageFrom(std::exception_ptr failure) const
{
    // An ApiException's own message is shown; any other exception gives the generic text in the
    // current language.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &apiFailure) {
        return apiFailure.message();
    } catch (...) {
        return StateTexts::genericError(languageCode());
    }
}

ChatMessage AppState::_localMessage(const QString &prefix, const QString &role, QString content, bool streaming) const
{
    // The id is the prefix followed by the current millisecond count, so a user message and a
    // placeholder made in the same millisecond differ only by prefix.
    return ChatMessage {
        .id = prefix + QString::number(QDateTime::currentMSecsSinceEpoch()),
        .role = role,
        .content = std::move(content),
        .createdAt = QDateTime::currentDateTime().toString(Qt::ISODateWithMs),
        .isStreaming = streaming,
    };
}

} // namespace zelko
