#include "capped_server.h"

#include "socket_io.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zelko {

namespace {

using Clock = std::chrono::steady_clock;

int milliseconds(time_t seconds, time_t microseconds)
{
    return static_cast<int>(seconds * 1000 + microseconds / 1000);
}

// One accepted connection. Bytes are handed to the library through a small buffer (it reads
// header lines a byte at a time) and counted per request: once the header section or the body
// goes over its cap, or the request has taken longer than its deadline, every further read fails.
class CappedStream final : public httplib::Stream
{
public:
    CappedStream(socket_t sock, const CappedServer::Limits &limits, int readTimeoutMs, int writeTimeoutMs)
        : _sock(sock)
        , _limits(limits)
        , _readTimeoutMs(readTimeoutMs)
        , _writeTimeoutMs(writeTimeoutMs)
    { }

    void startRequest()
    {
        _inHeaders = true;
        _headerEndMatched = 0;
        _taken = 0;
        _overCap = false;
        _endAfterReply = false;
        _deadline = Clock::now() + _limits.requestTime;
    }

    bool overCap() const { return _overCap; }

    void endAfterReply() { _endAfterReply = true; }
    bool endsAfterReply() const { return _endAfterReply; }

    // Waits for the next bytes no longer than the gap allowed between them nor past the deadline
    // of the whole request, so a client trickling bytes cannot hold a worker for long.
    bool is_readable() const override
    {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(_deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        return waitForSocket(_sock, SocketEvent::Readable, static_cast<int>(std::min<long long>(left, _readTimeoutMs)));
    }

    bool is_writable() const override
    {
        return waitForSocket(_sock, SocketEvent::Writable, _writeTimeoutMs) && !peerHasClosed(_sock);
    }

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
        return sendBytes(_sock, ptr, size);
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override { peerAddress(_sock, ip, port); }

    void get_local_ip_and_port(std::string &ip, int &port) const override { localAddress(_sock, ip, port); }

    socket_t socket() const override { return _sock; }

private:
    std::size_t room() const
    {
        const std::size_t cap = _inHeaders ? maxHeaderSectionBytes : _limits.bodyBytes;
        return cap > _taken ? cap - _taken : 0;
    }

    bool fill()
    {
        if (!is_readable())
            return false;
        const ssize_t n = receiveBytes(_sock, _buffer.data(), _buffer.size());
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

    socket_t _sock;
    const CappedServer::Limits &_limits;
    int _readTimeoutMs;
    int _writeTimeoutMs;
    std::array<char, 4096> _buffer {};
    std::size_t _next = 0;
    std::size_t _end = 0;
    bool _inHeaders = true;
    std::size_t _headerEndMatched = 0;
    std::size_t _taken = 0;
    bool _overCap = false;
    bool _endAfterReply = false;
    Clock::time_point _deadline;
};

thread_local CappedStream *currentStream = nullptr;

} // namespace

// Holds one of the connections a client address may have open at once, if one is free.
class CappedServer::ClientSlot
{
public:
    ClientSlot(CappedServer &server, socket_t sock)
        : _server(server)
    {
        int port = 0;
        if (!peerAddress(sock, _address, port))
            return;
        const std::scoped_lock lock(_server._clientsMutex);
        auto &open = _server._openPerClient[_address];
        _held = open < _server._limits.connectionsPerClient;
        if (_held)
            ++open;
        else if (open == 0)
            _server._openPerClient.erase(_address);
    }

    ~ClientSlot()
    {
        if (!_held)
            return;
        const std::scoped_lock lock(_server._clientsMutex);
        if (--_server._openPerClient[_address] == 0)
            _server._openPerClient.erase(_address);
    }

    ClientSlot(const ClientSlot &) = delete;
    ClientSlot &operator=(const ClientSlot &) = delete;

    bool held() const { return _held; }

private:
    CappedServer &_server;
    std::string _address;
    bool _held = false;
};

CappedServer::CappedServer(Limits limits)
    : _limits(limits)
{ }

bool CappedServer::requestWentOverCap()
{
    return currentStream != nullptr && currentStream->overCap();
}

void CappedServer::endConnectionAfterReply()
{
    if (currentStream != nullptr)
        currentStream->endAfterReply();
}

bool CappedServer::waitForNextRequest(socket_t sock) const
{
    // Short polls, so a stopping server is not held up by an idle connection.
    constexpr int stepMs = 10;
    for (int waited = 0; waited < keep_alive_timeout_sec_ * 1000; waited += stepMs) {
        if (svr_sock_ == INVALID_SOCKET)
            return false;
        if (waitForSocket(sock, SocketEvent::Readable, stepMs))
            return true;
    }
    return false;
}

bool CappedServer::serveRequests(socket_t sock)
{
    CappedStream stream(sock, _limits, milliseconds(read_timeout_sec_, read_timeout_usec_),
        milliseconds(write_timeout_sec_, write_timeout_usec_));
    currentStream = &stream;
    bool served = false;
    for (std::size_t left = keep_alive_max_count_; left > 0 && waitForNextRequest(sock); --left) {
        stream.startRequest();
        bool connectionClosed = false;
        served = process_request(stream, left == 1, connectionClosed, nullptr);
        if (!served || connectionClosed || stream.overCap() || stream.endsAfterReply())
            break;
    }
    currentStream = nullptr;
    return served;
}

bool CappedServer::process_and_close_socket(socket_t sock)
{
    bool served = false;
    {
        // A client over its share of connections is closed at once, so it cannot take every worker.
        const ClientSlot slot(*this, sock);
        if (slot.held())
            served = serveRequests(sock);
    }
    closeConnection(sock);
    return served;
}

} // namespace zelko
