#pragma once

#include <httplib.h>

#include <cstddef>

namespace zelko {

// Most a request may send before its body: request line and header lines together.
inline constexpr std::size_t maxHeaderSectionBytes = 64 * 1024;

// The HTTP server with its size caps enforced while a request is read. The library holds a whole
// header line, any number of header lines and a whole chunked body in memory before the service
// could look at their size; here reading fails as soon as a request goes over a cap.
class CappedServer : public httplib::Server
{
public:
    // `bodyBytes` caps the bytes of a body as sent, chunk framing included.
    explicit CappedServer(std::size_t bodyBytes);

    // Whether the request being answered on this thread was cut off at a cap.
    static bool requestWentOverCap();

private:
    bool process_and_close_socket(socket_t sock) override;
    bool waitForNextRequest(socket_t sock) const;

    std::size_t _bodyBytes;
};

} // namespace zelko
