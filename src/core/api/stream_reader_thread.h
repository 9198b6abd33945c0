#pragma once

#include "core/api/event_handover.h"
#include "core/api/reply_monitor.h"

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QThread>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace zelko {

// Reads streamed replies on a thread of their own. At a fast model's pace a reply arrives as
// hundreds of small packets a second; read on the GUI thread, every packet would wake it and pass
// through several events. Here the packets are read and cut into events on this thread, and the GUI
// thread takes them in batches through an EventHandover, at most once a frame.
//
// The thread has its own network manager, with the same redirect rule as the client's. Destroying
// the reader stops every stream in flight (a reader still waiting is told the call was cancelled)
// and waits for the thread.
class StreamReaderThread
{
public:
    // How much of a reply's body the network layer holds ahead of the decoder.
    static constexpr qint64 readBufferBytes = 64 * 1024;

    StreamReaderThread();
    ~StreamReaderThread();
    StreamReaderThread(const StreamReaderThread &) = delete;
    StreamReaderThread &operator=(const StreamReaderThread &) = delete;

    // Posts `body` with `request` and cuts the response into events for the returned handover.
    // Called on the GUI thread, which then reads the handover.
    std::shared_ptr<EventHandover> post(QNetworkRequest request, QByteArray body, ReplyMonitor::Limits limits);

private:
    static QCoro::Task<void> _pump(StreamReaderThread *owner, std::shared_ptr<EventHandover> handover,
        QNetworkReply *reply, ReplyMonitor::Limits limits);
    static QCoro::Task<void> _readEvents(EventHandover &handover, QNetworkReply *reply, ReplyMonitor::Limits limits);
    void _start(
        std::shared_ptr<EventHandover> handover, QNetworkRequest request, QByteArray body, ReplyMonitor::Limits limits);
    void _stopAll();

    QThread _thread;
    // Lives in the thread; the handovers post the writers' wakes to it.
    std::unique_ptr<QObject> _context;
    // The thread's own, from here on touched only there.
    QNetworkAccessManager *_network = nullptr;
    QList<std::weak_ptr<EventHandover>> _streams;
    int _running = 0;
    std::function<void()> _onIdle;
};

} // namespace zelko
