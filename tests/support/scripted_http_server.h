#pragma once

#include "support/scripted_reply.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpServer>

namespace zelko::testing {

// One request exactly as the client sent it.
struct RecordedRequest
{
    QByteArray method;
    QByteArray path; // without the query
    QByteArray query; // the raw text after '?', empty when there is none
    QList<QPair<QByteArray, QByteArray>> headers; // in the order sent
    QByteArray body;

    // The first value of the header `name` (any case), or a null array.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // The names of the headers, in the order sent.
    QList<QByteArray> headerNames() const;
};

// An HTTP/1.1 server on 127.0.0.1, in the test's own thread and event loop. It answers each route
// with scripted replies and records every request, so a test asserts exactly what the client sent
// and controls exactly what it receives.
class ScriptedHttpServer : public QObject
{
public:
    ScriptedHttpServer();
    ~ScriptedHttpServer() override;

    // "http://127.0.0.1:<port>".
    QString origin() const;

    // Adds a reply for requests of `method` to `path`. Requests take the route's replies in order;
    // the last one answers every further request. Unrouted requests get 404.
    void route(const QByteArray &method, const QByteArray &path, ScriptedReply reply);

    const QList<RecordedRequest> &requests() const { return _requests; }
    // Connections the client closed (the server did not close them itself).
    int connectionsClosedByClient() const { return _closedByClient; }
    // Bytes written by the server that the client has not taken off the connection yet.
    qint64 unsentBytes() const;

private:
    class Connection;
    friend class Connection;

    ScriptedReply _replyFor(const RecordedRequest &request);

    QTcpServer _server;
    QHash<QByteArray, QList<ScriptedReply>> _routes;
    QList<RecordedRequest> _requests;
    QList<QPointer<Connection>> _connections;
    int _closedByClient = 0;
};

} // namespace zelko::testing
