#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>

namespace zelko {

// Suspends the calling coroutine for `duration`; it resumes from the event loop.
QCoro::Task<void> sleepFor(std::chrono::milliseconds duration);

// Resumes the calling coroutine from the event loop once the events already queued have run. A
// coroutine that completes many steps without really waiting (a generator handing over a burst of
// ready events) calls it now and then, so it starts again from a fresh stack instead of nesting
// one resumption inside the next.
QCoro::Task<void> yieldToEventLoop();

} // namespace zelko
