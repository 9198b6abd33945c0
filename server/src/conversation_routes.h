#pragma once

#include <httplib.h>

namespace zelko {

struct ServiceContext;

// conversations.php (list and changes) and messages.php (a conversation's messages).
void registerConversationRoutes(httplib::Server &server, ServiceContext &ctx);

} // namespace zelko
