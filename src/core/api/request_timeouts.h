#pragma once

#include <chrono>

namespace zelko {

// How long each phase of an exchange with the service may take. The receive limits bound silence:
// each piece of the response that arrives starts the count again.
struct RequestTimeouts
{
    // Until the connection is up and the request starts to go out.
    std::chrono::milliseconds connect = std::chrono::seconds(30);
    // Between two pieces of the request body going out.
    std::chrono::milliseconds send = std::chrono::seconds(30);
    // Until the response begins, and between two of its pieces.
    std::chrono::milliseconds receive = std::chrono::seconds(120);
    // The same for the streamed chat reply, which may think for a long time between two events.
    std::chrono::milliseconds streamReceive = std::chrono::seconds(300);
};

} // namespace zelko
