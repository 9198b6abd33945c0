#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace zelko {

// The session token and the pending sign-in challenge, kept in the secure store with one
// process-wide in-memory copy of each, so a token saved through one instance is what every client
// sends next. Reads and writes are bounded and never throw.
//
// Instances hold nothing of their own: they are cheap to create, and an operation still running
// when its instance goes away touches only the process-wide copies.
class TokenStorage
{
public:
    static constexpr const char *tokenKey = "zelko_api_token";
    static constexpr const char *challengeKey = "zelko_auth_challenge";
    static constexpr const char *mobileKey = "zelko_auth_mobile";

    // How long one store operation may take, and the pause before the second attempt of a read.
    struct Timing
    {
        std::chrono::milliseconds attemptLimit = std::chrono::seconds(8);
        std::chrono::milliseconds retryPause = std::chrono::milliseconds(250);
    };

    QCoro::Task<std::optional<QString>> readToken();
    QCoro::Task<std::optional<QString>> readChallengeId();
    QCoro::Task<std::optional<QString>> readPendingMobile();
    QCoro::Task<void> saveToken(QString token);
    QCoro::Task<void> saveChallenge(QString challengeId, QString mobile);
    QCoro::Task<void> clearToken();
    QCoro::Task<void> clearChallenge();
    QCoro::Task<void> clearAll();

    // Forgets the process-wide copies (tests start each case from an empty process state).
    static void resetCachesForTesting();
    // Shortens the store bounds so a hanging store does not hold a test for seconds.
    static void setTimingForTesting(Timing timing);
};

} // namespace zelko
