/*
 * One mutex guards all the shared state of both sides. Each awaiter checks readiness, then checks
 * again under the lock before storing its coroutine handle. A wake is a queued call into the other
 * side's context: the application object for the reader, writerContext for the writer. A posted
 * flag keeps at most one wake pending per side. Each posted lambda holds a shared_ptr, so the
 * handover outlives its pending wakes. _resume clears the handle under the lock and resumes
 * outside it, so the resumed side can lock again.
 */
#include "core/api/event_handover.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

namespace zelko {

EventHandover::EventHandover(QObject *writerContext)
    : _writerContext(writerContext)
{ }

bool EventHandover::TakeAwaiter::await_ready() const
{
    const std::lock_guard lock(_handover._mutex);
    return _handover._readyLocked();
}

bool EventHandover::TakeAwaiter::await_suspend(std::coroutine_handle<> reader)
{
    // Checked again under the lock: the writer may have handed something over since, and it wakes
    // only a reader it finds waiting.
    const std::lock_guard lock(_handover._mutex);
    if (_handover._readyLocked())
        return false;
    _handover._reader = reader;
    return true;
}

bool EventHandover::RoomAwaiter::await_ready() const
{
    const std::lock_guard lock(_handover._mutex);
    return _handover._cancelled || _handover._hasRoomLocked();
}

bool EventHandover::RoomAwaiter::await_suspend(std::coroutine_handle<> writer)
{
    const std::lock_guard lock(_handover._mutex);
    if (_handover._cancelled || _handover._hasRoomLocked())
        return false;
    _handover._writer = writer;
    return true;
}

EventHandover::Batch EventHandover::_takeBatch()
{
    const std::lock_guard lock(_mutex);
    // The reader takes the whole queue and the weight drops to zero, so the writer has room again;
    // the failure is copied, not cleared.
    Batch batch { std::exchange(_events, {}), _ended, _failure };
    _weight = 0;
    // A waiting writer is suspended, so its context is still there.
    if (_writer && !_writerWakePosted) {
        _writerWakePosted = true;
        QMetaObject::invokeMethod(
            _writerContext, [self = shared_from_this()] { self->_resume(self->_writer, self->_writerWakePosted); },
            Qt::QueuedConnection);
    }
    return batch;
}

void EventHandover::cancel()
{
    const std::lock_guard lock(_mutex);
    if (_cancelled)
        return;
    _cancelled = true;
    // Without a reader handle, later publish and finish calls post no wake.
    _reader = {};
    _events.clear();
    // The writer is interrupted on its own thread, since _abort belongs to that thread; a finished
    // writer has nothing to interrupt.
    if (!_writerDone) {
        QMetaObject::invokeMethod(
            _writerContext, [self = shared_from_this()] { self->_interruptWriter(); }, Qt::QueuedConnection);
    }
}

bool EventHandover::cancelled() const
{
    const std::lock_guard lock(_mutex);
    return _cancelled;
}

bool EventHandover::hasRoom() const
{
    const std::lock_guard lock(_mutex);
    return _hasRoomLocked();
}

void EventHandover::push(SseEvent event, qsizetype weight)
{
    const std::lock_guard lock(_mutex);
    // After cancel, events are dropped so nothing piles up for a reader that is gone.
    if (_cancelled)
        return;
    _events.append(std::move(event));
    _weight += weight;
}

std::optional<std::chrono::milliseconds> EventHandover::publish()
{
    const std::lock_guard lock(_mutex);
    if (!_reader || _readerWakePosted || _events.isEmpty())
        return std::nullopt;
    // The timer is unset until the first wake, so the first publish wakes at once. Woken 10 ms ago
    // with a 16 ms frame, it returns 6 ms.
    if (_sinceReaderWake.isValid()) {
        const std::chrono::milliseconds since(_sinceReaderWake.elapsed());
        if (since < frame)
            return frame - since;
    }
    _postReaderWakeLocked();
    return std::nullopt;
}

void EventHandover::setAbort(std::function<void()> abort)
{
    _abort = std::move(abort);
}

void EventHandover::stopWriter(std::exception_ptr reason)
{
    {
        const std::lock_guard lock(_mutex);
        if (_writerDone)
            return;
        // Marking it cancelled stops the writer at its next step; finish keeps this reason over
        // its own failure.
        _cancelled = true;
        _failure = std::move(reason);
    }
    // _interruptWriter takes the mutex itself, so it runs only after the lock is released.
    _interruptWriter();
}

void EventHandover::finish(std::exception_ptr failure)
{
    // The abort hook is writer-thread state outside the mutex, and the transfer it would stop is
    // over.
    _abort = {};
    const std::lock_guard lock(_mutex);
    if (_writerDone)
        return;
    _ended = true;
    _writerDone = true;
    if (!_failure)
        _failure = std::move(failure);
    // The end is posted at once, without publish's frame wait.
    if (_reader && !_readerWakePosted)
        _postReaderWakeLocked();
}

void EventHandover::_postReaderWakeLocked()
{
    _readerWakePosted = true;
    // Restarted on each wake, so publish measures the next frame from here.
    _sinceReaderWake.start();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self = shared_from_this()] { self->_resume(self->_reader, self->_readerWakePosted); }, Qt::QueuedConnection);
}

void EventHandover::_resume(std::coroutine_handle<> &waiting, bool &wakePosted)
{
    std::coroutine_handle<> side;
    {
        const std::lock_guard lock(_mutex);
        wakePosted = false;
        // Taking the handle means a second wake, or one after cancel cleared it, resumes nothing.
        side = std::exchange(waiting, {});
    }
    if (side)
        side.resume();
}

void EventHandover::_interruptWriter()
{
    std::coroutine_handle<> writer;
    {
        const std::lock_guard lock(_mutex);
        writer = std::exchange(_writer, {});
    }
    // A writer suspended in room() is resumed directly and then sees it is cancelled.
    if (writer) {
        writer.resume();
        return;
    }
    // The writer waits on the network: ending the transfer wakes it.
    if (_abort)
        _abort();
}

} // namespace zelko
