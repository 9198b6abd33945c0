/*
 * Brings the app state up at start and tears it down at logout. bootstrap runs _runBootstrap,
 * which does these steps in turn: installed version, dismissed announcement, remote config, stored
 * language, cleanup of an unfinished sign-in, then the session check. If any step throws,
 * _bootstrapFallback decides sign-in from the local token store alone. refreshAccount,
 * refreshConversations and loadSettings capture _sessionGeneration before awaiting and drop their
 * results if logout raised it meanwhile. logout resets state at once and leaves the service call,
 * session clearing and language restore to _finalizeLogout, which runs in the background.
 */
#include "core/async/with_timeout.h"
#include "core/utils/decimal_integer.h"
#include "providers/app_locales.h"
#include "providers/app_state.h"
#include "services/push_notification_service.h"

#include <QPointer>

#include <limits>

namespace zelko {

namespace {

// The build number as an integer; 1 when the package's text is not one.
int parseBuildNumber(const QString &text)
{
    // For example " 42 " gives 42, while "abc" or "3000000000", which is above the int range,
    // gives 1.
    const std::optional<qint64> number = readDecimalInteger(QStringView(text).trimmed());
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return 1;
    return static_cast<int>(*number);
}

} // namespace

// _isBootstrapping stays true across both the main sequence and the fallback. If the fallback also
// fails, the flag is reset and the failure is rethrown, and the push registration is not synced.
QCoro::Task<void> AppState::bootstrap()
{
    const QPointer<AppState> self(this);
    _isBootstrapping = true;
    _announce();

    std::exception_ptr failure;
    try {
        co_await _runBootstrap();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        std::exception_ptr fallbackFailure;
        try {
            co_await _bootstrapFallback();
        } catch (...) {
            fallbackFailure = std::current_exception();
        }
        if (!self)
            co_return;
        if (fallbackFailure) {
            _isBootstrapping = false;
            _announce();
            std::rethrow_exception(fallbackFailure);
        }
    }
    _isBootstrapping = false;
    _announce();
    co_await PushNotificationService::instance().syncRegistration();
}

QCoro::Task<void> AppState::_runBootstrap()
{
    const QPointer<AppState> self(this);

    // Read first, so a forced-update check made once the remote config arrives compares against
    // the installed version.
    co_await _readInstalledVersion();
    if (!self)
        co_return;

    // A store that fails ends the sequence; one that does not answer in time counts as empty.
    const std::optional<std::optional<QString>> dismissed
        = co_await withTimeout(_remoteConfigStorage->readDismissedRevision(), _timings.dismissedRevision);
    if (!self)
        co_return;
    // A timeout leaves no revision dismissed, so a dismissible announcement shows again.
    _dismissedAnnouncementRevision = dismissed ? *dismissed : std::nullopt;

    // The fetch goes on past the bound and applies its result whenever it arrives.
    co_await withTimeout(refreshRemoteConfig(true), _timings.remoteConfig);
    if (!self)
        co_return;

    const std::optional<std::optional<QString>> stored
        = co_await withTimeout(_localeStorage->read(), _timings.storedLocale);
    if (!self)
        co_return;
    // Only "en" and "fa" are recognised here; any other stored code, a missing value or a timeout
    // keeps the current locale.
    if (stored && *stored) {
        if (**stored == u"en")
            _locale = englishLocale();
        else if (**stored == u"fa")
            _locale = persianLocale();
    }
    // The language is announced before the slower sign-in checks.
    _announce();

    // A sign-in that was begun and not finished leaves no session behind.
    const bool pendingChallenge = co_await _authService->hasPendingChallenge();
    if (!self)
        co_return;
    // The token is cleared before the session check, so that check finds no token.
    if (pendingChallenge) {
        co_await _authService->clearSessionToken();
        if (!self)
            co_return;
    }

    const SessionCheckResult session = co_await _authService->checkSession();
    if (!self)
        co_return;
    // The profile and sign-in flag are set before any account or conversation work starts.
    switch (session.status) {
    case SessionStatus::active:
        _profile = session.profile;
        _isAuthenticated = true;
        _warmUpSession(); // runs on by itself
        co_await PushNotificationService::instance().syncRegistration();
        break;
    case SessionStatus::missingToken:
    case SessionStatus::unauthorized:
        _profile.reset();
        _isAuthenticated = false;
        break;
    // The pending check is repeated because the service could not confirm the session.
    case SessionStatus::unavailable: {
        // A stored token is honoured while the service cannot be reached.
        const bool stillPending = co_await _authService->hasPendingChallenge();
        if (!self)
            co_return;
        if (stillPending) {
            _profile.reset();
            _isAuthenticated = false;
            break;
        }
        // The profile from an unavailable check is kept as given; sign-in then rests only on
        // whether a token is stored.
        _profile = session.profile;
        const bool hasToken = co_await _authService->hasToken();
        if (!self)
            co_return;
        _isAuthenticated = hasToken;
        if (hasToken)
            _warmUpSession(); // runs on by itself
        break;
    }
    }
}

// Uses only the local auth store: an unfinished sign-in clears the token and signs out, and
// otherwise a stored token means signed in.
QCoro::Task<void> AppState::_bootstrapFallback()
{
    const QPointer<AppState> self(this);
    const bool pendingChallenge = co_await _authService->hasPendingChallenge();
    if (!self)
        co_return;
    if (pendingChallenge) {
        co_await _authService->clearSessionToken();
        if (!self)
            co_return;
        _isAuthenticated = false;
        _profile.reset();
        co_return;
    }
    const bool hasToken = co_await _authService->hasToken();
    if (!self)
        co_return;
    _isAuthenticated = hasToken;
    // A stored token keeps whatever profile is already held.
    if (!hasToken)
        _profile.reset();
}

QCoro::Task<void> AppState::_readInstalledVersion()
{
    const QPointer<AppState> self(this);
    std::optional<InstalledVersion> installed;
    try {
        // A failure or timeout keeps the version and build number the state began with.
        installed = co_await withTimeout(_installedVersionReader(), _timings.installedVersion);
    } catch (...) {
        // The initial version stands.
    }
    if (!self)
        co_return;
    if (installed) {
        _appVersion = installed->version;
        _appBuildNumber = parseBuildNumber(installed->buildNumber);
    }
    _announce();
}

// Conversations are fetched only after the account refresh succeeds; a failure in either ends the
// warm-up quietly.
QCoro::Task<void> AppState::_warmUpSession()
{
    const QPointer<AppState> self(this);
    try {
        co_await refreshAccount();
        if (!self)
            co_return;
        co_await refreshConversations();
    } catch (...) {
        // Offline or refused: the screens show what is there and the user can retry.
    }
}

QCoro::Task<void> AppState::refreshAccount()
{
    const QPointer<AppState> self(this);
    const quint64 session = _sessionGeneration;
    const SessionCheckResult result = co_await _authService->checkSession();
    // A logout during the check raises the generation, so its result is dropped.
    if (!self || session != _sessionGeneration)
        co_return;
    // A refused session signs the user out, which also raises the generation.
    if (result.status == SessionStatus::unauthorized) {
        co_await logout();
        co_return;
    }
    // A result without a profile leaves the profile and sign-in flag as they were.
    if (result.profile) {
        _profile = result.profile;
        _isAuthenticated = true;
    }

    std::optional<UserSettings> settings;
    try {
        settings = co_await _settingsService->fetch();
    } catch (...) {
        // The settings stay as they were.
    }
    if (!self || session != _sessionGeneration)
        co_return;
    if (settings) {
        _settings = settings;
        _applySettingsTheme(*settings);
    }
    _announce();
}

// Fetch failures are not caught here and reach the caller; _readReply and _warmUpSession catch
// them.
QCoro::Task<void> AppState::refreshConversations()
{
    const QPointer<AppState> self(this);
    const quint64 session = _sessionGeneration;
    ConversationsData data = co_await _conversationService->fetch();
    if (!self || session != _sessionGeneration)
        co_return;
    _conversations = makeSharedList(std::move(data.conversations));
    _folders = makeSharedList(std::move(data.folders));
    _announce();
}

QCoro::Task<UserSettings> AppState::loadSettings()
{
    const QPointer<AppState> self(this);
    const quint64 session = _sessionGeneration;
    UserSettings settings = co_await _settingsService->fetch();
    // A stale result is still returned to the caller, but it is not applied.
    if (!self || session != _sessionGeneration)
        co_return settings;
    _settings = settings;
    _applySettingsTheme(settings);
    _announce();
    co_return settings;
}

void AppState::_applySettingsTheme(const UserSettings &settings)
{
    // Any theme other than "dark" gives the light theme.
    _themeMode = settings.theme == u"dark" ? ThemeMode::dark : ThemeMode::light;
    _locale = localeForCode(settings.locale);
    // Stored so that the next start, which reads the stored language before the account, opens in
    // it.
    _writeLocale(settings.locale); // runs on by itself
}

QCoro::Task<void> AppState::_writeLocale(QString languageCode)
{
    try {
        co_await _localeStorage->write(languageCode);
    } catch (...) {
        // The next start reads the language from the account again.
    }
}

QCoro::Task<void> AppState::logout()
{
    const QLocale localeBeforeLogout = _locale;
    // Replies are abandoned first, so their streams stop writing into the state reset below.
    _abandonAllReplies();
    _replaceOpenConversation();
    // Pending account, settings and conversation refreshes compare against this and drop their
    // results.
    ++_sessionGeneration;
    _isAuthenticated = false;
    _profile.reset();
    _settings.reset();
    _themeMode = ThemeMode::light;
    _conversations = makeSharedList<Conversation>();
    _folders = makeSharedList<ConversationFolder>();
    _setMessages(makeSharedList<ChatMessage>());
    _draftStore->clear();
    _activeConversationId.reset();
    _errorMessage.reset();
    _isSending = false;
    // The screens are reset before any network or store work, which _finalizeLogout does
    // afterwards.
    _announce();
    _finalizeLogout(localeBeforeLogout); // runs on by itself
    co_return;
}

QCoro::Task<void> AppState::_finalizeLogout(QLocale localeBeforeLogout)
{
    const QPointer<AppState> self(this);
    try {
        co_await PushNotificationService::instance().syncRegistration();
    } catch (...) {
        // The registration follows at the next session change.
    }

    bool loggedOut = false;
    try {
        // A throw or timeout counts as not logged out.
        loggedOut = co_await withTimeout(_authService->logout(), _timings.logoutCall);
    } catch (...) {
        loggedOut = false;
    }
    if (!self)
        co_return;
    // If the service did not confirm the logout, the local session is cleared instead, within its
    // own time bound.
    if (!loggedOut) {
        try {
            co_await withTimeout(_authService->clearLocalSession(), _timings.localSessionClear);
        } catch (...) {
            // Nothing more can be done about a store that refuses.
        }
        if (!self)
            co_return;
    }

    QLocale next = localeBeforeLogout;
    try {
        const std::optional<std::optional<QString>> stored
            = co_await withTimeout(_localeStorage->read(), _timings.localeAfterLogout);
        // A store that answers with no value passes an empty code to localeForCode; a timeout or
        // failure keeps the locale from before logout.
        if (stored)
            next = localeForCode(stored->value_or(QString()));
    } catch (...) {
        next = localeBeforeLogout;
    }
    if (!self)
        co_return;
    _locale = next;
    _announce();
}

} // namespace zelko
