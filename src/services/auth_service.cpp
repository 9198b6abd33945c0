/*
 * Implements one-time-code sign-in and the session check against the service. sendCode stores a
 * challenge id and a mobile in TokenStorage, and verifyCode reads them back, so verifyCode needs
 * an earlier successful sendCode. verifyCode then exchanges the challenge for a saved token.
 * Operations take a weak reference to the service's _alive flag before their first await and check
 * it before doing more work; once the service is gone they end with a cancellation error or an
 * unavailable status. checkSession retries transient failures with pauses from Timing, and logout
 * clears local state whatever the service answers.
 */
#include "services/auth_service.h"

#include "config/api_config.h"
#include "core/api/api_exception.h"
#include "core/async/sleep_for.h"
#include "core/async/with_timeout.h"

namespace zelko {

namespace {

const QString authPath = QStringLiteral("auth.php");
const QString sessionPath = QStringLiteral("mobile/session.php");

// The service answers a refused token with 401 or 403, or says so in the error text.
bool refusesToken(const ApiException &failure)
{
    const std::optional<int> status = failure.statusCode();
    // A missing status equals neither code, so the decision falls through to the message text.
    if (status == 401 || status == 403)
        return true;
    const QString message = failure.message().trimmed().toLower();
    // The text is lowered, so "Unauthorized" or "HTTP 401" in a message that has no status code
    // also counts as a refused token.
    return message.contains(QLatin1String("unauthorized")) || message.contains(QLatin1String("401"));
}

// The token of a verify reply: the "token" member of a "token" object, or "token" itself.
QString tokenOf(const Json &reply)
{
    const Json *nested = jsonObject(reply, "token");
    return nested ? jsonTextOr(*nested, "token") : jsonTextOr(reply, "token");
}

// Request bodies, keys in the order the service reads them.
Json sendCodeBody(const QString &mobile)
{
    return Json {
        { "action", "send_code" },
        { "mobile", toStd(mobile) },
        { "client", toStd(ApiConfig::authClientKind()) },
    };
}

Json verifyCodeBody(const QString &mobile, const QString &code, const QString &challengeId)
{
    return Json {
        { "action", "verify_code" },
        { "mobile", toStd(mobile) },
        { "code", toStd(code) },
        { "challenge_id", toStd(challengeId) },
        // The service keys its device list on this word and expects it unchanged.
        { "device_name", "Android" },
        { "client", toStd(ApiConfig::authClientKind()) },
    };
}

Json logoutBody()
{
    return Json { { "action", "logout" } };
}

// The service went away while the operation waited: it ends here as a cancelled call.
void requireAlive(const std::weak_ptr<const bool> &lifetime)
{
    if (lifetime.expired())
        throw ApiException(QStringLiteral("Request cancelled."));
}

} // namespace

AuthService::AuthService()
    : AuthService(Timing {})
{ }

AuthService::AuthService(Timing timing)
    : _timing(timing)
{ }

QCoro::Task<void> AuthService::sendCode(QString mobile)
{
    // Taken before the first await; after the service is destroyed, only this weak pointer can
    // still be inspected safely.
    const Lifetime lifetime = _lifetime();
    // The old token goes before the code is requested, so the user stays signed out even if the
    // send then fails.
    co_await _tokenStorage.clearToken();
    requireAlive(lifetime);
    const Json reply = co_await _apiClient.postJson(authPath, sendCodeBody(mobile));
    requireAlive(lifetime);
    const QString challengeId = jsonTextOr(reply, "challenge_id");
    const QString pendingMobile = jsonTextOr(reply, "mobile", mobile);
    // This throws before anything is saved, so any challenge stored earlier is left as it was.
    if (challengeId.isEmpty())
        throw ApiException(QStringLiteral("شناسه درخواست ورود دریافت نشد."));
    co_await _tokenStorage.saveChallenge(challengeId, pendingMobile);
}

QCoro::Task<QString> AuthService::verifyCode(QString code)
{
    const Lifetime lifetime = _lifetime();
    const std::optional<QString> challengeId = co_await _tokenStorage.readChallengeId();
    requireAlive(lifetime);
    const std::optional<QString> mobile = co_await _tokenStorage.readPendingMobile();
    requireAlive(lifetime);
    // Both values are read before any request, so a missing challenge fails locally and sends
    // nothing.
    if (!challengeId || !mobile)
        throw ApiException(QStringLiteral("ابتدا کد تایید را دریافت کنید."));
    const Json reply = co_await _apiClient.postJson(authPath, verifyCodeBody(*mobile, code, *challengeId));
    requireAlive(lifetime);
    const QString token = tokenOf(reply);
    if (token.isEmpty())
        throw ApiException(QStringLiteral("توکن ورود دریافت نشد."));
    // If the service goes away after this save, requireAlive throws but the stored token stays,
    // and the next checkSession finds it.
    co_await _tokenStorage.saveToken(token);
    requireAlive(lifetime);
    co_await _tokenStorage.clearChallenge();
    co_return token;
}

QCoro::Task<SessionCheckResult> AuthService::checkSession()
{
    const Lifetime lifetime = _lifetime();
    const std::optional<QString> token = co_await _tokenStorage.readToken();
    // Unlike the other operations, expiry here gives a status, not an exception.
    if (lifetime.expired())
        co_return SessionCheckResult { SessionStatus::unavailable, std::nullopt };
    if (!token || token->isEmpty())
        co_return SessionCheckResult { SessionStatus::missingToken, std::nullopt };

    const GetOptions authenticated { .auth = true };
    constexpr int attempts = 3;
    // With the default Timing, attempts one and two fail transiently and pause 400 ms, then 800
    // ms; if attempt three also fails, the loop ends as unavailable.
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        bool refused = false;
        try {
            const Json reply = co_await _apiClient.getJson(sessionPath, authenticated);
            if (jsonIsTrue(reply, "ok"))
                co_return SessionCheckResult { SessionStatus::active, UserProfile::fromJson(reply) };
            // A reply without a true "ok" counts as a refused token, not a transient fault, so it
            // is not retried.
            refused = true;
        } catch (const ApiException &failure) {
            // Any other ApiException counts as transient and goes on to the next attempt.
            refused = refusesToken(failure);
        }
        if (lifetime.expired())
            co_return SessionCheckResult { SessionStatus::unavailable, std::nullopt };
        if (refused) {
            // Only a refusal deletes the stored token; transient failures keep it for the next
            // check.
            co_await _tokenStorage.clearToken();
            co_return SessionCheckResult { SessionStatus::unauthorized, std::nullopt };
        }
        if (attempt < attempts) {
            // Pause index attempt-1 picks the first pause after attempt one and the second after
            // attempt two. Raising attempts above three needs more pauses, or at() throws
            // out_of_range.
            co_await sleepFor(_timing.sessionRetryPauses.at(static_cast<size_t>(attempt - 1)));
            if (lifetime.expired())
                co_return SessionCheckResult { SessionStatus::unavailable, std::nullopt };
        }
    }
    co_return SessionCheckResult { SessionStatus::unavailable, std::nullopt };
}

