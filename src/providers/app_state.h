#pragma once

#include "core/storage/locale_storage.h"
#include "core/storage/remote_config_storage.h"
#include "core/text/user_message_content.h"
#include "core/theme/zelko_theme.h"
#include "models/chat_message.h"
#include "models/conversation.h"
#include "models/remote_app_config.h"
#include "models/user_profile.h"
#include "models/user_settings.h"
#include "providers/app_state_timings.h"
#include "providers/draft_store.h"
#include "providers/shared_list.h"
#include "services/auth_service.h"
#include "services/chat_service.h"
#include "services/conversation_service.h"
#include "services/mobile_app_config_service.h"
#include "services/payment_service.h"
#include "services/settings_service.h"

#include <QElapsedTimer>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

namespace zelko {

struct AssistantReply;

using ConversationList = SharedList<Conversation>;
using FolderList = SharedList<ConversationFolder>;
using MessageList = SharedList<ChatMessage>;

// The one state of the application: session, account, language and theme, the conversations, the open
// conversation's messages and the remote configuration, with the operations the screens call. Screens
// read it and rebuild when it announces a change (the signal changed()); they keep no copy of it.
//
// Everything runs on the GUI thread's event loop; operations interleave where they wait. An operation
// that outlives the state (a warm-up, a background logout, a poll) ends quietly at its next step.
// Chat operations never fail to their caller: failures end in errorMessage() or as the assistant's
// answer.
class AppState : public QObject
{
    Q_OBJECT

public:
    explicit AppState(AppStateOptions options = {}, QObject *parent = nullptr);
    ~AppState() override;

    // Services and stores, made at construction and kept for the state's life.
    AuthService &authService() { return *_authService; }
    ConversationService &conversationService() { return *_conversationService; }
    ChatService &chatService() { return *_chatService; }
    SettingsService &settingsService() { return *_settingsService; }
    PaymentService &paymentService() { return *_paymentService; }
    MobileAppConfigService &appConfigService() { return *_appConfigService; }
    RemoteConfigStorage &remoteConfigStorage() { return *_remoteConfigStorage; }
    LocaleStorage &localeStorage() { return *_localeStorage; }
    // What the composer held per conversation; a deleted conversation's draft and, at logout, every
    // draft go with it.
    DraftStore &draftStore() { return *_draftStore; }

    // Fields. The lists are never changed once handed out; a change brings a new list.
    // The polling timer, absent until the first successful configuration fetch.
    const QTimer *remoteConfigTimer() const { return _remoteConfigTimer.get(); }
    bool isBootstrapping() const { return _isBootstrapping; }
    bool isAuthenticated() const { return _isAuthenticated; }
    const RemoteAppConfig &remoteConfig() const { return _remoteConfig; }
    const QString &appVersion() const { return _appVersion; }
    int appBuildNumber() const { return _appBuildNumber; }
    bool isRefreshingRemoteConfig() const { return _isRefreshingRemoteConfig; }
    const std::optional<QString> &dismissedAnnouncementRevision() const { return _dismissedAnnouncementRevision; }
    const std::optional<UserProfile> &profile() const { return _profile; }
    const std::optional<UserSettings> &settings() const { return _settings; }
    ThemeMode themeMode() const { return _themeMode; }
    // fa-IR or en-US.
    const QLocale &locale() const { return _locale; }
    // "en" or "fa": what every text choice of the interface goes by.
    QString languageCode() const;
    ConversationList conversations() const { return _conversations; }
    FolderList folders() const { return _folders; }
    const std::optional<QString> &activeConversationId() const { return _activeConversationId; }
    MessageList messages() const;
    // Without cleaning a streaming reply first, which the count does not need.
    qsizetype messageCount() const { return _messages->size(); }
    bool isLoadingConversation() const { return _isLoadingConversation; }
    bool isSending() const { return _isSending; }
    const std::optional<QString> &errorMessage() const { return _errorMessage; }
    bool webSearchEnabled() const { return _webSearchEnabled; }
    bool deepAnalysisEnabled() const { return _deepAnalysisEnabled; }
    bool programmingEnabled() const { return _programmingEnabled; }

