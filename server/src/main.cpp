#include "options.h"
#include "server_app.h"
#include "service_context.h"

#include <chrono>
#include <csignal>
#include <exception>
#include <iostream>
#include <thread>

namespace {

// Set by the signal handler, which may do nothing else; a watcher thread turns it into a stop.
volatile std::sig_atomic_t stopRequested = 0;

extern "C" void requestStop(int)
{
    stopRequested = 1;
}

bool isLoopback(const std::string &host)
{
    return host == "localhost" || host == "::1" || host.starts_with("127.");
}

} // namespace

int main(int argc, char **argv)
{
    const auto parsed = zelko::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.showHelp) {
        std::cout << zelko::helpText();
        return 0;
    }
    if (!parsed.error.empty()) {
        std::cerr << "zelko-server: " << parsed.error << "\n\n" << zelko::helpText();
        return 2;
    }

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
#ifdef SIGPIPE
    // A client that goes away mid-reply must end that reply, not the server.
    std::signal(SIGPIPE, SIG_IGN);
#endif

    try {
        zelko::ServerApp app(parsed.options);
        const int port = app.bind();
        if (!isLoopback(parsed.options.host)) {
            zelko::logLine("warning: listening on " + parsed.options.host + ", reachable from other machines");
        }
        // Joined when it goes out of scope, before `app`, whichever way run() ends.
        std::jthread stopWatcher([&app](const std::stop_token &done) {
            while (!done.stop_requested() && !stopRequested) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (stopRequested) {
                app.stop();
            }
        });
        zelko::consoleLine("listening on http://" + parsed.options.host + ":" + std::to_string(port));
        app.run();
    } catch (const std::exception &error) {
        std::cerr << "zelko-server: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