QCoro::Task<bool> AuthService::hasToken()
{
    const std::optional<QString> token = co_await _tokenStorage.readToken();
    co_return token && !token->isEmpty();
}

QCoro::Task<bool> AuthService::hasPendingChallenge()
{
    const std::optional<QString> challengeId = co_await _tokenStorage.readChallengeId();
    co_return challengeId && !challengeId->isEmpty();
}

QCoro::Task<std::optional<QString>> AuthService::pendingLoginMobile()
{
    return _tokenStorage.readPendingMobile();
}

QCoro::Task<void> AuthService::clearSessionToken()
{
    return _tokenStorage.clearToken();
}

QCoro::Task<void> AuthService::clearLocalSession()
{
    return _tokenStorage.clearAll();
}

QCoro::Task<void> AuthService::logout()
{
    const Lifetime lifetime = _lifetime();
    const PostOptions authenticated { .auth = true };
    try {
        // withTimeout bounds the wait by logoutLimit, and the catch swallows both the timeout and
        // any API failure.
        co_await withTimeout(_apiClient.postJson(sessionPath, logoutBody(), authenticated), _timing.logoutLimit);
    } catch (const std::exception &) {
        // Logging out locally must not depend on the service.
    }
    if (lifetime.expired()) {
        // The owner went away meanwhile; the local session is cleared all the same, through the
        // process's store rather than the service's.
        TokenStorage storage;
        // A fresh TokenStorage is used because _tokenStorage belongs to the service that no longer
        // exists.
        co_await storage.clearAll();
        co_return;
    }
    co_await _tokenStorage.clearAll();
}

} // namespace zelko
