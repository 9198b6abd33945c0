#pragma once

#include "core/api/sse_event.h"

#include <QElapsedTimer>
#include <QList>

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QObject;

namespace zelko {

// Carries the events of one streamed reply from the thread that reads the network to the GUI
// thread, which consumes them. The writer cuts events into the handover; the reader takes all that
// is there at once, and is woken for new events at most once a frame, however many packets came in
// between. While the reader has a full handover to take (it is busy) the writer reads no further,
// so what is held stays bounded and the network waits.
//
// Each side is resumed from its own thread's event loop, never from inside a call of the other.
class EventHandover : public std::enable_shared_from_this<EventHandover>
{
public:
    struct Batch
    {
        QList<SseEvent> events;
        // The stream is over after these events; `failure` tells how when it failed.
        bool ended = false;
        std::exception_ptr failure;
    };

    // Bytes of the stream the events held for the reader may have been cut from before the writer
    // waits. One event always fits, however large.
    static constexpr qsizetype capacityBytes = 64 * 1024;
    // The reader is woken no more often than this.
    static constexpr std::chrono::milliseconds frame { 16 };

    // Created on the GUI thread, which reads; `writerContext` lives in the writer's thread and must
    // outlive the writer's work on this handover.
    explicit EventHandover(QObject *writerContext);

    // Reader side.
    class TakeAwaiter
    {
    public:
        explicit TakeAwaiter(EventHandover &handover)
            : _handover(handover)
        { }
        bool await_ready() const;
        bool await_suspend(std::coroutine_handle<> reader);
        Batch await_resume() { return _handover._takeBatch(); }

    private:
        EventHandover &_handover;
    };
    // Everything handed over so far, once there is something: events or the end.
    TakeAwaiter take() { return TakeAwaiter(*this); }
    // The reader is gone: the writer stops at its next step.
    void cancel();

    // Writer side.
    class RoomAwaiter
    {
    public:
        explicit RoomAwaiter(EventHandover &handover)
            : _handover(handover)
        { }
        bool await_ready() const;
        bool await_suspend(std::coroutine_handle<> writer);
        void await_resume() const noexcept { }

    private:
        EventHandover &_handover;
    };
    bool cancelled() const;
    bool hasRoom() const;
    // Resumes the writer once the reader has taken what is held, or cancelled.
    RoomAwaiter room() { return RoomAwaiter(*this); }
    // `weight`: the bytes of the stream the event was cut from.
    void push(SseEvent event, qsizetype weight);
    // Wakes a waiting reader for what was pushed. When it was woken less than a frame ago, gives
    // how long the writer should wait before publishing again.
    std::optional<std::chrono::milliseconds> publish();
    // How to stop the network transfer when the reader cancels; called on the writer's thread.
    void setAbort(std::function<void()> abort);
    // Stops an unfinished writer from its own thread: the reader, if it still reads, is told
    // `reason` once the writer has wound down.
    void stopWriter(std::exception_ptr reason);
    // The writer is done: the reader gets what is held, then the end (or the failure). Only the
    // first call counts.
    void finish(std::exception_ptr failure);

private:
    bool _readyLocked() const { return !_events.isEmpty() || _ended; }
    bool _hasRoomLocked() const { return _weight < capacityBytes; }
    void _postReaderWakeLocked();
    Batch _takeBatch();
    // Resumes the side waiting in `waiting`, if it still waits; runs on that side's thread.
    void _resume(std::coroutine_handle<> &waiting, bool &wakePosted);
    void _interruptWriter();

    mutable std::mutex _mutex;
    QObject *const _writerContext;
    QList<SseEvent> _events;
    qsizetype _weight = 0;
    bool _ended = false;
    bool _cancelled = false;
    bool _writerDone = false;
    std::exception_ptr _failure;
    std::coroutine_handle<> _reader;
    std::coroutine_handle<> _writer;
    bool _readerWakePosted = false;
    bool _writerWakePosted = false;
    QElapsedTimer _sinceReaderWake;
    // Writer's thread only.
    std::function<void()> _abort;
};

} // namespace zelko
