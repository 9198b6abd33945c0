#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <coroutine>
#include <memory>

class QTimer;

namespace zelko {

// Watches one network reply for the coroutine that reads it: bounds each phase of the exchange
// (the network layer has no connect or silence limit of its own), and wakes the reader from the
// event loop whenever something changed (headers, data, the end, a time-out).
//
// A monitor owns its reply. It is released through ReplyMonitor::Release, which aborts an
// unfinished reply (closing its connection) and drops any pending wake, so a reader that is
// destroyed mid-exchange leaves nothing behind that could resume it.
class ReplyMonitor : public QObject
{
public:
    struct Limits
    {
        std::chrono::milliseconds connect;
        std::chrono::milliseconds send;
        std::chrono::milliseconds receive;
    };

    struct Release
    {
        void operator()(ReplyMonitor *monitor) const;
    };

    class ChangeAwaiter
    {
    public:
        explicit ChangeAwaiter(ReplyMonitor &monitor)
            : _monitor(monitor)
        { }
        bool await_ready() const noexcept { return _monitor._changed; }
        void await_suspend(std::coroutine_handle<> reader) noexcept { _monitor._reader = reader; }
        void await_resume() noexcept { _monitor._changed = false; }

    private:
        ReplyMonitor &_monitor;
    };

    // The reply, or nullptr when its network manager deleted it.
    QNetworkReply *reply() const { return _reply; }
    // True once the reply has ended, in success or failure, or is gone.
    bool finished() const { return !_reply || _reply->isFinished(); }
    // True when a phase ran out of time and the monitor aborted the reply.
    bool timedOut() const { return _timedOut; }

    // Bounds how much of the body the reply holds for its reader: no more is handed over, and so
    // none is decoded, until the reader takes some. (The network layer's own thread still takes
    // what arrives off the socket.)
    void limitReadAhead(qint64 bytes);

    // Reads at most `maxBytes` of what has arrived; empty when nothing has. Under a read-ahead limit,
    // every read that reaches past what the reply holds gives the room back to the network thread
    // with an event posted there, so reads stay within what is held and the room is given back once
    // half of the limit has been read.
    QByteArray readArrived(qint64 maxBytes);

    // Stops the silence count while the reader deliberately leaves the body unread (its consumer is
    // busy), and starts it afresh when the reader waits for data again.
    void holdReceiveClock(bool held);

    // Resumes the reader at the next change, at once when something changed since it last looked.
    ChangeAwaiter nextChange() { return ChangeAwaiter(*this); }

    static std::unique_ptr<ReplyMonitor, Release> watch(QNetworkReply *reply, Limits limits);

private:
    enum class Phase
    {
        connecting,
        sending,
        receiving
    };

    ReplyMonitor(QNetworkReply *reply, Limits limits);

    void _onUpload(qint64 sent, qint64 total);
    void _enterReceiving();
    void _onRequestSent();
    void _onIncoming();
    void _onTimeout();
    void _noteChange();
    void _startClock(std::chrono::milliseconds limit);

    QPointer<QNetworkReply> _reply;
    Limits _limits;
    QTimer *_clock;
    // When the current phase runs out, and when the running clock fires (never later than that).
    std::chrono::steady_clock::time_point _deadline;
    std::chrono::steady_clock::time_point _clockDue;
    Phase _phase = Phase::connecting;
    qint64 _readAhead = 0;
    qint64 _readSinceRoomGiven = 0;
    bool _receiveHeld = false;
    bool _timedOut = false;
    bool _changed = false;
    bool _wakePosted = false;
    std::coroutine_handle<> _reader;
};

using ReplyMonitorPtr = std::unique_ptr<ReplyMonitor, ReplyMonitor::Release>;

} // namespace zelko
