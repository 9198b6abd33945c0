#pragma once

#include "database.h"

#include <nlohmann/json.hpp>

#include <string>

namespace zelko {

std::string displayName(const SqlRow &user);
std::string initials(const SqlRow &user);
// Where the avatar is served, or "" without one.
std::string avatarUrl(const SqlRow &user);
// The user object of the session and sign-in replies.
nlohmann::json userJson(const SqlRow &user);

} // namespace zelko
