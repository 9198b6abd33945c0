#include "providers/reply_stream.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

namespace zelko {

// Wraps one step of the generator (its begin or an increment) so that the reader's handle is known
// while it waits there: stop() can then resume the reader without the generator, which it destroys.
template <typename Advance> class ReplyStream::WaitAwaiter
{
public:
    WaitAwaiter(State &state, Advance advance)
        : _state(state)
        , _advance(std::move(advance))
    { }

    bool await_ready() const noexcept { return false; }

    std::coroutine_handle<> await_suspend(std::coroutine_handle<> reader) noexcept
    {
        _state.waiting = reader;
        return _advance.await_suspend(reader);
    }

    // False when the stream was stopped while the reader waited; the step's own result is then
    // gone with the generator and must not be read.
    bool await_resume()
    {
        _state.waiting = {};
        if (_state.stopped)
            return false;
        _state.position = _advance.await_resume();
        return true;
    }

private:
    State &_state;
    Advance _advance;
};

ReplyStream::ReplyStream(QCoro::AsyncGenerator<SseEvent> events)
    : _state(std::make_shared<State>())
{
    _state->events.emplace(std::move(events));
}

QCoro::Task<std::optional<SseEvent>> ReplyStream::next()
{
    return _next(_state);
}

QCoro::Task<std::optional<SseEvent>> ReplyStream::_next(std::shared_ptr<State> state)
{
    if (state->stopped)
        co_return std::nullopt;
    // Named awaiters: GCC 12 miscompiles a temporary awaiter co_awaited inside a condition.
    if (!state->position) {
        WaitAwaiter first(*state, state->events->begin());
        const bool advanced = co_await first;
        if (!advanced)
            co_return std::nullopt;
    } else if (*state->position != state->events->end()) {
        WaitAwaiter following(*state, ++*state->position);
        const bool advanced = co_await following;
        if (!advanced)
            co_return std::nullopt;
    }
    if (*state->position == state->events->end())
        co_return std::nullopt;
    // The event lives in the generator's frame, which a stop may destroy while the caller works.
    co_return std::move(**state->position);
}

void ReplyStream::stop()
{
    if (_state->stopped)
        return;
    _state->stopped = true;
    _state->position.reset();
    _state->events.reset();
    if (std::coroutine_handle<> reader = std::exchange(_state->waiting, {})) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [reader] { reader.resume(); }, Qt::QueuedConnection);
    }
}

} // namespace zelko
