#pragma once

#include <httplib.h>

#include <cstddef>
#include <string>

namespace zelko {

// The raw socket calls of an accepted connection, kept here so the rest of the service does not
// depend on one platform's socket API.

enum class SocketEvent
{
    Readable,
    Writable
};

// Waits up to `timeoutMs` for `event`; a peer that closed or failed counts as ready, so the next
// call sees the end.
bool waitForSocket(socket_t sock, SocketEvent event, int timeoutMs);

// Reads what has arrived, up to `size` bytes; 0 when the peer has closed, below 0 on failure.
ssize_t receiveBytes(socket_t sock, char *buffer, std::size_t size);

// Whether the peer has closed its side: it reads as readable with nothing to read.
bool peerHasClosed(socket_t sock);

// Sends without raising a signal when the peer has gone away.
ssize_t sendBytes(socket_t sock, const char *bytes, std::size_t size);

// The numeric address and port of either end; false when the socket has none.
bool peerAddress(socket_t sock, std::string &ip, int &port);
bool localAddress(socket_t sock, std::string &ip, int &port);

// Ends both directions and releases the socket.
void closeConnection(socket_t sock);

} // namespace zelko
