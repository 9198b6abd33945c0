#include "capped_server.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zelko {

namespace {

int milliseconds(time_t seconds, time_t microseconds)
{
    return static_cast<int>(seconds * 1000 + microseconds / 1000);
}

bool waitFor(socket_t sock, short events, int timeoutMs)
{
    pollfd entry { sock, events, 0 };
    return poll(&entry, 1, timeoutMs) > 0 && (entry.revents & (events | POLLHUP | POLLERR)) != 0;
}

void addressOf(const sockaddr_storage &address, std::string &ip, int &port)
{
    std::array<char, INET6_ADDRSTRLEN> text {};
    if (address.ss_family == AF_INET6) {
        const auto &v6 = reinterpret_cast<const sockaddr_in6 &>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text.data(), text.size());
        port = ntohs(v6.sin6_port);
    } else {
        const auto &v4 = reinterpret_cast<const sockaddr_in &>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text.data(), text.size());
        port = ntohs(v4.sin_port);
    }
    ip = text.data();
}

// One accepted connection. Bytes are handed to the library through a small buffer (it reads
// header lines a byte at a time) and counted per request: once the header section or the body
// goes over its cap, every further read fails.
class CappedStream final : public httplib::Stream
{
public:
    CappedStream(socket_t sock, std::size_t bodyBytes, int readTimeoutMs, int writeTimeoutMs)
        : _sock(sock)
        , _bodyBytes(bodyBytes)
        , _readTimeoutMs(readTimeoutMs)
        , _writeTimeoutMs(writeTimeoutMs)
    { }

    void startRequest()
    {
        _inHeaders = true;
        _headerEndMatched = 0;
        _taken = 0;
        _overCap = false;
    }

    bool overCap() const { return _overCap; }

    bool is_readable() const override { return waitFor(_sock, POLLIN, _readTimeoutMs); }

    bool is_writable() const override { return waitFor(_sock, POLLOUT, _writeTimeoutMs) && peerIsOpen(); }

    ssize_t read(char *ptr, size_t size) override
    {
        const std::size_t allowed = std::min(size, room());
        if (allowed == 0) {
            _overCap = size > 0;
            return -1;
        }
        if (_next == _end && !fill())
            return -1;
        const std::size_t n = std::min(allowed, _end - _next);
        std::memcpy(ptr, _buffer.data() + _next, n);
        _next += n;
        take(ptr, n);
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        return send(_sock, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage address {};
        socklen_t length = sizeof address;
        if (getpeername(_sock, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            addressOf(address, ip, port);
    }

    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage address {};
        socklen_t length = sizeof address;
        if (getsockname(_sock, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            addressOf(address, ip, port);
    }

    socket_t socket() const override { return _sock; }

private:
    std::size_t room() const
    {
        const std::size_t cap = _inHeaders ? maxHeaderSectionBytes : _bodyBytes;
        return cap > _taken ? cap - _taken : 0;
    }

    bool fill()
    {
        if (!is_readable())
            return false;
        const ssize_t n = recv(_sock, _buffer.data(), _buffer.size(), 0);
        if (n <= 0)
            return false;
        _next = 0;
        _end = static_cast<std::size_t>(n);
        return true;
    }

    // Counts bytes against the cap of the part they belong to; the header section ends at the
    // first empty line.
    void take(const char *bytes, std::size_t n)
    {
        static constexpr char headerEnd[] = "\r\n\r\n";
        for (std::size_t i = 0; i < n; ++i) {
            ++_taken;
            if (!_inHeaders)
                continue;
            _headerEndMatched = bytes[i] == headerEnd[_headerEndMatched] ? _headerEndMatched + 1
                : bytes[i] == '\r'                                       ? 1
                                                                         : 0;
            if (_headerEndMatched == 4) {
                _inHeaders = false;
                _taken = 0;
            }
        }
    }

    // A peer that has closed its side reads as readable with nothing to read.
    bool peerIsOpen() const
    {
        if (!waitFor(_sock, POLLIN, 0))
            return true;
        char byte = 0;
        return recv(_sock, &byte, 1, MSG_PEEK) > 0;
    }

    socket_t _sock;
    std::size_t _bodyBytes;
    int _readTimeoutMs;
    int _writeTimeoutMs;
    std::array<char, 4096> _buffer {};
    std::size_t _next = 0;
    std::size_t _end = 0;
    bool _inHeaders = true;
    std::size_t _headerEndMatched = 0;
    std::size_t _taken = 0;
    bool _overCap = false;
};

thread_local const CappedStream *currentStream = nullptr;

} // namespace

CappedServer::CappedServer(std::size_t bodyBytes)
    : _bodyBytes(bodyBytes)
{ }

bool CappedServer::requestWentOverCap()
{
    return currentStream != nullptr && currentStream->overCap();
}

bool CappedServer::waitForNextRequest(socket_t sock) const
{
    // Short polls, so a stopping server is not held up by an idle connection.
    constexpr int stepMs = 10;
    for (int waited = 0; waited < keep_alive_timeout_sec_ * 1000; waited += stepMs) {
        if (svr_sock_ == INVALID_SOCKET)
            return false;
        if (waitFor(sock, POLLIN, stepMs))
            return true;
    }
    return false;
}

bool CappedServer::process_and_close_socket(socket_t sock)
{
    CappedStream stream(sock, _bodyBytes, milliseconds(read_timeout_sec_, read_timeout_usec_),
        milliseconds(write_timeout_sec_, write_timeout_usec_));
    currentStream = &stream;
    bool served = false;
    for (std::size_t left = keep_alive_max_count_; left > 0 && waitForNextRequest(sock); --left) {
        stream.startRequest();
        bool connectionClosed = false;
        served = process_request(stream, left == 1, connectionClosed, nullptr);
        if (!served || connectionClosed || stream.overCap())
            break;
    }
    currentStream = nullptr;
    shutdown(sock, SHUT_RDWR);
    close(sock);
    return served;
}

} // namespace zelko
