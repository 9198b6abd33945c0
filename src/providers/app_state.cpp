#include "providers/app_state.h"

#include "providers/app_locales.h"
#include "providers/assistant_reply.h"

namespace zelko {

AppState::AppState(AppStateOptions options, QObject *parent)
    : QObject(parent)
    , _timings(options.timings)
    , _installedVersionReader(options.installedVersion)
    , _replyTextCap(options.replyTextCap)
    , _locale(persianLocale())
{
    _localeStorage = std::make_unique<LocaleStorage>();
    _authService = std::make_unique<AuthService>(_timings.auth);
    _conversationService = std::make_unique<ConversationService>();
    _chatService = std::make_unique<ChatService>();
    _settingsService = std::make_unique<SettingsService>();
    _paymentService = std::make_unique<PaymentService>();
    _appConfigService = std::make_unique<MobileAppConfigService>();
    _remoteConfigStorage = std::make_unique<RemoteConfigStorage>();
    _draftStore = options.draftsPath.isEmpty() ? std::make_unique<DraftStore>()
                                               : std::make_unique<DraftStore>(options.draftsPath);

    _streamAnnounceTimer.setSingleShot(true);
    connect(&_streamAnnounceTimer, &QTimer::timeout, this, &AppState::_announce);
}

AppState::~AppState()
{
    // The reader of a reply in progress wakes later from the event loop and finds the state gone.
    _abandonAllReplies();
}

QString AppState::languageCode() const
{
    return _locale.language() == QLocale::English ? QStringLiteral("en") : QStringLiteral("fa");
}

MessageList AppState::messages() const
{
    _materializeStreamedText();
    return _messages;
}

void AppState::dispose()
{
    _disposed = true;
    _remoteConfigTimer.reset();
    _streamAnnounceTimer.stop();
    disconnect(this, &AppState::changed, nullptr, nullptr);
}

void AppState::_announce()
{
    _streamAnnounceTimer.stop();
    _sinceAnnounce.start();
    Q_EMIT changed();
}

void AppState::_announceStreamedText()
{
    if (_streamAnnounceTimer.isActive())
        return;
    const auto interval = _timings.streamAnnounceInterval;
    const auto elapsed = std::chrono::milliseconds(_sinceAnnounce.isValid() ? _sinceAnnounce.elapsed() : 0);
    if (!_sinceAnnounce.isValid() || elapsed >= interval) {
        _announce();
        return;
    }
    _streamAnnounceTimer.start(interval - elapsed);
}

// A streamed piece only grows the reply's raw text; cleaning the whole text on every piece would cost
// time in the square of the reply's length. The placeholder is brought up to date here, whenever
// anything reads the messages, so every reader sees exactly the cleaned text received so far; the
// reply's cleaner goes over only what came since its last complete paragraph.
void AppState::_materializeStreamedText() const
{
    const ReplyPtr reply = std::exchange(_uncleanedReply, nullptr);
    if (!reply || reply->index < 0 || reply->index >= _messages->size())
        return;
    QList<ChatMessage> list = *_messages;
    ChatMessage &placeholder = list[reply->index];
    placeholder = placeholder.copyWith(reply->cleaner.clean(reply->rawText), true);
    _messages = makeSharedList(std::move(list));
}

void AppState::_setMessages(MessageList messages)
{
    _uncleanedReply.reset();
    _messages = std::move(messages);
}

void AppState::_appendMessages(const QList<ChatMessage> &added)
{
    _materializeStreamedText();
    QList<ChatMessage> list = *_messages;
    list += added;
    _setMessages(makeSharedList(std::move(list)));
}

void AppState::_replaceMessageAt(qsizetype index, ChatMessage message)
{
    // The streamed text of this very message is overwritten, so it need not be cleaned first.
    if (_uncleanedReply && _uncleanedReply->index == index)
        _uncleanedReply.reset();
    _materializeStreamedText();
    if (index < 0 || index >= _messages->size())
        return;
    QList<ChatMessage> list = *_messages;
    list[index] = std::move(message);
    _setMessages(makeSharedList(std::move(list)));
}

void AppState::_abandonReply()
{
    const ReplyPtr reply = std::exchange(_reply, nullptr);
    if (!reply)
        return;
    // Readers of the list keep seeing what had arrived until the list itself is replaced.
    _materializeStreamedText();
    reply->abandoned = true;
    reply->stream.stop();
    _isSending = false;
}

void AppState::_abandonAllReplies()
{
    _abandonReply();
    for (const ReplyPtr &reply : std::exchange(_backgroundReplies, {})) {
        reply->abandoned = true;
        reply->stream.stop();
    }
}

void AppState::_detachReply()
{
    const ReplyPtr reply = std::exchange(_reply, nullptr);
    if (!reply)
        return;
    _materializeStreamedText();
    reply->detachedMessages = *_messages;
    reply->detached = true;
    _backgroundReplies.append(reply);
    _isSending = false;
}

AppState::ReplyPtr AppState::_takeBackgroundReply(const QString &conversationId)
{
    for (qsizetype at = 0; at < _backgroundReplies.size(); ++at) {
        const ReplyPtr reply = _backgroundReplies.at(at);
        if (!reply->conversationId.isEmpty() && reply->conversationId == conversationId) {
            _backgroundReplies.removeAt(at);
            return reply;
        }
    }
    return {};
}

void AppState::_replaceOpenConversation()
{
    _abandonReply();
    ++_openConversationGeneration;
}

} // namespace zelko