    // Start-up, session and remote configuration.
    QCoro::Task<void> bootstrap();
    QCoro::Task<void> refreshAccount();
    QCoro::Task<void> refreshConversations();
    QCoro::Task<UserSettings> loadSettings();
    // Clears the session from the state at once; the service call and the local clearing finish in
    // the background.
    QCoro::Task<void> logout();
    QCoro::Task<void> refreshRemoteConfig(bool silent = false);
    QCoro::Task<void> dismissAnnouncement();
    bool showAnnouncementBanner() const;
    bool maintenanceActive() const;
    bool forceUpdateRequired() const;
    // Stops polling and lets go of every listener.
    void dispose();

    // Sign-in.
    QCoro::Task<void> sendLoginCode(QString mobile);
    // Fails with SessionCheckFailure when the code was accepted but no session came of it.
    QCoro::Task<void> verifyLoginCode(QString code);
    QCoro::Task<bool> hasPendingLoginCode();
    QCoro::Task<std::optional<QString>> pendingLoginMobile();

    // Prompts and replies.
    QCoro::Task<void> sendPrompt(QString text, QList<UserMessageAttachment> attachments = {});
    // Starts sending without waiting for the reply; false when the prompt was refused and nothing
    // went to the service.
    bool submitPrompt(QString text, QList<UserMessageAttachment> attachments = {});
    QCoro::Task<void> regenerateResponse();
    // Stops the reply being read for the open conversation: the text received so far stays as the
    // reply, marked as stopped. Nothing happens when no reply is being read.
    void stopReply();
    QCoro::Task<void> startNewChat();
    // "deep_analysis" or "programming" flips that mode; any other word only announces.
    void toggleMode(const QString &mode);
    // Dismisses the error line.
    void clearMessages();

    // Conversations and folders.
    QCoro::Task<void> openConversation(QString conversationId);
    QCoro::Task<void> deleteConversation(QString conversationId);
    QCoro::Task<void> renameConversation(QString conversationId, QString title);
    QCoro::Task<void> moveConversationToFolder(QString conversationId, std::optional<QString> folderId);
    QCoro::Task<void> createFolder(QString name);
    QCoro::Task<void> updateFolder(QString folderId, QString name, QString icon);
    QCoro::Task<void> deleteFolder(QString folderId);

    // Account.
    QCoro::Task<void> saveProfile(QString firstName, QString lastName, QString email, QString address,
        QString postalCode, QString nationalId, QString birthDate, QString theme);
    QCoro::Task<void> uploadAvatar(QString filePath, QString fileName);
    QCoro::Task<void> setLocale(QString languageCode);
    QCoro::Task<void> setTheme(QString theme);
    // The payment link of a package.
    QCoro::Task<QString> startPayment(QString planId);

Q_SIGNALS:
    void changed();

private:
    using ReplyPtr = std::shared_ptr<AssistantReply>;

    // Announcing.
    void _announce();
    // For streamed text: at most one announcement per frame; the text itself is cleaned when read.
    void _announceStreamedText();

    // Start-up and session.
    QCoro::Task<void> _runBootstrap();
    QCoro::Task<void> _bootstrapFallback();
    QCoro::Task<void> _readInstalledVersion();
    QCoro::Task<void> _warmUpSession();
    void _applySettingsTheme(const UserSettings &settings);
    QCoro::Task<void> _writeLocale(QString languageCode);
    QCoro::Task<void> _finalizeLogout(QLocale localeBeforeLogout);
    void _scheduleRemoteConfigPolling();
    void _scheduleRemoteConfigRetry();
    void _startRemoteConfigTimer(std::chrono::milliseconds interval, bool singleShot);

