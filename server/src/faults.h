#pragma once

#include "options.h"

#include <httplib.h>

#include <atomic>

namespace zelko {

// Sleeps in short slices so a stopping server is never held up by a sleeping request.
void interruptibleSleep(int milliseconds, const std::atomic<bool> &stopping);

// Applies the request-level faults (added latency, scripted answers) before routing.
// Returns true when the request has been answered.
bool applyRequestFaults(
    const FaultOptions &faults, const std::atomic<bool> &stopping, const httplib::Request &req, httplib::Response &res);

} // namespace zelko
