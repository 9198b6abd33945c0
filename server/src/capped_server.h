#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace zelko {

// Most a request may send before its body: request line and header lines together.
inline constexpr std::size_t maxHeaderSectionBytes = 64 * 1024;

// The HTTP server with its caps enforced while a request is read. The library holds a whole
// header line, any number of header lines and a whole chunked body in memory before the service
// could look at their size, and its read time-out only bounds the gap between two bytes; here
// reading fails as soon as a request goes over a cap or past its deadline, and no client address
// may hold more than its share of the workers.
class CappedServer : public httplib::Server
{
public:
    struct Limits
    {
        // The bytes of a body as sent, chunk framing included.
        std::size_t bodyBytes = 0;
        // Time to read one request, from its first byte to the end of its body; the reply is not
        // limited by it.
        std::chrono::milliseconds requestTime { 0 };
        // Connections one client address may have open at once.
        int connectionsPerClient = 0;
    };

    explicit CappedServer(Limits limits);

    // Whether the request being answered on this thread was cut off at a cap.
    static bool requestWentOverCap();

    // Ends the connection once the request being answered on this thread has its reply. For a reply
    // sent before the request's body was read: the unread body must never be taken for the next
    // request on the connection.
    static void endConnectionAfterReply();

private:
    class ClientSlot;

    bool process_and_close_socket(socket_t sock) override;
    bool serveRequests(socket_t sock);
    bool waitForNextRequest(socket_t sock) const;

    Limits _limits;
    std::mutex _clientsMutex;
    std::map<std::string, int> _openPerClient;
};

} // namespace zelko
