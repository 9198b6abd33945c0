/*
 * Serves scripted HTTP/1.1 replies on loopback: the listening server wraps each accepted socket in
 * a Connection, which buffers its input, parses one request at a time, records it on the server
 * and plays the reply that `_replyFor` picks by method and path. While a reply is playing, new
 * bytes only pile up in the buffer; parsing resumes on a later event-loop turn once the reply's
 * steps are done, so requests on one connection are answered strictly in order. Connections are
 * children of the server and are tracked through QPointer, so one that deleted itself after a
 * disconnect reads as null.
 */
#include "support/scripted_http_server.h"

#include <QTcpSocket>
#include <QTimer>

#include <stdexcept>

namespace zelko::testing {

namespace {

QByteArray routeKey(const QByteArray &method, const QByteArray &path)
{
    // The query is not part of the key, so "/a?x=1" and "/a?y=2" share the route "GET /a".
    return method + ' ' + path;
}

} // namespace

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        // The match ignores case and the first matching header wins, so a repeated header yields
        // only its first value.
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    // A default-constructed, null array; `hasHeader` tells a missing header apart by `isNull`.
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    return !header(name).isNull();
}

QList<QByteArray> RecordedRequest::headerNames() const
{
    QList<QByteArray> names;
    for (const auto &header : headers)
        names.append(header.first);
    return names;
}

// One accepted connection: reads requests one after the other and plays the reply of each.
class ScriptedHttpServer::Connection : public QObject
{
public:
    Connection(ScriptedHttpServer &server, QTcpSocket *socket)
        : QObject(&server)
        , _server(server)
        , _socket(socket)
    {
        // Reparenting makes the socket die with its Connection.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, &Connection::_readRequests);
        connect(socket, &QTcpSocket::disconnected, this, [this] {
            // `_close` sets `_closing` before disconnecting, so only a close the server did not
            // start is counted here.
            if (!_closing)
                ++_server._closedByClient;
            _closing = true;
            deleteLater();
        });
    }

    qint64 unsentBytes() const { return _socket->bytesToWrite(); }

private:
    void _readRequests()
    {
        _input += _socket->readAll();
        // Stops as soon as a reply starts; `_continue` schedules the next pass when that reply
        // ends.
        while (!_replying && !_closing) {
            std::optional<RecordedRequest> request = _takeRequest();
            if (!request)
                return;
            _server._requests.append(*request);
            _play(_server._replyFor(*request));
        }
    }

    std::optional<RecordedRequest> _takeRequest()
    {
        // Without the blank line that ends the head, the request is incomplete; it waits for more
        // bytes.
        const qsizetype headEnd = _input.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return std::nullopt;
        // Lines are split on '\n' alone; the trimming below drops the '\r' of each CRLF.
        const QList<QByteArray> lines = _input.left(headEnd).split('\n');
        RecordedRequest request;
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        if (requestLine.size() != 3) {
            // A request line without exactly three words closes the connection; `_closing` then
            // stops the read loop.
            _close();
            return std::nullopt;
        }
        request.method = requestLine.at(0);
        const QByteArray &target = requestLine.at(1);
        const qsizetype question = target.indexOf('?');
        // Example: a target of "/a?b=1" gives path "/a" and query "b=1".
        request.path = question < 0 ? target : target.left(question);
        request.query = question < 0 ? QByteArray() : target.mid(question + 1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            // `colon > 0` skips lines with no colon or an empty name.
            if (colon > 0)
                request.headers.append({ line.left(colon), line.mid(colon + 1).trimmed() });
        }
        // A missing or non-numeric Content-Length converts to 0, so the request has no body; a
        // body is read only by its Content-Length.
        const qsizetype length = request.header("Content-Length").toLongLong();
        const qsizetype bodyStart = headEnd + 4;
        // Nothing has been taken from `_input` yet, so the next call parses the whole head again
        // from the start.
        if (_input.size() - bodyStart < length)
            return std::nullopt;
        request.body = _input.mid(bodyStart, length);
        // Removes exactly this request, leaving any pipelined bytes behind it for the next pass.
        _input.remove(0, bodyStart + length);
        return request;
    }

