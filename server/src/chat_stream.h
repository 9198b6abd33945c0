#pragma once

#include "sse_writer.h"

#include <httplib.h>

#include <vector>

namespace zelko {

struct ServiceContext;

// Sends the events as a server-sent event stream through a chunked body, spacing
// them 20 to 60 ms apart. A client that goes away stops the stream at its next write;
// the stream faults (stall, drop, malformed UTF-8, framing) are applied here.
void startEventStream(ServiceContext &ctx, httplib::Response &res, std::vector<StreamEvent> events);

} // namespace zelko
