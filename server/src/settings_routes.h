#pragma once

#include <httplib.h>

namespace zelko {

struct ServiceContext;

// settings.php (settings, profile, language, theme, avatar) and avatar.php.
void registerSettingsRoutes(httplib::Server &server, ServiceContext &ctx);

} // namespace zelko
