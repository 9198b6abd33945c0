/*
 * Runs each streamed POST on a worker thread. post queues _start on the thread's context object,
 * and _start sends the request and passes the reply to the _pump coroutine. _readEvents waits for
 * a success status, then feeds body pieces to an SseDecoder and pushes the events into the
 * EventHandover that the GUI thread reads. _running counts live pumps and _streams keeps weak
 * links to their handovers, so _stopAll can stop every writer, wait for the pumps and finish each
 * handover still held.
 */
#include "core/api/stream_reader_thread.h"

#include "core/api/api_exception.h"
#include "core/api/network_error.h"
#include "core/api/reply_failure.h"
#include "core/api/sse_decoder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace zelko {

namespace {

// The message of the ApiException thrown when a success reply cannot be read; built once, on first
// use.
const QString &streamUnreadableText()
{
    static const QString text = QStringLiteral("پاسخ جریانی قابل خواندن نیست.");
    return text;
}

// How long stopping waits for the streams in flight to wind down before it gives up on them.
constexpr std::chrono::seconds stopWait { 5 };

} // namespace

// The context is moved before the thread starts, so every call queued to it runs on that thread.
StreamReaderThread::StreamReaderThread()
    : _context(std::make_unique<QObject>())
{
    _thread.setObjectName(QStringLiteral("stream reader"));
    _context->moveToThread(&_thread);
    _thread.start();
}

// The blocking call returns only once _stopAll has run on the worker thread, so the manager is
// deleted there before the thread quits. The destructor must therefore run on another thread.
StreamReaderThread::~StreamReaderThread()
{
    QMetaObject::invokeMethod(
        _context.get(), [this] { _stopAll(); }, Qt::BlockingQueuedConnection);
    _thread.quit();
    _thread.wait();
}

// The handover is returned at once. The request and body move into the queued call, and _start
// runs later on the worker thread.
std::shared_ptr<EventHandover> StreamReaderThread::post(
    QNetworkRequest request, QByteArray body, ReplyMonitor::Limits limits)
{
    auto handover = std::make_shared<EventHandover>(_context.get());
    QMetaObject::invokeMethod(
        _context.get(),
        [this, handover, request = std::move(request), body = std::move(body), limits]() mutable {
            _start(std::move(handover), std::move(request), std::move(body), limits);
        },
        Qt::QueuedConnection);
    return handover;
}

void StreamReaderThread::_start(
    std::shared_ptr<EventHandover> handover, QNetworkRequest request, QByteArray body, ReplyMonitor::Limits limits)
{
    // The manager is created on first use, so it is made on the worker thread and parented to the
    // context there.
    if (!_network) {
        _network = new QNetworkAccessManager(_context.get());
        _network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    }
    // Expired links are pruned at each start, so the list holds only streams that may still be
    // alive.
    _streams.removeIf([](const std::weak_ptr<EventHandover> &stream) { return stream.expired(); });
    _streams.append(handover);
    ++_running;
    // The returned task is not kept, so the pump reports its end through handover->finish and
    // _running instead of through a result.
    _pump(this, std::move(handover), _network->post(request, body), limits);
}

// A normal end, a co_return on cancel and a throw all reach finish once, with the exception or
// null. The last pump to end calls _onIdle, which _stopAll sets while it waits.
QCoro::Task<void> StreamReaderThread::_pump(StreamReaderThread *owner, std::shared_ptr<EventHandover> handover,
    QNetworkReply *reply, ReplyMonitor::Limits limits)
{
    std::exception_ptr failure;
    try {
        co_await _readEvents(*handover, reply, limits);
    } catch (...) {
        failure = std::current_exception();
    }
    handover->finish(failure);
    if (--owner->_running == 0 && owner->_onIdle)
        owner->_onIdle();
}

