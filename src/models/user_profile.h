#pragma once

#include "core/json/json.h"

#include <QString>

#include <optional>

namespace zelko {

// The signed-in user as the session endpoint reports it. Every field is a text, empty when the
// reply lacks it.
struct UserProfile
{
    QString displayName;
    QString contact;
    QString planLabel;
    QString avatarUrl;

    // Reads the session reply: the user fields from its "user" object, or from the reply itself
    // when it has none; the plan label always from the reply's top level.
    static UserProfile fromJson(const Json &reply);
};

// The outcome of a session check.
enum class SessionStatus
{
    active, // the service accepted the token; the profile came with it
    missingToken, // no token is stored; the service was not asked
    unauthorized, // the service refused the token, which is now cleared
    unavailable, // the service could not be asked; the token is kept
};

struct SessionCheckResult
{
    SessionStatus status;
    // Present only with SessionStatus::active.
    std::optional<UserProfile> profile;
};

} // namespace zelko
