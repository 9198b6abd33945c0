/*
 * Implements the non-template side of bounded waits: a shared state holds the watched task's
 * outcome, the parked coroutine and one timer made on first suspension. Whichever of settleBounded
 * or the timer's timeout runs first takes the waiter and resumes it, so the other finds nothing to
 * wake.
 */
#include "core/async/with_timeout.h"

#include <QTimer>

#include <utility>

namespace zelko {

namespace detail {

BoundedState::~BoundedState()
{
    // The timer exists only if the wait suspended; a task that finished first leaves it null.
    if (timer) {
        timer->stop();
        // The timer may be the very object whose signal is being delivered.
        timer->deleteLater();
    }
}

BoundedWait::BoundedWait(std::shared_ptr<BoundedState> state, std::chrono::milliseconds limit)
    : _state(std::move(state))
    , _limit(limit)
{ }

BoundedWait::~BoundedWait()
{
    // A waiting coroutine destroyed while suspended here must not be resumed later.
    if (_suspended)
        _state->waiter = {};
}

void BoundedWait::await_suspend(std::coroutine_handle<> waiter)
{
    _suspended = true;
    _state->waiter = waiter;
    if (!_state->timer) {
        _state->timer = new QTimer();
        _state->timer->setSingleShot(true);
        BoundedState *state = _state.get();
        // The lambda captures a raw pointer, not the shared_ptr, so the timer the state owns does
        // not keep that state alive.
        QObject::connect(_state->timer, &QTimer::timeout, _state->timer, [state] {
            // std::exchange empties the waiter before resuming, so a later settleBounded cannot
            // resume it a second time.
            if (auto waiting = std::exchange(state->waiter, {}))
                waiting.resume();
        });
    }
    _state->timer->start(_limit);
}

void BoundedWait::await_resume() noexcept
{
    _state->waiter = {};
    // A resume from settleBounded leaves the timer armed; stopping it here keeps it from firing
    // later.
    if (_state->timer)
        _state->timer->stop();
}

void settleBounded(BoundedState &state)
{
    state.finished = true;
    if (auto waiting = std::exchange(state.waiter, {}))
        waiting.resume();
}

} // namespace detail

QCoro::Task<bool> withTimeout(QCoro::Task<void> task, std::chrono::milliseconds limit)
{
    auto state = std::make_shared<detail::BoundedState>();
    detail::watchBounded(std::move(task), state);
    co_await detail::BoundedWait(state, limit);
    // Example: limit 3 s, task still running at 3 s; the timer resumes us, finished is false, so
    // false is returned while the task runs on.
    if (!state->finished)
        co_return false;
    if (state->error)
        std::rethrow_exception(state->error);
    co_return true;
}

} // namespace zelko
