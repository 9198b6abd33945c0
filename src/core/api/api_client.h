#pragma once

#include "config/api_config.h"
#include "core/api/api_exception.h"
#include "core/api/form_fields.h"
#include "core/api/network_error.h"
#include "core/api/request_timeouts.h"
#include "core/api/sse_event.h"
#include "core/json/json.h"
#include "core/storage/token_storage.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <qcoro/qcoroasyncgenerator.h>
#include <qcoro/qcorotask.h>

#include <memory>
#include <variant>

class QNetworkAccessManager;
class QNetworkReply;

namespace zelko {

class StreamReaderThread;

// Query parameters in the order they are sent.
using QueryParams = QList<QPair<QString, QString>>;

struct GetOptions
{
    bool auth = false;
    QueryParams query = {};
    // A long reply (a conversation's messages) is parsed on a pool thread, so the GUI thread goes
    // on drawing frames while it is read.
    bool decodeInBackground = false;
};

struct PostOptions
{
    bool auth = false;
};

// Calls the service: adds the client headers and the bearer token, decodes the reply and turns
// every failure into ApiException (see api_exception.h). Several calls may be in flight at once.
//
// Each client has its own network managers (one more on its stream thread for streamed calls): their
// connections live and die with the client, and destroying the client cancels what it still has in
// flight. The service is reached over HTTP/1.1,
// and redirects are followed only within the service's own origin, so the token goes nowhere else.
class ApiClient
{
public:
    // The largest reply body a JSON call accepts.
    static constexpr qsizetype maxJsonBodyBytes = qsizetype(16) * 1024 * 1024;

    explicit ApiClient(RequestTimeouts timeouts = {});
    ~ApiClient();
    ApiClient(const ApiClient &) = delete;
    ApiClient &operator=(const ApiClient &) = delete;

    QCoro::Task<Json> getJson(QString path, GetOptions options = {});
    // The body goes out as compact UTF-8 JSON with its keys in their order.
    QCoro::Task<Json> postJson(QString path, Json body, PostOptions options = {});
    // Always authenticated. A file that cannot be read fails the call before anything is sent.
    QCoro::Task<Json> postForm(QString path, FormFields fields);
    // Sends one file as the part "file" to the upload endpoint.
    QCoro::Task<Json> uploadFile(QString fileName, QString filePath);

    // The streamed chat call. Lazy: nothing is sent until the first event is asked for. The body is
    // read and cut into events on the client's stream thread and handed over in batches, at most
    // once a frame (see StreamReaderThread); it is not read further while the reader has 64 KiB of
    // events still to take. Destroying the generator aborts the request. Transport failures (time-out, no connection, a
    // status outside 200 to 299) reach the reader as NetworkError; an undecodable stream as SseFormatError.
    QCoro::AsyncGenerator<SseEvent> postSse(Json body);

    TokenStorage &tokenStorage() { return _tokenStorage; }

private:
    // The body as the network layer delivers it: absent, decoded JSON (the response declared a
    // JSON content type) or text.
    using ReplyBody = std::variant<std::monostate, Json, QByteArray>;

    // The per-request headers: the client headers, then `Content-Type` when given, then the bearer
    // token when `auth` is set and a token is stored.
    QCoro::Task<HeaderList> _headers(bool auth, QByteArray contentType = {});
    // Awaits one JSON exchange and decodes its reply.
    static QCoro::Task<Json> _run(QNetworkReply *reply, RequestTimeouts timeouts, bool decodeInBackground = false);
    static Json _decodeMap(ReplyBody body);
    static ApiException _mapTransportError(const NetworkError &failure, const Json &body);

    TokenStorage _tokenStorage;
    RequestTimeouts _timeouts;
    std::unique_ptr<QNetworkAccessManager> _network;
    // Started with the first streamed call.
    std::unique_ptr<StreamReaderThread> _streamReader;
};

} // namespace zelko
