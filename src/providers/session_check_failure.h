#pragma once

#include "models/user_profile.h"

#include <stdexcept>

namespace zelko {

// The code was accepted, but the session it opened did not hold: the service refused the new token,
// or none was stored. Nothing is signed in and the code is spent, so the user starts over from the
// number. Not an ApiException: the service gave no message for the user.
class SessionCheckFailure : public std::runtime_error
{
public:
    explicit SessionCheckFailure(SessionStatus status)
        : std::runtime_error("the session check after the sign-in code failed")
        , _status(status)
    { }

    SessionStatus status() const noexcept { return _status; }

private:
    SessionStatus _status;
};

} // namespace zelko
