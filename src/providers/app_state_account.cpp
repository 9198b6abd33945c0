/*
 * Sign-in, profile, avatar, locale, theme and payment operations of AppState. Each coroutine holds
 * a QPointer to the state and checks it after every wait, ending quietly when the state was
 * destroyed in between. A change made in place ends with _announce so screens rebuild. Service
 * failures reach the caller as exceptions. verifyLoginCode alone combines the session check with a
 * token and challenge fallback and then loads the account, conversations and push registration.
 */
#include "core/api/api_exception.h"
#include "core/api/unreadable_file_error.h"
#include "core/content/app_strings.h"
#include "providers/app_locales.h"
#include "providers/app_state.h"
#include "providers/session_check_failure.h"
#include "providers/state_texts.h"
#include "services/push_notification_service.h"

#include <QPointer>

namespace zelko {

QCoro::Task<void> AppState::sendLoginCode(QString mobile)
{
    // The pointer turns null when the state is destroyed during a co_await, so it is checked
    // before any member is touched again.
    const QPointer<AppState> self(this);
    _errorMessage.reset();
    // Cleared before the call, so the state stays signed out even when sendCode throws, though
    // nothing is announced then.
    _isAuthenticated = false;
    _profile.reset();
    co_await _authService->sendCode(mobile);
    if (!self)
        co_return;
    _announce();
}

QCoro::Task<void> AppState::verifyLoginCode(QString code)
{
    const QPointer<AppState> self(this);
    _errorMessage.reset();
    co_await _authService->verifyCode(code);
    if (!self)
        co_return;

    const SessionCheckResult session = co_await _authService->checkSession();
    if (!self)
        co_return;
    _profile = session.profile;
    // An active status without a profile does not count as signed in here.
    _isAuthenticated = session.status == SessionStatus::active && session.profile.has_value();
    if (!_isAuthenticated) {
        // A verified code whose check could not reach the service still signs in, without a profile.
        const bool hasToken = co_await _authService->hasToken();
        if (!self)
            co_return;
        if (hasToken) {
            const bool pendingChallenge = co_await _authService->hasPendingChallenge();
            if (!self)
                co_return;
            // A challenge still pending means the code step has not finished, so the user stays
            // signed out.
            _isAuthenticated = !pendingChallenge;
        }
    }

    if (_isAuthenticated) {
        // Account first, then conversations, then the push registration, each awaited in turn.
        co_await refreshAccount();
        if (!self)
            co_return;
        co_await refreshConversations();
        if (!self)
            co_return;
        co_await PushNotificationService::instance().syncRegistration();
        if (!self)
            co_return;
    }
    _announce();
    // Thrown after the announcement so screens show the final state; it carries checkSession's
    // status even when the fallback was tried.
    if (!_isAuthenticated)
        throw SessionCheckFailure(session.status);
}

QCoro::Task<bool> AppState::hasPendingLoginCode()
{
    // Not a coroutine: the service's task is handed back as it is.
    return _authService->hasPendingChallenge();
}

QCoro::Task<std::optional<QString>> AppState::pendingLoginMobile()
{
    return _authService->pendingLoginMobile();
}

QCoro::Task<void> AppState::saveProfile(QString firstName, QString lastName, QString email, QString address,
    QString postalCode, QString nationalId, QString birthDate, QString theme)
{
    const QPointer<AppState> self(this);
    co_await _settingsService->updateProfile(
        firstName, lastName, email, address, postalCode, nationalId, birthDate, theme);
    if (!self)
        co_return;
    // The saved fields are read back through refreshAccount, not written into the state here.
    co_await refreshAccount();
}

QCoro::Task<void> AppState::uploadAvatar(QString filePath, QString fileName)
{
    const QPointer<AppState> self(this);
    QString avatarUrl;
    try {
        avatarUrl = co_await _settingsService->uploadAvatar(filePath, fileName);
    } catch (const UnreadableFileError &) {
        // The file system's own words are no text for the user.
        if (!self)
            throw;
        throw ApiException(AppStrings::settingsAvatarUploadFailed(languageCode()));
    }
    if (!self)
        co_return;
    // An empty URL or unloaded settings skips the local update; refreshAccount runs either way.
    if (!avatarUrl.isEmpty() && _settings) {
        _settings = _settings->copyWith({ .avatarUrl = avatarUrl, .theme = std::nullopt });
        _announce();
    }
    co_await refreshAccount();
}

QCoro::Task<void> AppState::setLocale(QString languageCode)
{
    const QPointer<AppState> self(this);
    const QString settled = co_await _settingsService->updateLocale(languageCode);
    if (!self)
        co_return;
    // The code the service settled on decides, not the requested one; anything but "en" gives
    // Persian. The memory locale changes even if the storage write then throws.
    _locale = localeForCode(settled);
    co_await _localeStorage->write(settled);
    if (!self)
        co_return;
    _announce();
}

QCoro::Task<void> AppState::setTheme(QString theme)
{
    const QPointer<AppState> self(this);
    const QString settled = co_await _settingsService->updateTheme(theme);
    if (!self)
        co_return;
    // Any value other than "dark" gives the light theme.
    _themeMode = settled == u"dark" ? ThemeMode::dark : ThemeMode::light;
    if (_settings)
        _settings = _settings->copyWith({ .avatarUrl = std::nullopt, .theme = settled });
    _announce();
}

QCoro::Task<QString> AppState::startPayment(QString planId)
{
    // Thrown before any service call, in the current language; being inside a coroutine, it
    // reaches the caller when the task is awaited.
    if (!_remoteConfig.features.payments)
        throw ApiException(StateTexts::paymentsDisabled(languageCode()));
    co_return co_await _paymentService->startPlanPayment(planId);
}

} // namespace zelko
