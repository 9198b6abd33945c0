#pragma once

#include "capped_server.h"
#include "options.h"

#include <httplib.h>

#include <memory>

namespace zelko {

class Database;
class RemoteConfig;
class TicketResponder;
struct ServiceContext;

// The whole service: storage, routes and the HTTP server around them.
class ServerApp
{
public:
    explicit ServerApp(ServerOptions options);
    ~ServerApp();
    ServerApp(const ServerApp &) = delete;
    ServerApp &operator=(const ServerApp &) = delete;

    // Binds the listening socket and returns the port (the chosen one for port 0).
    int bind();
    // Serves until stop() is called from another thread.
    void run();
    void stop();

private:
    void installHandlers();

    std::unique_ptr<Database> _db;
    std::unique_ptr<RemoteConfig> _remoteConfig;
    std::unique_ptr<ServiceContext> _ctx;
    std::unique_ptr<TicketResponder> _responder;
    CappedServer _server;
    socket_t _listenSocket = INVALID_SOCKET;
};

} // namespace zelko
