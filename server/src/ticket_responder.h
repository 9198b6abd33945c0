#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace zelko {

struct ServiceContext;

// Plays the support team: a ticket waiting for support gets an answer once its reply
// time has come. The time is stored with the ticket, so a restart keeps the promise.
class TicketResponder
{
public:
    explicit TicketResponder(ServiceContext &ctx);
    ~TicketResponder();
    TicketResponder(const TicketResponder &) = delete;
    TicketResponder &operator=(const TicketResponder &) = delete;

    // Wakes the responder early (a ticket was just written).
    void poke();

private:
    void run();
    void answerDueTickets();

    ServiceContext &_ctx;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stop = false;
    std::thread _thread;
};

} // namespace zelko
