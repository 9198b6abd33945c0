#include "listen_socket.h"

namespace zelko {

void setExclusiveListenOptions(socket_t sock)
{
#ifdef _WIN32
    // The library's own choice on Windows is exclusive use of the address.
    httplib::default_socket_options(sock);
#else
    // Address reuse only (a restart may bind while old connections linger); the library's default
    // here would also share the port.
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
#endif
}

void widenListenBacklog(socket_t sock, int backlog)
{
    ::listen(sock, backlog);
}

} // namespace zelko
