#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <chrono>

namespace zelko::testing {

// A reply the test server sends byte for byte: the status line and headers as given, then the body
// in the given pieces, with pauses, a stall or a disconnect between them.
class ScriptedReply
{
public:
    enum class Framing
    {
        contentLength, // Content-Length is the size of every piece, sent or not
        chunked, // every piece is one chunk
        closeDelimited, // no length; the server closes the connection after the last piece
    };

    struct Step
    {
        enum class Kind
        {
            send,
            pause,
            stall,
            disconnect
        };
        Kind kind;
        QByteArray bytes;
        std::chrono::milliseconds pause { 0 };
    };

    explicit ScriptedReply(int status = 200, QByteArray reason = "OK");

    static ScriptedReply json(int status, QByteArray body);
    static ScriptedReply text(int status, QByteArray body, QByteArray contentType = "text/plain; charset=utf-8");
    // An event stream sent in the given pieces.
    static ScriptedReply eventStream(const QList<QByteArray> &pieces);

    ScriptedReply &header(QByteArray name, QByteArray value);
    ScriptedReply &framing(Framing framing);
    // Waits before the status line goes out.
    ScriptedReply &delayHead(std::chrono::milliseconds delay);
    ScriptedReply &piece(QByteArray bytes);
    ScriptedReply &pause(std::chrono::milliseconds delay);
    // Stops sending and keeps the connection open.
    ScriptedReply &stall();
    // Closes the connection, whatever the framing promised.
    ScriptedReply &disconnect();

    // The status line and headers, with the framing header added.
    QByteArray head() const;
    std::chrono::milliseconds headDelay() const { return _headDelay; }
    Framing framingMode() const { return _framing; }
    const QList<Step> &steps() const { return _steps; }

private:
    int _status;
    QByteArray _reason;
    QList<QPair<QByteArray, QByteArray>> _headers;
    Framing _framing = Framing::contentLength;
    std::chrono::milliseconds _headDelay { 0 };
    QList<Step> _steps;
};

} // namespace zelko::testing
