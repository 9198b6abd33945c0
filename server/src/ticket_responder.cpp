/*
 * Runs a background thread that answers tickets whose reply time has passed. Each sweep selects
 * the due tickets; for each one, a single transaction marks it answered and appends a canned admin
 * message. The thread waits up to sweepInterval between sweeps, and poke() can wake it sooner. The
 * mutex guards only the _stop flag: the constructor starts the thread, and the destructor sets the
 * flag, wakes the thread and joins it. An exception from a sweep is logged and the loop carries
 * on.
 */
#include "ticket_responder.h"

#include "database.h"
#include "service_context.h"
#include "time_utils.h"

#include <chrono>

namespace zelko {
namespace {

// Longest wait between sweeps, so a due ticket is answered at most about this long after its time,
// even without a poke.
constexpr auto sweepInterval = std::chrono::milliseconds(100);

// English only when the locale is exactly "en"; any other value, including an empty one, gets the
// Persian text. The subject is inserted verbatim between quote marks.
std::string supportAnswer(const std::string &locale, const std::string &subject)
{
    if (locale == "en") {
        return "Hello, and thank you for contacting Zelko support. We have reviewed your request "
               "about \""
            + subject
            + "\" and the issue has been taken care of. If anything is still unclear, "
              "just reply to this ticket.";
    }
    return "سلام، از تماس شما با پشتیبانی زلکو سپاسگزاریم. درخواست شما درباره «" + subject
        + "» بررسی شد و پیگیری لازم انجام شده است. اگر هنوز پرسشی دارید، در همین تیکت پاسخ دهید.";
}

} // namespace

// _thread is declared after _ctx, _mutex, _wake and _stop, so it starts only once everything run()
// reads has been constructed.
TicketResponder::TicketResponder(ServiceContext &ctx)
    : _ctx(ctx)
    , _thread([this] { run(); })
{ }

TicketResponder::~TicketResponder()
{
    {
        std::lock_guard lock(_mutex);
        // Setting the flag under the lock means run() either sees it at the loop test or is
        // already inside wait_for and gets woken, so the notify cannot fall between the test and
        // the wait.
        _stop = true;
    }
    _wake.notify_all();
    _thread.join();
}

void TicketResponder::poke()
{
    // Notifies without the lock. A poke that arrives while a sweep is running wakes nobody, but
    // the next wait still ends within sweepInterval.
    _wake.notify_all();
}

void TicketResponder::run()
{
    std::unique_lock lock(_mutex);
    while (!_stop) {
        // The lock is released for the sweep so that the destructor and poke() are not held up by
        // database work.
        lock.unlock();
        try {
            answerDueTickets();
        } catch (const std::exception &error) {
            logLine(std::string("ticket responder: ") + error.what());
        }
        lock.lock();
        // Returns on timeout, on a notify or spuriously; in every case the loop re-checks _stop
        // and sweeps again.
        _wake.wait_for(lock, sweepInterval);
    }
}

void TicketResponder::answerDueTickets()
{
    // Milliseconds, the same unit the routes use when they store nowMillis() plus ticketReplyMs in
    // reply_due_at.
    const auto nowMs = nowMillis();
    const auto due = _ctx.db.query("SELECT t.id, t.subject, u.locale FROM tickets t JOIN users u ON u.id = t.user_id "
                                   "WHERE t.reply_due_at IS NOT NULL AND t.reply_due_at <= ?",
        { nowMs });
    for (const auto &ticket : due) {
        // The message is inserted only when the conditional UPDATE changed exactly one row. If a
        // reply pushed reply_due_at later in the meantime, the count is 0 and nothing is added.
        _ctx.db.transaction([&] {
            // Re-checked inside the transaction: the user may have written again meanwhile.
            if (_ctx.db.execute("UPDATE tickets SET status = 'answered', reply_due_at = NULL, "
                                "updated_at = ? WHERE id = ? AND reply_due_at IS NOT NULL "
                                "AND reply_due_at <= ?",
                    { nowSeconds(), ticket.integer("id"), nowMs })
                == 1) {
                _ctx.db.execute("INSERT INTO ticket_messages (ticket_id, author_type, body, created_at) "
                                "VALUES (?, 'admin', ?, ?)",
                    { ticket.integer("id"), supportAnswer(ticket.text("locale"), ticket.text("subject")),
                        nowSeconds() });
            }
        });
    }
}

} // namespace zelko
