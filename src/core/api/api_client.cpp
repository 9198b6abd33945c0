/*
 * Sends JSON, form and streamed requests to the service and turns replies into JSON objects or
 * ApiException. Each request method copies the URL, timeouts and a guarded network pointer before
 * awaiting the headers, since the token read may suspend. _run gathers the body under a
 * ReplyMonitor with per-phase time limits and caps its size; failures and "error" members become
 * exceptions. postSse posts on a reader thread and relays its events through a handover.
 */
#include "core/api/api_client.h"

#include "core/api/multipart_form.h"
#include "core/api/quick_json.h"
#include "core/api/reply_failure.h"
#include "core/api/reply_monitor.h"
#include "core/api/stream_reader_thread.h"
#include "core/async/background_work.h"
#include "core/async/sleep_for.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace zelko {

namespace {

// Fixed user-facing error texts, each built once on first use.
const QString &unknownErrorText()
{
    static const QString text = QStringLiteral("خطای ناشناخته");
    return text;
}

const QString &timeoutText()
{
    static const QString text = QStringLiteral("اتصال به سرور برقرار نشد. دوباره تلاش کنید.");
    return text;
}

const QString &noInternetText()
{
    static const QString text = QStringLiteral("اتصال اینترنت برقرار نیست.");
    return text;
}

const QString &serverErrorText()
{
    static const QString text = QStringLiteral("خطا در ارتباط با سرور.");
    return text;
}

// Events handed over in a row; past this many the generator starts again from the event loop (see
// yieldToEventLoop), since a batch taken without a wait would otherwise chain the yields on.
constexpr int eventsPerHop = 256;

const QByteArray jsonContentType = QByteArrayLiteral("application/json");

bool sameName(const QByteArray &a, const QByteArray &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// `base` with every header of `over` laid on top: a header of the same name takes the old one's
// place, any other is added at the end.
HeaderList overlay(HeaderList base, const HeaderList &over)
{
    // For example, base Accept: application/json, X-A: 1 laid under accept: text/event-stream,
    // Content-Type: x gives Accept (old spelling, new value), X-A, then Content-Type.
    for (const auto &header : over) {
        auto it = std::find_if(
            base.begin(), base.end(), [&](const auto &old) { return sameName(old.first, header.first); });
        if (it != base.end())
            it->second = header.second;
        else
            base.append(header);
    }
    return base;
}

// What the streamed call asks for instead of the JSON defaults.
HeaderList streamHeaders()
{
    return {
        { QByteArrayLiteral("Accept"), QByteArrayLiteral("text/event-stream") },
        { QByteArrayLiteral("Content-Type"), jsonContentType },
    };
}

QNetworkRequest makeRequest(const QUrl &url, const HeaderList &perRequest)
{
    HeaderList headers { { QByteArrayLiteral("Accept"), jsonContentType } };
    headers += ApiConfig::clientHeaders();
    QNetworkRequest request(url);
    // Over HTTP/1.1 the phases of an exchange (the request sent, then the response) are reported
    // one after the other, which the time limits of each phase rely on.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Accept comes first, then the client headers, with the per-request list laid over them. The
    // client headers that _headers repeats replace their first copies instead of being added
    // twice.
    for (const auto &[name, value] : overlay(headers, perRequest))
        request.setRawHeader(name, value);
    return request;
}

QUrl endpointUrl(const QString &path, const QueryParams &query = {})
{
    QUrl url(ApiConfig::endpoint(path));
    if (query.isEmpty())
        return url;
    // Query pairs are appended to any query the endpoint already has, each percent-encoded; for
    // example, q with value "a b&c" becomes q=a%20b%26c.
    QString text = url.query(QUrl::FullyEncoded);
    for (const auto &[name, value] : query) {
        if (!text.isEmpty())
            text += QLatin1Char('&');
        text += QString::fromLatin1(QUrl::toPercentEncoding(name)) + QLatin1Char('=')
            + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    url.setQuery(text, QUrl::StrictMode);
    return url;
}

bool isJsonContentType(const QNetworkReply &reply)
{
    const QByteArray type = reply.rawHeader(QByteArrayLiteral("Content-Type")).split(';').first().trimmed().toLower();
    // Parameters after ';' are dropped, so application/json; charset=utf-8 and
    // application/problem+json both count as JSON.
    return type == jsonContentType || type == "text/json" || type.endsWith("+json");
}

// The body of an error response: JSON only when declared and well-formed, else nothing to read.
Json errorBody(const QNetworkReply *reply, const QByteArray &bytes)
{
    // A missing reply, a non-JSON type, an empty body and bytes that do not parse all give an
    // empty Json.
    if (!reply || !isJsonContentType(*reply) || bytes.isEmpty())
        return {};
    Json body = parseJsonOrDiscarded(bytes);
    return body.is_discarded() ? Json() : body;
}

// Stops a stream when its reader goes: destroying the generator, wherever it waits, ends the call.
class StopOnExit
{
public:
    explicit StopOnExit(EventHandover &stream)
        : _stream(stream)
    { }
    // Runs when the generator frame is destroyed, whether the stream ended, threw or the consumer
    // stopped reading midway, so the handover is cancelled in each of these cases.
    ~StopOnExit() { _stream.cancel(); }
    StopOnExit(const StopOnExit &) = delete;
    StopOnExit &operator=(const StopOnExit &) = delete;

private:
    EventHandover &_stream;
};

} // namespace

ApiClient::ApiClient(RequestTimeouts timeouts)
    : _timeouts(timeouts)
    , _network(std::make_unique<QNetworkAccessManager>())
{
    _network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

ApiClient::~ApiClient() = default;

QCoro::Task<HeaderList> ApiClient::_headers(bool auth, QByteArray contentType)
{
    HeaderList headers = ApiConfig::clientHeaders();
    if (!contentType.isEmpty())
        headers.append({ QByteArrayLiteral("Content-Type"), contentType });
    if (auth) {
        // With an absent or empty token, the request goes out without an Authorization header.
        const std::optional<QString> token = co_await _tokenStorage.readToken();
        if (token && !token->isEmpty())
            headers.append({ QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token->toUtf8() });
    }
    co_return headers;
}

QCoro::Task<Json> ApiClient::getJson(QString path, GetOptions options)
{
    const QUrl url = endpointUrl(path, options.query);
    const QPointer<QNetworkAccessManager> network = _network.get();
    const RequestTimeouts timeouts = _timeouts;
    // If the network manager is gone when the headers arrive, the call fails as cancelled instead
    // of sending.
    const HeaderList headers = co_await _headers(options.auth);
    if (!network)
        throw _mapTransportError(NetworkError::cancelled(), Json());
    QNetworkReply *reply = network->get(makeRequest(url, headers));
    co_return co_await _run(reply, timeouts, options.decodeInBackground);
}

QCoro::Task<Json> ApiClient::postJson(QString path, Json body, PostOptions options)
{
    const QUrl url = endpointUrl(path);
    const QByteArray bytes = toJsonBytes(body);
    const QPointer<QNetworkAccessManager> network = _network.get();
    const RequestTimeouts timeouts = _timeouts;
    const HeaderList headers = co_await _headers(options.auth, jsonContentType);
    if (!network)
        throw _mapTransportError(NetworkError::cancelled(), Json());
    QNetworkReply *reply = network->post(makeRequest(url, headers), bytes);
    co_return co_await _run(reply, timeouts);
}

QCoro::Task<Json> ApiClient::postForm(QString path, FormFields fields)
{
    const QUrl url = endpointUrl(path);
    std::unique_ptr<QHttpMultiPart> form = buildMultipartForm(fields);
    const QPointer<QNetworkAccessManager> network = _network.get();
    const RequestTimeouts timeouts = _timeouts;
    const HeaderList headers = co_await _headers(true, "multipart/form-data; boundary=" + form->boundary());
    if (!network)
        throw _mapTransportError(NetworkError::cancelled(), Json());
    QNetworkReply *reply = network->post(makeRequest(url, headers), form.get());
    // The multipart body must outlive the post, so the reply becomes its parent and it is deleted
    // with the reply.
    form.release()->setParent(reply); // the body streams while the reply lives
    co_return co_await _run(reply, timeouts);
}

QCoro::Task<Json> ApiClient::uploadFile(QString fileName, QString filePath)
{
    return postForm(QStringLiteral("upload_attachment.php"),
        FormFields { { QStringLiteral("file"), FormFile { std::move(filePath), std::move(fileName) } } });
}

QCoro::Task<Json> ApiClient::_run(QNetworkReply *reply, RequestTimeouts timeouts, bool decodeInBackground)
{
    // The reply is reached through the monitor on every pass and may be null there, so the
    // original pointer is not used again.
    const ReplyMonitorPtr monitor = ReplyMonitor::watch(reply, { timeouts.connect, timeouts.send, timeouts.receive });
    QByteArray bytes;
    for (;;) {
        if (QNetworkReply *current = monitor->reply(); current && current->isOpen()) {
            // The cap is checked on the running total, so a body that grows past maxJsonBodyBytes
            // fails on the first read that crosses the limit, without holding the rest.
            bytes += current->readAll();
            if (bytes.size() > maxJsonBodyBytes)
                throw _mapTransportError(NetworkError(NetworkError::Kind::other,
                                             QStringLiteral("The reply of the server is larger than %1 MiB.")
                                                 .arg(maxJsonBodyBytes / (1024 * 1024)),
                                             replyStatus(*current)),
                    Json());
        }
        // Reading before this check collects the last bytes that arrive together with the finish.
        if (monitor->finished())
            break;
        co_await monitor->nextChange();
    }
    // An error body that parses as JSON with an error member supplies the message.
    if (const std::optional<NetworkError> failure = replyFailure(*monitor, bytes.size()))
        throw _mapTransportError(*failure, errorBody(monitor->reply(), bytes));

    // A reply not declared as JSON is still given to _decodeMap, which parses non-empty bytes, so
    // an untyped JSON body works and an empty one gives an empty object.
    if (!isJsonContentType(*monitor->reply()))
        co_return _decodeMap(ReplyBody(std::move(bytes)));
    if (bytes.isEmpty())
        co_return _decodeMap(ReplyBody());
    // Parsing on another thread keeps a large body from blocking the event loop.
    if (decodeInBackground) {
        // Handed over behind a pointer: the future gives its result by copy.
        QFuture<std::shared_ptr<Json>> parsing
            = runInBackground([bytes = std::move(bytes)] { return std::make_shared<Json>(parseJsonBody(bytes)); });
        const std::shared_ptr<Json> parsed = co_await parsing;
        co_return _decodeMap(ReplyBody(std::move(*parsed)));
    }
    co_return _decodeMap(ReplyBody(parseJsonBody(bytes)));
}

Json ApiClient::_decodeMap(ReplyBody body)
{
    // A non-object (array, number, null) becomes an empty object. An object with an error member
    // throws with that member's text, or with the unknown-error text when the member is not text.
    const auto mapOf = [](Json value) {
        if (!value.is_object())
            return Json::object();
        if (const Json *error = jsonMember(value, "error"))
            throw ApiException(jsonText(*error).value_or(unknownErrorText()));
        return value;
    };
    if (Json *json = std::get_if<Json>(&body))
        return mapOf(std::move(*json));
    if (const QByteArray *text = std::get_if<QByteArray>(&body); text && !text->isEmpty())
        return mapOf(parseJson(*text));
    return Json::object();
}

ApiException ApiClient::_mapTransportError(const NetworkError &failure, const Json &body)
{
    // A server message takes precedence over the kind of failure. Timeouts and lost connections
    // get fixed texts; status and other failures use their own description, or the server-error
    // text when that is blank.
    if (const Json *error = jsonMember(body, "error"))
        return ApiException(jsonText(*error).value_or(unknownErrorText()), failure.statusCode());
    switch (failure.kind()) {
    case NetworkError::Kind::timeout:
        return ApiException(timeoutText(), failure.statusCode());
    case NetworkError::Kind::connection:
        return ApiException(noInternetText(), failure.statusCode());
    case NetworkError::Kind::status:
    case NetworkError::Kind::other:
        break;
    }
    const QString description = failure.description().trimmed();
    return ApiException(description.isEmpty() ? serverErrorText() : description, failure.statusCode());
}

QCoro::AsyncGenerator<SseEvent> ApiClient::postSse(Json body)
{
    const QUrl url = endpointUrl(QStringLiteral("chat_stream.php"));
    const QPointer<QNetworkAccessManager> network = _network.get();
    const RequestTimeouts timeouts = _timeouts;
    // The streamed call swaps text/event-stream into the Accept slot and adds Content-Type;
    // makeRequest overlays this list again on its defaults.
    const HeaderList headers = overlay(co_await _headers(true), streamHeaders());

    if (!network)
        throw NetworkError::cancelled();
    if (!_streamReader)
        _streamReader = std::make_unique<StreamReaderThread>();
    const std::shared_ptr<EventHandover> handover = _streamReader->post(
        makeRequest(url, headers), toJsonBytes(body), { timeouts.connect, timeouts.send, timeouts.streamReceive });
    // Declared after the handover pointer, so it is destroyed first and cancels while the handover
    // is still alive.
    const StopOnExit stopOnExit(*handover);

    int eventsSinceWait = 0;
    for (;;) {
        // A batch may carry events, a failure and an end mark together. Its events are yielded
        // before the failure or end is acted on, so none already received is lost.
        EventHandover::Batch batch = co_await handover->take();
        for (SseEvent &event : batch.events) {
            co_yield std::move(event);
            // The count carries across batches; for example, 600 events in a row hop through the
            // event loop after the 256th and the 512th.
            if (++eventsSinceWait >= eventsPerHop) {
                eventsSinceWait = 0;
                co_await yieldToEventLoop();
            }
        }
        // The reader thread's failure reaches the consumer as an exception after that batch's
        // events, while an end mark finishes the generator normally.
        if (batch.failure)
            std::rethrow_exception(batch.failure);
        if (batch.ended)
            co_return;
    }
}

} // namespace zelko
