/*
 * Wraps the POSIX and Winsock calls used on an accepted connection, choosing the platform branch
 * at compile time. Peer and local addresses share one path. endpointAddress fills a
 * sockaddr_storage through getpeername or getsockname. addressOf turns that into numeric text and
 * a host-order port.
 */
#include "socket_io.h"

#include <algorithm>
#include <array>
#include <climits>

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace zelko {

namespace {

// Only IPv4 and IPv6 are recognised. Any other family, or a failed inet_ntop, returns false and
// leaves ip unchanged.
bool addressOf(const sockaddr_storage &address, std::string &ip, int &port)
{
    std::array<char, INET6_ADDRSTRLEN> text {};
    const char *shown = nullptr;
    if (address.ss_family == AF_INET6) {
        const auto &v6 = reinterpret_cast<const sockaddr_in6 &>(address);
        shown = inet_ntop(AF_INET6, &v6.sin6_addr, text.data(), text.size());
        port = ntohs(v6.sin6_port);
    } else if (address.ss_family == AF_INET) {
        const auto &v4 = reinterpret_cast<const sockaddr_in &>(address);
        shown = inet_ntop(AF_INET, &v4.sin_addr, text.data(), text.size());
        port = ntohs(v4.sin_port);
    }
    if (shown == nullptr)
        return false;
    ip = text.data();
    return true;
}

template <typename NameOf> bool endpointAddress(socket_t sock, NameOf nameOf, std::string &ip, int &port)
{
    // sockaddr_storage is large enough for either family, so one buffer serves both.
    sockaddr_storage address {};
    socklen_t length = sizeof address;
    return nameOf(sock, reinterpret_cast<sockaddr *>(&address), &length) == 0 && addressOf(address, ip, port);
}

} // namespace

bool waitForSocket(socket_t sock, SocketEvent event, int timeoutMs)
{
    const short wanted = event == SocketEvent::Readable ? POLLIN : POLLOUT;
#ifdef _WIN32
    WSAPOLLFD entry {};
    entry.fd = sock;
    entry.events = wanted;
    const int ready = WSAPoll(&entry, 1, timeoutMs);
#else
    pollfd entry { sock, wanted, 0 };
    const int ready = poll(&entry, 1, timeoutMs);
#endif
    // POLLHUP and POLLERR count as ready, so a waiting caller wakes and finds the close on its
    // next read or write. A timeout or a failed poll returns false.
    return ready > 0 && (entry.revents & (wanted | POLLHUP | POLLERR)) != 0;
}

ssize_t receiveBytes(socket_t sock, char *buffer, std::size_t size)
{
#ifdef _WIN32
    return recv(sock, buffer, static_cast<int>(std::min<std::size_t>(size, INT_MAX)), 0);
#else
    return recv(sock, buffer, size, 0);
#endif
}

bool peerHasClosed(socket_t sock)
{
    if (!waitForSocket(sock, SocketEvent::Readable, 0))
        return false;
    char byte = 0;
    // MSG_PEEK leaves the byte queued for the next real read. A socket that is readable but yields
    // 0 bytes, or an error, counts as closed.
    return recv(sock, &byte, 1, MSG_PEEK) <= 0;
}

ssize_t sendBytes(socket_t sock, const char *bytes, std::size_t size)
{
#ifdef _WIN32
    // Windows raises no signal for a closed peer.
    return send(sock, bytes, static_cast<int>(std::min<std::size_t>(size, INT_MAX)), 0);
#else
    // MSG_NOSIGNAL stops a send to a closed peer from raising SIGPIPE, whose default action ends
    // the process. The call returns an error instead.
    return send(sock, bytes, size, MSG_NOSIGNAL);
#endif
}

bool peerAddress(socket_t sock, std::string &ip, int &port)
{
    return endpointAddress(sock, getpeername, ip, port);
}

bool localAddress(socket_t sock, std::string &ip, int &port)
{
    return endpointAddress(sock, getsockname, ip, port);
}

void closeConnection(socket_t sock)
{
#ifdef _WIN32
    shutdown(sock, SD_BOTH);
    closesocket(sock);
#else
    // shutdown ends both directions even if other handles to the socket exist. close then releases
    // the descriptor.
    shutdown(sock, SHUT_RDWR);
    close(sock);
#endif
}

} // namespace zelko
