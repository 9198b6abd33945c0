/*
 * Runs before routing. It adds the configured latency to every request, ending early once the
 * server is stopping. It then answers an /api/ request whose endpoint has a fail rule with that
 * rule's status and body.
 */
#include "faults.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <thread>

namespace zelko {

void interruptibleSleep(int milliseconds, const std::atomic<bool> &stopping)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!stopping.load()) {
        const auto left = until - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
            return;
        }
        // Each slice is at most 20 ms, so a 50 ms delay sleeps 20, 20 and 10 ms, rechecking
        // stopping between slices.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(20)));
    }
}

bool applyRequestFaults(
    const FaultOptions &faults, const std::atomic<bool> &stopping, const httplib::Request &req, httplib::Response &res)
{
    if (faults.latencyMs > 0) {
        interruptibleSleep(faults.latencyMs, stopping);
    }
    const std::string prefix = "/api/";
    if (!req.path.starts_with(prefix)) {
        return false;
    }
    // The endpoint is the path after /api/, so /api/chat matches a rule for chat; the first
    // matching rule answers.
    const auto endpoint = req.path.substr(prefix.size());
    const auto rule = std::find_if(
        faults.failRules.begin(), faults.failRules.end(), [&](const FailRule &r) { return r.endpoint == endpoint; });
    if (rule == faults.failRules.end()) {
        return false;
    }
    res.status = rule->status;
    res.set_header("X-Zelko-Fault", "1");
    // The body is parsed with exceptions off, only to pick the content type.
    const bool isJson = !nlohmann::json::parse(rule->body, nullptr, false).is_discarded();
    res.set_content(rule->body, isJson ? "application/json; charset=utf-8" : "text/plain");
    return true;
}

} // namespace zelko
