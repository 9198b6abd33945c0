#pragma once

#include "core/api/sse_event.h"

#include <qcoro/qcoroasyncgenerator.h>
#include <qcoro/qcorotask.h>

#include <coroutine>
#include <memory>
#include <optional>

namespace zelko {

// The events of one streamed reply, read one at a time, with a way to abandon the stream from
// outside the reader.
//
// Stopping destroys the event generator, which aborts its request. A reader waiting for the next
// event is then resumed from the event loop and told the stream is over; it is never resumed from
// inside the call that stopped it, so whatever stopped the stream finishes its own work first.
class ReplyStream
{
public:
    explicit ReplyStream(QCoro::AsyncGenerator<SseEvent> events);

    // The next event, or nothing when the stream has ended or was stopped. A failure of the stream
    // is thrown. One reader at a time.
    QCoro::Task<std::optional<SseEvent>> next();

    void stop();
    bool stopped() const { return _state->stopped; }

private:
    using Events = QCoro::AsyncGenerator<SseEvent>;

    struct State
    {
        std::optional<Events> events;
        std::optional<Events::iterator> position;
        // The reader while it waits inside the generator.
        std::coroutine_handle<> waiting;
        bool stopped = false;
    };

    template <typename Advance> class WaitAwaiter;

    static QCoro::Task<std::optional<SseEvent>> _next(std::shared_ptr<State> state);

    std::shared_ptr<State> _state;
};

} // namespace zelko
