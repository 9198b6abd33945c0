#pragma once

#include <httplib.h>

namespace zelko {

struct ServiceContext;

// auth.php (sign-in codes and tokens) and mobile/session.php (session check, logout).
void registerAuthRoutes(httplib::Server &server, ServiceContext &ctx);

} // namespace zelko
