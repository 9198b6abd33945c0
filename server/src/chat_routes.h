#pragma once

#include <httplib.h>

namespace zelko {

struct ServiceContext;

// chat_stream.php: send, image and regenerate, answered as server-sent events.
void registerChatRoutes(httplib::Server &server, ServiceContext &ctx);

} // namespace zelko
