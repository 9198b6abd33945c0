#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace zelko::testing {

// How a task ended: its value, its failure, or not at all within the limit.
template <typename T> struct Outcome
{
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    std::optional<Value> value;
    std::exception_ptr error;
    bool finished = false;

    bool succeeded() const { return finished && !error; }

    // The failure as `E`, or nullopt when the task succeeded or failed otherwise.
    template <typename E> std::optional<E> failure() const
    {
        if (!error)
            return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const E &failure) {
            return failure;
        } catch (...) {
            return std::nullopt;
        }
    }

    QByteArray describe() const
    {
        if (!finished)
            return "the task did not finish in time";
        if (!error)
            return "the task succeeded";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &failure) {
            return QByteArray("the task failed: ") + failure.what();
        } catch (...) {
            return "the task failed with a non-standard exception";
        }
    }
};

namespace detail {

template <typename T> struct SettleState
{
    Outcome<T> outcome;
    QEventLoop *loop = nullptr;
};

template <typename T> void markFinished(SettleState<T> &state)
{
    state.outcome.finished = true;
    if (state.loop)
        state.loop->quit();
}

template <typename T> QCoro::Task<void> watch(QCoro::Task<T> task, std::shared_ptr<SettleState<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            state->outcome.value.emplace();
        } else {
            state->outcome.value.emplace(co_await task);
        }
    } catch (...) {
        state->outcome.error = std::current_exception();
    }
    markFinished(*state);
}

} // namespace detail

// Runs the event loop until `task` ends or `limit` passes. A task still running at the limit is left
// to run on; it writes into state it shares with nobody else.
template <typename T> Outcome<T> settle(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    auto state = std::make_shared<detail::SettleState<T>>();
    detail::watch(std::move(task), state);
    if (!state->outcome.finished) {
        QEventLoop loop;
        state->loop = &loop;
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec();
        state->loop = nullptr;
    }
    return std::move(state->outcome);
}

} // namespace zelko::testing

// Awaits `task` in a test function; fails the test unless it succeeds, else binds its value to `var`.
#define ZELKO_AWAIT(var, task)                                                                                         \
    auto var##Outcome = ::zelko::testing::settle(task);                                                                \
    QVERIFY2(var##Outcome.succeeded(), var##Outcome.describe().constData());                                           \
    auto var = std::move(*var##Outcome.value)

// Awaits a task without a value; fails the test unless it succeeds.
#define ZELKO_AWAIT_VOID(task)                                                                                         \
    do {                                                                                                               \
        const auto outcome = ::zelko::testing::settle(task);                                                           \
        QVERIFY2(outcome.succeeded(), outcome.describe().constData());                                                 \
    } while (false)

// Awaits `task` in a test function; fails the test unless it fails with `Type`, else binds the
// failure to `var`.
#define ZELKO_AWAIT_FAILURE(var, Type, task)                                                                           \
    auto var##Outcome = ::zelko::testing::settle(task);                                                                \
    QVERIFY2(var##Outcome.failure<Type>().has_value(), var##Outcome.describe().constData());                           \
    const Type var = *var##Outcome.failure<Type>()
