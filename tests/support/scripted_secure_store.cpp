/*
 * Keeps a SecureStore's values in memory and lets the test script how each operation goes. Every
 * operation first counts itself, then `enter` applies the current mode: normal goes on, fail and
 * unavailable throw, and hang parks the coroutine in the shared State until `releaseHung` resumes
 * it. The coroutines hold the State by shared pointer, so their frames keep it alive on their own.
 */
#include "support/scripted_secure_store.h"

#include <utility>

namespace zelko::testing {

namespace {

using Mode = ScriptedSecureStore::Mode;
using State = ScriptedSecureStore::State;

// Suspends until the test releases hanging operations.
struct HangAwaiter
{
    State &state;
    bool await_ready() const noexcept { return false; }
    // The handle is only resumed by `releaseHung`; until then the operation stays suspended.
    void await_suspend(std::coroutine_handle<> handle) { state.hung.push_back(handle); }
    void await_resume() const noexcept { }
};

// Applies the mode of the store at the start of an operation: go on, fail, or hang until released.
QCoro::Task<void> enter(std::shared_ptr<State> state)
{
    // The mode is read once, at the start; changing it later does not affect an operation already
    // suspended.
    switch (state->mode) {
    case Mode::normal:
        co_return;
    case Mode::fail:
        throw SecureStoreError("the scripted store refused");
    case Mode::unavailable:
        throw SecureStoreUnavailable("the scripted store does not exist");
    case Mode::hang:
        co_await HangAwaiter { *state };
        co_return;
    }
}

QCoro::Task<std::optional<QString>> readFrom(std::shared_ptr<State> state, QString key)
{
    // Counted before the mode applies, so failing and hanging operations are counted too.
    ++state->reads;
    co_await enter(state);
    const auto it = state->values.constFind(key);
    co_return it == state->values.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

QCoro::Task<void> writeTo(std::shared_ptr<State> state, QString key, QString value)
{
    ++state->writes;
    co_await enter(state);
    state->values.insert(key, value);
}

QCoro::Task<void> removeFrom(std::shared_ptr<State> state, QString key)
{
    ++state->removes;
    co_await enter(state);
    state->values.remove(key);
}

} // namespace

ScriptedSecureStore::ScriptedSecureStore()
    : _state(std::make_shared<State>())
{ }

QCoro::Task<std::optional<QString>> ScriptedSecureStore::read(QString key)
{
    // Passing a copy of the shared pointer lets the coroutine frame keep the State alive.
    return readFrom(_state, std::move(key));
}

QCoro::Task<void> ScriptedSecureStore::write(QString key, QString value)
{
    return writeTo(_state, std::move(key), std::move(value));
}

QCoro::Task<void> ScriptedSecureStore::remove(QString key)
{
    return removeFrom(_state, std::move(key));
}

std::optional<QString> ScriptedSecureStore::stored(const QString &key) const
{
    const auto it = _state->values.constFind(key);
    // A direct lookup, not counted as a read and not subject to the mode.
    return it == _state->values.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

void ScriptedSecureStore::releaseHung()
{
    // Reset first so operations started after the release go through normally; the resumed ones
    // continue past their await without checking the mode again.
    _state->mode = Mode::normal;
    // `std::exchange` empties the list before resuming, so the loop never walks a vector changed
    // by a resumed coroutine.
    for (std::coroutine_handle<> handle : std::exchange(_state->hung, {}))
        handle.resume();
}

} // namespace zelko::testing