QCoro::Task<void> StreamReaderThread::_readEvents(
    EventHandover &handover, QNetworkReply *reply, ReplyMonitor::Limits limits)
{
    const ReplyMonitorPtr monitor = ReplyMonitor::watch(reply, limits);
    monitor->limitReadAhead(readBufferBytes);
    // The abort holds a QPointer, so an abort asked after the reply is deleted does nothing.
    handover.setAbort([reply = QPointer<QNetworkReply>(reply)] {
        if (reply && !reply->isFinished())
            reply->abort();
    });

    // No event before the status is known to be a success.
    while (!monitor->finished() && !replyStatus(*monitor->reply())) {
        // A cancel while waiting for the status returns without an error.
        co_await monitor->nextChange();
        if (handover.cancelled())
            co_return;
    }
    // A status outside 2xx, such as 404, is reported by replyFailure. The fallback is used only
    // when the reply ended with no error and no status.
    const std::optional<int> status = monitor->reply() ? replyStatus(*monitor->reply()) : std::nullopt;
    if (!status || *status < 200 || *status > 299)
        throw replyFailure(*monitor, 0)
            .value_or(NetworkError(NetworkError::Kind::other, QStringLiteral("The server sent no response.")));
    if (!monitor->reply()->isReadable())
        throw ApiException(streamUnreadableText());

    // Wakes the reader at most once a frame: a wake held back is given when the frame is over.
    QTimer pacer;
    pacer.setSingleShot(true);
    // When publish returns a wait, the single-shot pacer publishes again after it. A pacer already
    // running is left alone, so delayed publishes do not pile up.
    const auto publish = [&handover, &pacer] {
        if (const auto wait = handover.publish(); wait && !pacer.isActive())
            pacer.start(*wait);
    };
    QObject::connect(&pacer, &QTimer::timeout, &pacer, publish);

    SseDecoder decoder;
    // Counts the body bytes taken from the reply, for replyFailure's check against the declared
    // length.
    qint64 received = 0;
    for (;;) {
        if (handover.cancelled())
            co_return;
        bool pushed = false;
        // Events are cut only while the handover has room, so a slow reader leaves the rest in the
        // decoder and, through the read-ahead limit, in the network layer.
        while (handover.hasRoom()) {
            const qsizetype before = decoder.pendingBytes();
            std::optional<SseEvent> event = decoder.next();
            if (!event)
                break;
            // The size is what this event took from the decoder: the drop in pendingBytes across
            // next().
            handover.push(std::move(*event), before - decoder.pendingBytes());
            pushed = true;
        }
        if (pushed)
            publish();
        if (!handover.hasRoom()) {
            // The reader is busy with what it holds; its silence is not the network's.
            monitor->holdReceiveClock(true);
            co_await handover.room();
            monitor->holdReceiveClock(false);
            continue;
        }
        // Reads only after the decoder has no complete event left. An empty piece means nothing
        // has arrived yet.
        const QByteArray piece = monitor->readArrived(readBufferBytes);
        if (!piece.isEmpty()) {
            received += piece.size();
            decoder.feed(piece);
            continue;
        }
        // finished is checked only after an empty read, so data left in a finished reply is
        // drained first.
        if (monitor->finished())
            break;
        co_await monitor->nextChange();
    }
    // A time-out, a network error or a short body throws before the last block is cut, so a
    // truncated stream does not end with a partial event.
    if (std::optional<NetworkError> failure = replyFailure(*monitor, received))
        throw *failure;
    if (std::optional<SseEvent> last = decoder.finish())
        handover.push(std::move(*last), 0);
}

void StreamReaderThread::_stopAll()
{
    // Each stream gets the same cancelled exception, first as its writer's stop, then as its
    // reader's finish.
    const std::exception_ptr reason = std::make_exception_ptr(NetworkError::cancelled());
    for (const std::weak_ptr<EventHandover> &stream : std::as_const(_streams)) {
        if (const std::shared_ptr<EventHandover> handover = stream.lock())
            handover->stopWriter(reason);
    }
    // A nested event loop lets the pumps run their last steps on this thread, for up to stopWait.
    // _onIdle quits the loop early once _running reaches 0.
    if (_running > 0) {
        QEventLoop windDown;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &windDown, &QEventLoop::quit);
        limit.start(stopWait);
        _onIdle = [&windDown] { windDown.quit(); };
        windDown.exec();
        _onIdle = {};
    }
    // A stream that did not wind down in time is left where it stands; its reader is told now.
    for (const std::weak_ptr<EventHandover> &stream : std::as_const(_streams)) {
        if (const std::shared_ptr<EventHandover> handover = stream.lock())
            handover->finish(reason);
    }
    _streams.clear();
    // Deleted here, on its own thread. It is set to null, so a later start would create a new one.
    delete std::exchange(_network, nullptr);
}

} // namespace zelko
