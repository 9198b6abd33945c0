#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <type_traits>

namespace zelko {

// Runs `work` on a thread of the global pool and hands its result, or the exception it threw, to a
// future a coroutine can await (qcoro/qcorofuture.h): long decoding then leaves the GUI thread free
// to draw frames. `work` must own what it reads; it is copied into the pool's queue.
template <typename Work> QFuture<std::invoke_result_t<Work>> runInBackground(Work work)
{
    using Result = std::invoke_result_t<Work>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        try {
            promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

} // namespace zelko