    // Prompts and replies.
    // The reply the prompt was sent for, or nothing when the prompt was refused.
    ReplyPtr _beginPrompt(QString text, QList<UserMessageAttachment> attachments);
    QCoro::Task<void> _readReply(ReplyPtr reply);
    QCoro::Task<void> _streamAssistantResponse(ReplyPtr reply);
    void _applyConversationEvent(AssistantReply &reply, const Json &data);
    // False when the event ends the reading with an answer of its own; throws for a failing one.
    bool _applyReplyEvent(const ReplyPtr &reply, const SseEvent &event);
    void _applyErrorEvent(AssistantReply &reply, const Json &data);
    void _finishReplyAtEnd(AssistantReply &reply, ReplyEnd end = ReplyEnd::finished);
    // A reply whose stream failed keeps what had come, marked as cut; one that received nothing goes.
    void _keepCutReply(AssistantReply &reply);
    // A reply past its cap stops being read; what came is kept and said to be cut short.
    bool _replyOverCap(const AssistantReply &reply) const;
    void _cutReply(AssistantReply &reply);
    // The placeholder as last written, its streamed text aside: its id, role and time never change.
    const ChatMessage &_placeholderOf(const AssistantReply &reply) const;
    QCoro::Task<void> _syncAssistantMessageFromServer(ReplyPtr reply);
    void _removeAssistantMessageAt(qsizetype index);
    static QString _finalizeAssistantText(const QString &text, const std::optional<QString> &finalText);
    bool _conversationHasImageContext() const;
    QString _messageFrom(std::exception_ptr failure) const;
    ChatMessage _localMessage(const QString &prefix, const QString &role, QString content, bool streaming) const;
    void _appendMessages(const QList<ChatMessage> &added);
    void _replaceMessageAt(qsizetype index, ChatMessage message);
    void _setMessages(MessageList messages);
    void _materializeStreamedText() const;
    // The reply in progress, if any, must not write again: its conversation is being replaced.
    void _abandonReply();
    // Every reply still read, shown or not, stops: the session ends.
    void _abandonAllReplies();
    // The open conversation is left while its reply streams: the reply is read on in the background.
    void _detachReply();
    // The reply still streaming for `conversationId` in the background, taken back to be shown.
    ReplyPtr _takeBackgroundReply(const QString &conversationId);
    // Shows `reply`, taken back from the background, with its conversation as it has come so far.
    void _showLiveReply(ReplyPtr reply);
    // The reply's placeholder takes `message`, in the open list or in the reply's own copy.
    void _writeReplyMessage(AssistantReply &reply, ChatMessage message);
    // The open conversation is being replaced: no reply and no earlier load may write into it.
    void _replaceOpenConversation();

    AppStateTimings _timings;
    InstalledVersionReader _installedVersionReader;
    qsizetype _replyTextCap;

    // Fields, in the order the application defines them.
    std::unique_ptr<AuthService> _authService;
    std::unique_ptr<ConversationService> _conversationService;
    std::unique_ptr<ChatService> _chatService;
    std::unique_ptr<SettingsService> _settingsService;
    std::unique_ptr<PaymentService> _paymentService;
    std::unique_ptr<MobileAppConfigService> _appConfigService;
    std::unique_ptr<RemoteConfigStorage> _remoteConfigStorage;
    // Polls the configuration once one was fetched; until then, retries it after a growing pause.
    std::unique_ptr<QTimer> _remoteConfigTimer;
    bool _remoteConfigFetched = false;
    int _remoteConfigFailures = 0;
    bool _isBootstrapping = false;
    bool _isAuthenticated = false;
    RemoteAppConfig _remoteConfig = RemoteAppConfig::defaults();
    QString _appVersion = QStringLiteral("1.0.1");
    int _appBuildNumber = 2;
    bool _isRefreshingRemoteConfig = false;
    std::optional<QString> _dismissedAnnouncementRevision;
    std::optional<UserProfile> _profile;
    std::optional<UserSettings> _settings;
    ThemeMode _themeMode = ThemeMode::light;
    QLocale _locale;
    ConversationList _conversations = makeSharedList<Conversation>();
    FolderList _folders = makeSharedList<ConversationFolder>();
    std::optional<QString> _activeConversationId;
    // Cleaned lazily: see _materializeStreamedText.
    mutable MessageList _messages = makeSharedList<ChatMessage>();
    bool _isLoadingConversation = false;
    bool _isSending = false;
    std::optional<QString> _errorMessage;
    bool _webSearchEnabled = false;
    bool _deepAnalysisEnabled = false;
    bool _programmingEnabled = false;
    std::unique_ptr<LocaleStorage> _localeStorage;
    std::unique_ptr<DraftStore> _draftStore;

    // The reply of the open conversation being read, while isSending.
    ReplyPtr _reply;
    // Replies read on to their end after their conversation was left.
    QList<ReplyPtr> _backgroundReplies;
    // A reply whose placeholder in _messages does not show its latest streamed text yet.
    mutable ReplyPtr _uncleanedReply;
    QTimer _streamAnnounceTimer;
    QElapsedTimer _sinceAnnounce;

    // Raised by logout: account and list loads begun before it must not write their results.
    quint64 _sessionGeneration = 0;
    // Raised whenever the open conversation is replaced; a message load writes only when it is unchanged.
    quint64 _openConversationGeneration = 0;
    // Raised by each openConversation; a load clears the loading flag only when no later one began.
    quint64 _conversationLoadGeneration = 0;
    bool _disposed = false;
};

} // namespace zelko