    void _play(ScriptedReply reply)
    {
        _replying = true;
        _reply = std::move(reply);
        _next = 0;
        // Even a zero delay runs the head on a later event-loop turn, not inside this call.
        QTimer::singleShot(_reply.headDelay(), this, [this] {
            _socket->write(_reply.head());
            _continue();
        });
    }

    void _continue()
    {
        using Kind = ScriptedReply::Step::Kind;
        const bool chunked = _reply.framingMode() == ScriptedReply::Framing::chunked;
        while (_next < _reply.steps().size()) {
            const ScriptedReply::Step &step = _reply.steps().at(_next++);
            switch (step.kind) {
            case Kind::send:
                if (!chunked)
                    _socket->write(step.bytes);
                else if (!step.bytes.isEmpty())
                    _socket->write(QByteArray::number(step.bytes.size(), 16) + "\r\n" + step.bytes + "\r\n");
                break;
            case Kind::pause:
                // `_next` was already advanced, so the timer resumes at the step after the pause.
                QTimer::singleShot(step.pause, this, [this] { _continue(); });
                return;
            case Kind::stall:
                // `_replying` stays true, so nothing more is parsed or answered on this
                // connection.
                return;
            case Kind::disconnect:
                _close();
                return;
            }
        }
        switch (_reply.framingMode()) {
        case ScriptedReply::Framing::chunked:
            // The zero-size chunk that ends a chunked body.
            _socket->write("0\r\n\r\n");
            break;
        case ScriptedReply::Framing::closeDelimited:
            // A close-delimited body ends only by closing, so the connection takes no further
            // requests.
            _close();
            return;
        case ScriptedReply::Framing::contentLength:
            break;
        }
        _replying = false;
        // Deferred so requests already buffered are handled without waiting for another readyRead.
        QTimer::singleShot(0, this, [this] { _readRequests(); });
    }

    void _close()
    {
        // Set before `disconnectFromHost`, which may emit `disconnected` at once, so the handler
        // does not count this close as the client's.
        _closing = true;
        _socket->disconnectFromHost();
    }

    ScriptedHttpServer &_server;
    QTcpSocket *_socket;
    QByteArray _input;
    ScriptedReply _reply;
    qsizetype _next = 0;
    bool _replying = false;
    bool _closing = false;
};

ScriptedHttpServer::ScriptedHttpServer()
{
    if (!_server.listen(QHostAddress::LocalHost))
        throw std::runtime_error("the test server cannot listen on 127.0.0.1");
    connect(&_server, &QTcpServer::newConnection, this, [this] {
        // Drains every pending socket, since one newConnection signal may stand for several
        // connections.
        while (QTcpSocket *socket = _server.nextPendingConnection())
            _connections.append(new Connection(*this, socket));
    });
}

ScriptedHttpServer::~ScriptedHttpServer() = default;

QString ScriptedHttpServer::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort());
}

void ScriptedHttpServer::route(const QByteArray &method, const QByteArray &path, ScriptedReply reply)
{
    // Each call appends to the route's queue, so calls made later answer later requests.
    _routes[routeKey(method, path)].append(std::move(reply));
}

qint64 ScriptedHttpServer::unsentBytes() const
{
    qint64 total = 0;
    for (const QPointer<Connection> &connection : _connections) {
        // A null pointer here is a connection that disconnected and deleted itself.
        if (connection)
            total += connection->unsentBytes();
    }
    return total;
}

ScriptedReply ScriptedHttpServer::_replyFor(const RecordedRequest &request)
{
    auto it = _routes.find(routeKey(request.method, request.path));
    // The 404 goes out with reason "Refused" and the body "no route".
    if (it == _routes.end() || it->isEmpty())
        return ScriptedReply::text(404, "no route");
    // Example: with replies A then B, the first request takes A and every one after gets B,
    // because the last reply is never removed.
    return it->size() > 1 ? it->takeFirst() : it->first();
}

} // namespace zelko::testing
