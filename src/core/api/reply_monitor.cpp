#include "core/api/reply_monitor.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace zelko {

ReplyMonitorPtr ReplyMonitor::watch(QNetworkReply *reply, Limits limits)
{
    return ReplyMonitorPtr(new ReplyMonitor(reply, limits));
}

ReplyMonitor::ReplyMonitor(QNetworkReply *reply, Limits limits)
    : _reply(reply)
    , _limits(limits)
    , _clock(new QTimer(this))
{
    _clock->setSingleShot(true);
    connect(_clock, &QTimer::timeout, this, &ReplyMonitor::_onTimeout);
    connect(reply, &QNetworkReply::uploadProgress, this, &ReplyMonitor::_onUpload);
    connect(reply, &QNetworkReply::requestSent, this, &ReplyMonitor::_onRequestSent);
    connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyMonitor::_onIncoming);
    connect(reply, &QNetworkReply::readyRead, this, &ReplyMonitor::_onIncoming);
    connect(reply, &QNetworkReply::downloadProgress, this, &ReplyMonitor::_onIncoming);
    connect(reply, &QNetworkReply::finished, this, [this] {
        _clock->stop();
        _noteChange();
    });
    connect(reply, &QObject::destroyed, this, &ReplyMonitor::_noteChange);
    _startClock(_limits.connect);
}

void ReplyMonitor::Release::operator()(ReplyMonitor *monitor) const
{
    monitor->_reader = {};
    monitor->_clock->stop();
    if (QNetworkReply *reply = monitor->_reply) {
        QObject::disconnect(reply, nullptr, monitor, nullptr);
        if (!reply->isFinished())
            reply->abort();
        reply->deleteLater();
    }
    // A wake may already be queued for this monitor, and the release may run inside one.
    monitor->deleteLater();
}

void ReplyMonitor::limitReadAhead(qint64 bytes)
{
    _readAhead = bytes;
    if (_reply)
        _reply->setReadBufferSize(bytes);
}

QByteArray ReplyMonitor::readArrived(qint64 maxBytes)
{
    if (!_reply || !_reply->isOpen())
        return {};
    // A body the network layer decodes (a content encoding) is held by its decoder, not by the
    // reply: only reads that reach the reader get it.
    if (_readAhead <= 0 || _reply->hasRawHeader("Content-Encoding"))
        return _reply->read(maxBytes);
    const qint64 held = _reply->bytesAvailable();
    if (held <= 0)
        return {};
    const qint64 take = std::min(held, maxBytes);
    _readSinceRoomGiven += take;
    if (take < held || _readSinceRoomGiven < _readAhead / 2)
        return _reply->read(take);
    // One byte past what is held reaches the reader, which gives the room back.
    _readSinceRoomGiven = 0;
    return _reply->read(take + 1);
}

void ReplyMonitor::_onRequestSent()
{
    // The network layer sets its request up from the event loop and loses a limit given before
    // that. Given again once the request has gone out, it reaches the layer's own reader, normally
    // before the response begins.
    if (_readAhead > 0 && _reply)
        _reply->setReadBufferSize(_readAhead);
    _enterReceiving();
}

void ReplyMonitor::holdReceiveClock(bool held)
{
    _receiveHeld = held;
    if (_phase != Phase::receiving || finished())
        return;
    if (held)
        _clock->stop();
    else
        _startClock(_limits.receive);
}

void ReplyMonitor::_onUpload(qint64 sent, qint64 total)
{
    if (_phase == Phase::receiving || sent <= 0)
        return;
    if (total > 0 && sent >= total) {
        _enterReceiving();
        return;
    }
    _phase = Phase::sending;
    _startClock(_limits.send);
}

void ReplyMonitor::_enterReceiving()
{
    _phase = Phase::receiving;
    if (!_receiveHeld)
        _startClock(_limits.receive);
}

void ReplyMonitor::_onIncoming()
{
    _enterReceiving();
    _noteChange();
}

void ReplyMonitor::_onTimeout()
{
    if (finished())
        return;
    // The phase was given more time after the clock was set (see _startClock).
    const auto now = std::chrono::steady_clock::now();
    if (now < _deadline) {
        _clockDue = _deadline;
        _clock->start(std::chrono::ceil<std::chrono::milliseconds>(_deadline - now));
        return;
    }
    _timedOut = true;
    _reply->abort();
}

void ReplyMonitor::_noteChange()
{
    _changed = true;
    if (!_reader || _wakePosted)
        return;
    // Resume from the event loop, never from inside the reply's own signal.
    _wakePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _wakePosted = false;
            if (auto reader = std::exchange(_reader, {}))
                reader.resume();
        },
        Qt::QueuedConnection);
}

void ReplyMonitor::_startClock(std::chrono::milliseconds limit)
{
    if (finished())
        return;
    _deadline = std::chrono::steady_clock::now() + limit;
    // A stream arrives in many small pieces, each of which gives the phase its time afresh; moving
    // the timer for each costs more than reading the piece. A timer that fires no later than the
    // new deadline is left running and set again for the rest when it fires.
    if (_clock->isActive() && _clockDue <= _deadline)
        return;
    _clockDue = _deadline;
    _clock->start(limit);
}

} // namespace zelko
