#pragma once

#include <httplib.h>

namespace zelko {

struct ServiceContext;
class TicketResponder;

// tickets.php: overview, detail, create and reply.
void registerTicketRoutes(httplib::Server &server, ServiceContext &ctx, TicketResponder &responder);

} // namespace zelko
