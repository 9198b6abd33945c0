#pragma once

#include "core/api/api_client.h"
#include "core/storage/token_storage.h"
#include "models/user_profile.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>

namespace zelko {

// Sign-in and session calls: requesting and verifying a one-time code, checking the stored token
// against the service, and logging out. The token and the pending challenge live in TokenStorage,
// so what this service stores is what every other client sends.
class AuthService
{
public:
    struct Timing
    {
        // Pauses after the first and the second failed session check.
        std::array<std::chrono::milliseconds, 2> sessionRetryPauses { std::chrono::milliseconds(400),
            std::chrono::milliseconds(800) };
        // How long logout waits for the service before it clears the local session anyway.
        std::chrono::milliseconds logoutLimit = std::chrono::seconds(5);
    };

    AuthService();
    explicit AuthService(Timing timing);

    // Clears the stored token, asks the service to text a code to `mobile` and stores the
    // challenge it returns.
    QCoro::Task<void> sendCode(QString mobile);
    // Verifies `code` against the stored challenge; stores and returns the session token.
    QCoro::Task<QString> verifyCode(QString code);
    // Checks the stored token with the service, up to three attempts. Every ApiException becomes a
    // status; any other failure (a reply that is not JSON) reaches the caller.
    QCoro::Task<SessionCheckResult> checkSession();

    QCoro::Task<bool> hasToken();
    QCoro::Task<bool> hasPendingChallenge();
    QCoro::Task<std::optional<QString>> pendingLoginMobile();
    QCoro::Task<void> clearSessionToken();
    QCoro::Task<void> clearLocalSession();
    // Tells the service, waiting a bounded time and ignoring any failure, then forgets everything
    // kept locally. Never fails.
    QCoro::Task<void> logout();

private:
    // Expires with the service. An operation resumes after a pause or a request even when its owner
    // has gone meanwhile (a screen closed, the state destroyed), and must then stop without touching
    // the service again.
    using Lifetime = std::weak_ptr<const bool>;
    Lifetime _lifetime() const { return _alive; }

    ApiClient _apiClient;
    TokenStorage _tokenStorage;
    Timing _timing;
    std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
};

} // namespace zelko
