#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>

class QTimer;

namespace zelko {

namespace detail {

// Shared by a bounded wait and the task it watches. Whichever of the two ends last releases it, so
// a task that finishes after its waiter gave up writes into live memory and wakes nobody.
struct BoundedState
{
    BoundedState() = default;
    BoundedState(const BoundedState &) = delete;
    BoundedState &operator=(const BoundedState &) = delete;
    ~BoundedState();

    bool finished = false;
    std::exception_ptr error;
    std::coroutine_handle<> waiter;
    QTimer *timer = nullptr;
};

template <typename T> struct BoundedValueState : BoundedState
{
    std::optional<T> value;
};

// Suspends until the watched task finishes or `limit` elapses, whichever comes first.
class BoundedWait
{
public:
    BoundedWait(std::shared_ptr<BoundedState> state, std::chrono::milliseconds limit);
    ~BoundedWait();

    bool await_ready() const noexcept { return _state->finished; }
    void await_suspend(std::coroutine_handle<> waiter);
    void await_resume() noexcept;

private:
    std::shared_ptr<BoundedState> _state;
    std::chrono::milliseconds _limit;
    bool _suspended = false;
};

// Wakes the waiter, if one is still waiting, once the watched task has finished.
void settleBounded(BoundedState &state);

template <typename T> QCoro::Task<void> watchBounded(QCoro::Task<T> task, std::shared_ptr<BoundedValueState<T>> state)
{
    try {
        state->value.emplace(co_await task);
    } catch (...) {
        state->error = std::current_exception();
    }
    settleBounded(*state);
}

inline QCoro::Task<void> watchBounded(QCoro::Task<void> task, std::shared_ptr<BoundedState> state)
{
    try {
        co_await task;
    } catch (...) {
        state->error = std::current_exception();
    }
    settleBounded(*state);
}

} // namespace detail

// Awaits `task` for at most `limit`. Gives its value when it finishes in time, rethrows its failure
// when it fails in time, and gives nullopt when the time runs out first.
//
// A task that runs out of time is not stopped: it runs on to its end and its value or failure is
// dropped. Whatever it holds (a network request, a store job) stays busy until then, so a caller
// that must stop the work aborts it itself. The task may finish long after this call returned; the
// state the two share lives until both are done.
//
//     // The stored language, waiting at most 3 seconds; nullopt when the store took longer.
//     std::optional<std::optional<QString>> code = co_await withTimeout(localeStorage.read(), 3s);
//
// Work that should go on and be used after the wait gave up (a fetch whose result is adopted when
// it comes) is a task that stores its own result; only the wait for it is bounded here.
template <typename T> QCoro::Task<std::optional<T>> withTimeout(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    auto state = std::make_shared<detail::BoundedValueState<T>>();
    detail::watchBounded(std::move(task), state);
    co_await detail::BoundedWait(state, limit);
    if (!state->finished)
        co_return std::nullopt;
    if (state->error)
        std::rethrow_exception(state->error);
    co_return std::move(state->value);
}

// As above for a task without a value: true when it finished in time, false when the time ran out.
QCoro::Task<bool> withTimeout(QCoro::Task<void> task, std::chrono::milliseconds limit);

} // namespace zelko
