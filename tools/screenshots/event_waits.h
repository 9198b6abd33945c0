#pragma once

#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

class QWidget;

namespace zelko::shots {

// A step of the tour that did not come true: the tour stops with this text.
class TourFailure : public std::runtime_error
{
public:
    explicit TourFailure(const QString &what)
        : std::runtime_error(what.toStdString())
    { }
};

// Runs the event loop until `condition` holds, checking after every frame; throws TourFailure
// naming `what` when it does not hold within `limit`.
void waitUntil(const std::function<bool()> &condition, const QString &what,
    std::chrono::milliseconds limit = std::chrono::seconds(20));

// Runs the event loop until the window has nothing left to do for the eye: posted layouts and
// deletions delivered, every finite animation in it finished, and two frames painted after that.
// Endless animations (spinners) do not hold it up.
void settle(QWidget *window);

namespace detail {

template <typename T> struct TaskRun
{
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr failure;
    bool finished = false;
};

// Awaits the task and records how it ended, so that a task that throws still ends the wait.
template <typename T> QCoro::Task<void> observe(QCoro::Task<T> task, std::shared_ptr<TaskRun<T>> run)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            run->value.emplace(true);
        } else {
            run->value.emplace(co_await task);
        }
    } catch (...) {
        run->failure = std::current_exception();
    }
    run->finished = true;
}

} // namespace detail

// Runs the event loop until `task` ends; returns its value or rethrows its failure. A task that does
// not end within `limit` is a TourFailure naming `what`.
template <typename T>
T runTask(QCoro::Task<T> task, const QString &what, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    auto run = std::make_shared<detail::TaskRun<T>>();
    detail::observe(std::move(task), run);
    waitUntil([run] { return run->finished; }, what, limit);
    if (run->failure)
        std::rethrow_exception(run->failure);
    if constexpr (!std::is_void_v<T>)
        return std::move(*run->value);
}

} // namespace zelko::shots
