/*
 * Turns the server-sent events of a reply into the assistant message. A conversation event names
 * the reply's conversation and puts it first in the list. Delta events grow the raw text, and
 * image and done events write the placeholder. An error event either writes a final answer or
 * throws an ApiException to _readReply. _placeholderOf and _writeReplyMessage target the shown
 * list or the reply's own detachedMessages, depending on whether the reply is detached. After a
 * normal end the placeholder is finished and compared with the last assistant message the service
 * stored; text beyond _replyTextCap ends the reply as cut.
 */
#include "core/api/api_exception.h"
#include "core/content/plan_quota_helper.h"
#include "core/text/assistant_content_sanitizer.h"
#include "core/text/generated_image_content.h"
#include "providers/app_state.h"
#include "providers/assistant_reply.h"
#include "providers/state_texts.h"

#include <QDateTime>
#include <QPointer>

namespace zelko {

namespace {

// The service's image object as the stored payload of a generated image.
QString imagePayloadOf(Json image)
{
    // The type marker lets GeneratedImageContent recognise the payload. The object is taken by
    // value, so the caller's Json is unchanged.
    image[GeneratedImageContent::typeKey] = GeneratedImageContent::typeValue;
    return QString::fromUtf8(toJsonBytes(image));
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

QCoro::Task<void> AppState::_streamAssistantResponse(ReplyPtr reply)
{
    const QPointer<AppState> self(this);
    for (;;) {
        // An empty event means the stream ended, either normally or after stopReply or a cut.
        std::optional<SseEvent> event = co_await reply->stream.next();
        // Checked after every await: an abandoned reply must not touch messages that logout has
        // reset.
        if (!self || reply->abandoned)
            co_return;
        if (!event)
            break;
        if (event->event == u"conversation") {
            _applyConversationEvent(*reply, event->data);
            // The next event waits for the list, which also holds back reading the stream.
            co_await refreshConversations();
            if (!self || reply->abandoned)
                co_return;
            continue;
        }
        // False only for an error event that was answered with text; the stream is stopped and no
        // service copy is compared.
        if (!_applyReplyEvent(reply, *event)) {
            reply->stream.stop();
            co_return;
        }
        // Checked after each event; for example, with a cap of 100 and 120 characters of raw text
        // the reply is cut to 100.
        if (_replyOverCap(*reply)) {
            _cutReply(*reply);
            co_return;
        }
    }
    if (reply->stopped) {
        // The user chose this text: a copy the service stored meanwhile must not take its place.
        _finishReplyAtEnd(*reply, ReplyEnd::stopped);
        _announce();
        co_return;
    }
    // The text is finished before the comparison, so the comparison sees the cleaned text in the
    // list.
    _finishReplyAtEnd(*reply);
    co_await _syncAssistantMessageFromServer(reply);
}

void AppState::_applyConversationEvent(AssistantReply &reply, const Json &data)
{
    const QString id = jsonTextOr(data, "id");
    const QString title = jsonTextOr(data, "title").trimmed();
    // An event without an id changes nothing, not even the announcement.
    if (id.isEmpty())
        return;
    reply.conversationId = id;
    // A reply read in the background names its own conversation, not the one open now.
    if (!reply.detached)
        _activeConversationId = id;
    // With a title, the conversation moves to the front with the new title and time and keeps its
    // folder; the others keep their order. Without a title, the list is not touched.
    if (!title.isEmpty()) {
        std::optional<QString> folderId;
        for (const Conversation &conversation : *_conversations) {
            if (conversation.id == id) {
                folderId = conversation.folderId;
                break;
            }
        }
        QList<Conversation> list { Conversation {
            .id = id,
            .title = title,
            .folderId = folderId,
            .updatedAt = QDateTime::currentDateTime().toString(Qt::ISODateWithMs),
        } };
        for (const Conversation &conversation : *_conversations) {
            if (conversation.id != id)
                list.append(conversation);
        }
        _conversations = makeSharedList(std::move(list));
    }
    _announce();
}

bool AppState::_applyReplyEvent(const ReplyPtr &reply, const SseEvent &event)
{
    const Json &data = event.data;
    if (event.event == u"delta") {
        const QString content = jsonTextOr(data, "content");
        // For example, "Hel" followed by "lo" gives "Hello", while a delta with replace set and
        // the content "Hi" gives "Hi".
        if (jsonIsTrue(data, "replace"))
            reply->rawText = content;
        else
            reply->rawText += content;
        // A text delta after an image event makes the reply text again.
        reply->showsImage = false;
        // Cleaned when the messages are next read (see _materializeStreamedText); a reply read in
        // the background is cleaned when its conversation is shown again.
        if (!reply->detached) {
            _uncleanedReply = reply;
            // Only the raw text is stored here; the placeholder is rewritten when the list is next
            // read.
            _announceStreamedText();
        }
        return true;
    }
    if (event.event == u"image") {
        reply->imagePayload = imagePayloadOf(data);
        const bool hasImages = !GeneratedImageContent::parse(reply->imagePayload).images.isEmpty();
        // The placeholder keeps streaming while the payload holds no images yet.
        _writeReplyMessage(*reply, _placeholderOf(*reply).copyWith(reply->imagePayload, !hasImages));
        _announce();
        reply->showsImage = true;
        return true;
    }
    if (event.event == u"done") {
        // Once done is set, stopReply no longer cuts the reply short.
        reply->done = true;
        if (const Json *image = jsonObject(data, "assistant_image")) {
            reply->imagePayload = imagePayloadOf(*image);
            reply->showsImage = true;
        }
        // A blank final content is ignored, so the streamed text stays.
        if (const std::optional<QString> content = jsonText(data, "assistant_content"); content && !isBlank(*content))
            reply->finalText = *content;
        if (reply->showsImage) {
            _writeReplyMessage(*reply, _placeholderOf(*reply).copyWith(reply->imagePayload, false));
        } else {
            const QString finalText = reply->finalText.value_or(QString()).trimmed();
            // The final text from the service wins over the streamed text when it is not blank.
            reply->rawText = AssistantContentSanitizer::sanitize(finalText.isEmpty() ? reply->rawText : finalText);
            _writeReplyMessage(*reply, _placeholderOf(*reply).copyWith(reply->rawText, false));
        }
        _announce();
        return true;
    }
    if (event.event == u"error") {
        _applyErrorEvent(*reply, data);
        return false;
    }
    return true;
}

void AppState::_applyErrorEvent(AssistantReply &reply, const Json &data)
{
    std::optional<QString> serviceMessage = jsonText(data, "message");
    if (!serviceMessage)
        serviceMessage = jsonText(data, "error");
    // Image limit wins over plan quota when both are set; either way the answer replaces the
    // placeholder and no error is shown.
    if (jsonIsTrue(data, "image_limit_reached")) {
        _writeReplyMessage(reply, _placeholderOf(reply).copyWith(StateTexts::walletTooLowForImages(), false));
        _announce();
        return;
    }
    if (jsonIsTrue(data, "plan_quota_reached")) {
        // Without a message of the service's own the quota text explains the limit; the stream
        // error would misreport a reply the service refused on purpose.
        const QString answer = PlanQuotaHelper::resolveLimitMessage(serviceMessage.value_or(QString()));
        _writeReplyMessage(reply, _placeholderOf(reply).copyWith(answer, false));
        _announce();
        return;
    }
    // The service's message or error field is shown; without either, the localised stream error
    // is.
    throw ApiException(serviceMessage.value_or(StateTexts::streamError(languageCode())));
}

void AppState::_finishReplyAtEnd(AssistantReply &reply, ReplyEnd end)
{
    // Image replies keep their payload as the content; text replies are cleaned.
    const QString content
        = reply.showsImage ? reply.imagePayload : _finalizeAssistantText(reply.rawText, reply.finalText);
    _writeReplyMessage(reply, _placeholderOf(reply).copyWith(content, false).endedAs(end));
}

void AppState::_keepCutReply(AssistantReply &reply)
{
    // Only a placeholder still streaming at a valid index is finished, so one already finished is
    // left alone.
    if (reply.index < 0 || reply.index >= _messages->size() || !_placeholderOf(reply).isStreaming)
        return;
    const bool hasImage = reply.showsImage && !GeneratedImageContent::parse(reply.imagePayload).images.isEmpty();
    // A cut reply with neither images nor any visible text is removed instead of kept empty.
    if (!hasImage && isBlank(AssistantContentSanitizer::sanitize(reply.rawText))) {
        _removeAssistantMessageAt(reply.index);
        return;
    }
    _finishReplyAtEnd(reply, ReplyEnd::cut);
}

bool AppState::_replyOverCap(const AssistantReply &reply) const
{
    // QString::size counts UTF-16 units, so the cap is in those units and not in characters.
    return reply.rawText.size() > _replyTextCap;
}

void AppState::_cutReply(AssistantReply &reply)
{
    // The stream is stopped first, so no event arrives after the cut. The text is kept and the
    // error is shown beside it.
    reply.stream.stop();
    reply.rawText.truncate(_replyTextCap);
    _finishReplyAtEnd(reply, ReplyEnd::cut);
    _errorMessage = StateTexts::streamError(languageCode());
    _announce();
}

const ChatMessage &AppState::_placeholderOf(const AssistantReply &reply) const
{
    // The index must lie within the chosen list; nothing here checks it.
    return reply.detached ? reply.detachedMessages.at(reply.index) : _messages->at(reply.index);
}

void AppState::_writeReplyMessage(AssistantReply &reply, ChatMessage message)
{
    if (!reply.detached) {
        _replaceMessageAt(reply.index, std::move(message));
        return;
    }
    // A detached write outside the list's range is dropped.
    if (reply.index >= 0 && reply.index < reply.detachedMessages.size())
        reply.detachedMessages[reply.index] = std::move(message);
}

QString AppState::_finalizeAssistantText(const QString &text, const std::optional<QString> &finalText)
{
    const QString trimmedFinal = finalText.value_or(QString()).trimmed();
    // For example, a final text of "  " is blank after trimming, so the streamed text is cleaned
    // and used.
    return AssistantContentSanitizer::sanitize(trimmedFinal.isEmpty() ? text : trimmedFinal);
}

// The reply is matched with the stored conversation by position only: the last stored assistant
// message is taken as its copy. A reply that ended in the background is left as it is: its
// conversation is loaded from the service when it is opened again.
QCoro::Task<void> AppState::_syncAssistantMessageFromServer(ReplyPtr reply)
{
    const QPointer<AppState> self(this);
    if (reply->detached)
        co_return;
    const qsizetype index = reply->index;
    const MessageList list = messages();
    // Nothing is compared unless the placeholder position still holds an assistant message.
    if (index < 0 || index >= list->size() || list->at(index).role != u"assistant")
        co_return;
    const ChatMessage local = list->at(index);
    const QString localText = AssistantContentSanitizer::sanitize(local.content);
    const bool localImage = GeneratedImageContent::isGeneratedImage(local.content);

    const QString conversationId = reply->conversationId;
    // Without a conversation id there is no stored copy to load; an empty local reply is removed
    // without an error.
    if (conversationId.isEmpty()) {
        if (isBlank(localText) && !localImage)
            _removeAssistantMessageAt(index);
        co_return;
    }

    std::optional<ChatMessage> stored;
    try {
        const QList<ChatMessage> loaded = co_await _chatService->loadMessages(conversationId);
        // Searched from the end, so the last assistant message counts as the stored copy.
        for (auto it = loaded.crbegin(); it != loaded.crend(); ++it) {
            if (it->role == u"assistant") {
                stored = *it;
                break;
            }
        }
    } catch (...) {
        // Treated as if the service had no copy.
    }
    // The state may have changed during the load: a reply that was abandoned or moved to the
    // background is left alone.
    if (!self || reply->abandoned || reply->detached)
        co_return;

    if (stored) {
        const bool storedImage = GeneratedImageContent::isGeneratedImage(stored->content);
        const QString storedText = AssistantContentSanitizer::sanitize(stored->content);
        if (!isBlank(storedText) || storedImage) {
            // A stored image always wins, and a local image is never replaced by stored text.
            // Otherwise the stored copy wins when its trimmed text is longer or the local text is
            // blank: "Hello" against "Hello world" takes the stored one.
            const bool takeStored = storedImage
                || (!localImage && (storedText.trimmed().size() > localText.trimmed().size() || isBlank(localText)));
            if (takeStored) {
                // The stored content is kept and the streaming flag is cleared.
                _replaceMessageAt(index, stored->copyWith(std::nullopt, false));
                _announce();
            }
            co_return;
        }
        // The stored copy is blank and holds no image, so the reply is removed and the stream
        // error is shown, unless an error is already set.
        _removeAssistantMessageAt(index);
        if (!_errorMessage || _errorMessage->isEmpty())
            _errorMessage = StateTexts::streamError(languageCode());
        _announce();
        co_return;
    }

    // Nothing stored to compare with: only an empty reply is a failure.
    if (isBlank(localText) && !localImage) {
        _removeAssistantMessageAt(index);
        if (!_errorMessage || _errorMessage->isEmpty())
            _errorMessage = StateTexts::streamError(languageCode());
        _announce();
    }
}

void AppState::_removeAssistantMessageAt(qsizetype index)
{
    // Text from delta events still waiting to be cleaned is brought into the list before the list
    // is copied and shortened.
    _materializeStreamedText();
    // An index outside the list removes nothing.
    if (index < 0 || index >= _messages->size())
        return;
    QList<ChatMessage> list = *_messages;
    list.removeAt(index);
    _setMessages(makeSharedList(std::move(list)));
}

} // namespace zelko
