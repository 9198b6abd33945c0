#include "options.h"
#include "server_app.h"
#include "service_context.h"

#include <csignal>
#include <exception>
#include <iostream>
#include <pthread.h>
#include <thread>

namespace {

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

    // Signals are taken by one waiting thread; every other thread keeps them blocked.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        zelko::ServerApp app(parsed.options);
        const int port = app.bind();
        if (!isLoopback(parsed.options.host)) {
            zelko::logLine("warning: listening on " + parsed.options.host + ", reachable from other machines");
        }
        std::thread signalWaiter([&app, signals] {
            int received = 0;
            sigwait(&signals, &received);
            app.stop();
        });
        signalWaiter.detach();
        zelko::consoleLine("listening on http://" + parsed.options.host + ":" + std::to_string(port));
        app.run();
    } catch (const std::exception &error) {
        std::cerr << "zelko-server: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
