#pragma once

#include "database.h"

#include <nlohmann/json.hpp>

namespace zelko {

struct ServiceContext;

// The whole settings document of an account, the birth date in its language's calendar.
nlohmann::json settingsJson(ServiceContext &ctx, const SqlRow &user);

} // namespace zelko
