/*
 * Describes one reply: the builder methods set status, headers, framing and head delay or append
 * steps and return the reply for chaining, `head()` renders the status line with its headers plus
 * the framing header, and the server then plays the steps in order.
 */
#include "support/scripted_reply.h"

namespace zelko::testing {

ScriptedReply::ScriptedReply(int status, QByteArray reason)
    : _status(status)
    , _reason(std::move(reason))
{ }

ScriptedReply ScriptedReply::json(int status, QByteArray body)
{
    return text(status, std::move(body), "application/json");
}

ScriptedReply ScriptedReply::text(int status, QByteArray body, QByteArray contentType)
{
    // Example: `text(404, ...)` gives the status line "HTTP/1.1 404 Refused"; any 2xx status is
    // given "OK".
    ScriptedReply reply(status, status / 100 == 2 ? QByteArray("OK") : QByteArray("Refused"));
    reply.header("Content-Type", std::move(contentType));
    reply.piece(std::move(body));
    return reply;
}

ScriptedReply ScriptedReply::eventStream(const QList<QByteArray> &pieces)
{
    ScriptedReply reply;
    reply.header("Content-Type", "text/event-stream");
    // Chunked framing turns each piece into one chunk, under the default 200 OK status.
    reply.framing(Framing::chunked);
    for (const QByteArray &bytes : pieces)
        reply.piece(bytes);
    return reply;
}

ScriptedReply &ScriptedReply::header(QByteArray name, QByteArray value)
{
    // Headers are kept in order with no deduplication, so a header given twice is sent twice.
    _headers.append({ std::move(name), std::move(value) });
    return *this;
}

ScriptedReply &ScriptedReply::framing(Framing framing)
{
    _framing = framing;
    return *this;
}

ScriptedReply &ScriptedReply::delayHead(std::chrono::milliseconds delay)
{
    _headDelay = delay;
    return *this;
}

ScriptedReply &ScriptedReply::piece(QByteArray bytes)
{
    // Only send steps carry bytes; the other kinds leave `bytes` empty.
    _steps.append({ Step::Kind::send, std::move(bytes), {} });
    return *this;
}

ScriptedReply &ScriptedReply::pause(std::chrono::milliseconds delay)
{
    _steps.append({ Step::Kind::pause, {}, delay });
    return *this;
}

ScriptedReply &ScriptedReply::stall()
{
    _steps.append({ Step::Kind::stall, {}, {} });
    return *this;
}

ScriptedReply &ScriptedReply::disconnect()
{
    _steps.append({ Step::Kind::disconnect, {}, {} });
    return *this;
}

QByteArray ScriptedReply::head() const
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(_status) + ' ' + _reason + "\r\n";
    for (const auto &[name, value] : _headers)
        head += name + ": " + value + "\r\n";
    switch (_framing) {
    case Framing::contentLength: {
        qsizetype length = 0;
        for (const Step &step : _steps)
            length += step.bytes.size();
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
        break;
    }
    case Framing::chunked:
        head += "Transfer-Encoding: chunked\r\n";
        break;
    case Framing::closeDelimited:
        head += "Connection: close\r\n";
        break;
    }
    // The blank line that ends the head.
    return head + "\r\n";
}

} // namespace zelko::testing
