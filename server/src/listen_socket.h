#pragma once

#include <httplib.h>

namespace zelko {

// Options of the listening socket, set before it is bound. The port is never shared: a second
// server started on a port already taken must fail rather than split the clients between the two.
void setExclusiveListenOptions(socket_t sock);

// Raises the queue of connections waiting to be accepted, so a burst of clients is not reset.
void widenListenBacklog(socket_t sock, int backlog);

} // namespace zelko
