/*
 * Exercises ApiClient::postSse against a ScriptedHttpServer that streams server-sent events to
 * /api/chat_stream.php. The tests check when the request goes out, its headers and body, and how
 * events split across pieces and framings are delivered. They also check how refused statuses,
 * malformed UTF-8, cut bodies, silence, early stops, destroyed clients and unreachable hosts fail
 * as NetworkError or SseFormatError. StreamReader pulls one event per task, readAll drives it
 * through settle until the end or a failure, and countEvents takes a whole stream in one
 * coroutine. describe turns each event into name|data text, so runs compare as string lists.
 */
#include "config/api_config.h"
#include "core/api/api_client.h"
#include "core/api/sse_decoder.h"
#include "core/storage/memory_secure_store.h"
#include "support/coro_test.h"
#include "support/scripted_http_server.h"

#include <QTcpServer>
#include <QTest>

#include <memory>
#include <optional>

using namespace std::chrono_literals;
using zelko::ApiClient;
using zelko::ApiConfig;
using zelko::Json;
using zelko::NetworkError;
using zelko::SseEvent;
using zelko::testing::ScriptedHttpServer;
using zelko::testing::ScriptedReply;

namespace {

// An event becomes name|data; for example, a block holding only data: 1 gives message|{"raw":1}.
// The expectations show the default name is message, and data that is not an object arrives
// wrapped under raw.
QString describe(const SseEvent &event)
{
    return event.event + QLatin1Char('|') + QString::fromUtf8(zelko::toJsonBytes(event.data));
}

// Pulls the events of a stream one at a time, as the chat reader does; dropping it stops the stream.
class StreamReader
{
public:
    // Takes the generator over; the stream is not started until the first next().
    explicit StreamReader(QCoro::AsyncGenerator<SseEvent> events)
        : _events(std::move(events))
    { }

    // The next event, or nullopt at the end; a failure of the stream fails the task.
    QCoro::Task<std::optional<QString>> next() { return advance(this); }

private:
    // Static with an explicit pointer, so the coroutine frame holds only the reader's address, and
    // the reader must outlive every task from next(). The first call awaits begin(), which starts
    // the stream, and later calls advance the stored iterator.
    static QCoro::Task<std::optional<QString>> advance(StreamReader *reader)
    {
        if (!reader->_position)
            reader->_position.emplace(co_await reader->_events.begin());
        else
            co_await ++*reader->_position;
        // End of stream yields nullopt; a stream failure is thrown by the awaits above and fails
        // the task.
        if (*reader->_position == reader->_events.end())
            co_return std::nullopt;
        co_return describe(**reader->_position);
    }

    QCoro::AsyncGenerator<SseEvent> _events;
    // Empty until the first next(), which is how advance tells begin apart from increment.
    std::optional<QCoro::AsyncGeneratorIterator<SseEvent>> _position;
};

// Events read before the stream ended or failed, plus that failure, if any.
struct StreamRun
{
    QStringList events;
    std::exception_ptr error;

    // Puts the stored exception into a finished Outcome<void> to reuse its typed lookup: the
    // exception if it is an E, nullopt otherwise.
    template <typename E> std::optional<E> failure() const
    {
        zelko::testing::Outcome<void> outcome;
        outcome.finished = true;
        outcome.error = error;
        return outcome.failure<E>();
    }
};

// Reads the whole stream (or until it fails).
StreamRun readAll(StreamReader &reader)
{
    StreamRun run;
    for (;;) {
        // Each event is settled on its own. An unfinished step becomes a runtime_error, so a
        // stalled stream fails the run instead of hanging it.
        auto step = zelko::testing::settle(reader.next());
        if (!step.finished) {
            run.error = std::make_exception_ptr(std::runtime_error("the stream did not move on"));
            return run;
        }
        if (step.error) {
            run.error = step.error;
            return run;
        }
        // nullopt marks the normal end of the stream.
        if (!*step.value)
            return run;
        run.events.append(**step.value);
    }
}

// Takes every event in one coroutine, as the chat reader does.
QCoro::Task<int> countEvents(QCoro::AsyncGenerator<SseEvent> events)
{
    int count = 0;
    // Every increment is awaited inside this one coroutine, unlike StreamReader, which starts a
    // new task per event.
    for (auto it = co_await events.begin(); it != events.end(); co_await ++it)
        ++count;
    co_return count;
}

Json chatBody()
{
    // Keys in this insertion order; sendsStreamHeadersAndBody expects the body serialized in the
    // same order.
    Json body = Json::object();
    body["action"] = "send";
    body["attachments"] = Json::array();
    body["conversation_id"] = "";
    body["message"] = "سلام";
    return body;
}

} // namespace

class TestApiClientSse : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ScriptedHttpServer> _server;

    // Every stream reply sits on the one path postSse posts to, as a POST.
    void routeStream(ScriptedReply reply) { _server->route("POST", "/api/chat_stream.php", std::move(reply)); }

private Q_SLOTS:
    void init()
    {
        // Empties token caches and installs a new in-memory store, so only tokens saved in the
        // current test exist.
        zelko::TokenStorage::resetCachesForTesting();
        zelko::SecureStore::setInstance(std::make_shared<zelko::MemorySecureStore>());
        _server = std::make_unique<ScriptedHttpServer>();
        // Points clients at this server; the override must return a false-like value.
        QVERIFY(!ApiConfig::overrideServiceOrigin(_server->origin()));
    }

    void cleanup() { _server.reset(); }

    void nothingIsSentUntilTheFirstRead()
    {
        routeStream(ScriptedReply::eventStream({ "data: 1\n\n" }));
        ApiClient client;
        StreamReader reader(client.postSse(chatBody()));
        // Waits 150 ms with the generator held but never read. No request may arrive, since it
        // goes out only once begin() is awaited.
        QTest::qWait(150);
        QVERIFY(_server->requests().isEmpty());
        const StreamRun run = readAll(reader);
        QVERIFY(!run.error);
        QCOMPARE(run.events, QStringList { QStringLiteral(R"(message|{"raw":1})") });
        QCOMPARE(_server->requests().size(), 1);
    }

    void sendsStreamHeadersAndBody()
    {
        routeStream(ScriptedReply::eventStream({ "data: 1\n\n" }));
        ApiClient client;
        ZELKO_AWAIT_VOID(client.tokenStorage().saveToken(QStringLiteral("tok-s")));
        StreamReader reader(client.postSse(chatBody()));
        QVERIFY(!readAll(reader).error);

        QCOMPARE(_server->requests().size(), 1);
        const auto &request = _server->requests().first();
        QCOMPARE(request.path, QByteArray("/api/chat_stream.php"));
        // The filter is case-sensitive and keeps only the client's own headers. Here Authorization
        // precedes Content-Type, the reverse of the JSON calls.
        QList<QByteArray> own;
        for (const QByteArray &name : request.headerNames()) {
            if (name.startsWith("X-Zelko") || name == "Accept" || name == "Content-Type" || name == "Authorization")
                own.append(name);
        }
        QCOMPARE(own,
            (QList<QByteArray> { "Accept", "X-Zelko-Client", "X-Zelko-App-Key", "Authorization", "Content-Type" }));
        QCOMPARE(request.header("Accept"), QByteArray("text/event-stream"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok-s"));
        QCOMPARE(request.body,
            QStringLiteral(R"({"action":"send","attachments":[],"conversation_id":"","message":"سلام"})").toUtf8());
    }

    void deliversEventsAsPiecesArrive_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<int>("framing");
        QTest::addColumn<QStringList>("expected");

        const QStringList two { QStringLiteral(R"(delta|{"content":"a"})"), QStringLiteral(R"(done|{"ok":true})") };
        const int chunked = int(ScriptedReply::Framing::chunked);
        // A CR LF pair split between pieces must count as one line break, a field name split
        // mid-word must rejoin, and several blocks in one piece must all come out.
        QTest::newRow("CR LF split between pieces") << QList<QByteArray> { "event: delta\r",
            "\ndata: {\"content\":\"a\"}\r\n\r", "\nevent: done\r\ndata: {\"ok\":true}\r\n\r\n" }
                                                    << chunked << two;
        QTest::newRow("block in several pieces") << QList<QByteArray> { "event: del", "ta\ndata: {\"content\"",
            ":\"a\"}\n", "\nevent: done\ndata: {\"ok\":true}\n\n" }
                                                 << chunked << two;
        QTest::newRow("two blocks in one piece")
            << QList<QByteArray> { "event: delta\ndata: {\"content\":\"a\"}\n\nevent: done\ndata: {\"ok\":true}\n\n" }
            << chunked << two;
        // With a close-delimited body the final block needs no blank line, because the end of the
        // body closes it.
        QTest::newRow("last block closed by the end of the body")
            << QList<QByteArray> { "event: delta\ndata: {\"content\":\"a\"}\n\n", "event: done\ndata: {\"ok\":true}" }
            << int(ScriptedReply::Framing::closeDelimited) << two;
        // Trailing spaces and a bare line break after the last block must produce no extra event.
        QTest::newRow("length-framed body with a white space tail") << QList<QByteArray> {
            "event: delta\ndata: {\"content\":\"a\"}\n\n", "event: done\ndata: {\"ok\":true}\n\n  \n"
        } << int(ScriptedReply::Framing::contentLength) << two;
    }

    void deliversEventsAsPiecesArrive()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(int, framing);
        QFETCH(QStringList, expected);
        ScriptedReply reply = ScriptedReply::eventStream({});
        reply.framing(ScriptedReply::Framing(framing));
        // A 30 ms pause after each piece makes it arrive as its own read.
        for (const QByteArray &piece : pieces)
            reply.piece(piece).pause(30ms);
        routeStream(reply);
        ApiClient client;
        StreamReader reader(client.postSse(chatBody()));
        const StreamRun run = readAll(reader);
        QVERIFY(!run.error);
        QCOMPARE(run.events, expected);
    }

    void refusedStatusFailsBeforeAnyEvent_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("401 with a JSON error")
            << 401 << QByteArray("application/json") << QByteArray(R"({"error":"no"})");
        // Even an event-stream type and a parseable body yield no event under 500: the status is
        // checked before any parsing. The failure is of kind status and carries the code.
        QTest::newRow("500 with an event-like body")
            << 500 << QByteArray("text/event-stream") << QByteArray("data: {\"a\":1}\n\n");
    }

    void refusedStatusFailsBeforeAnyEvent()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        routeStream(ScriptedReply::text(status, body, contentType));
        ApiClient client;
        StreamReader reader(client.postSse(chatBody()));
        const StreamRun run = readAll(reader);
        QVERIFY(run.events.isEmpty());
        const std::optional<NetworkError> failure = run.failure<NetworkError>();
        QVERIFY(failure);
        QCOMPARE(failure->kind(), NetworkError::Kind::status);
        QCOMPARE(failure->statusCode().value_or(-1), status);
    }

    void malformedUtf8FailsAfterCompleteEvents()
    {
        // Blocks 1 and 2 decode, but the third holds a 0xff byte, which is not valid UTF-8. The
        // stream fails with SseFormatError and block 3 is never delivered. stall keeps the server
        // side open, so the close count shows the client itself closed the connection.
        routeStream(ScriptedReply::eventStream({})
                        .piece("data: 1\n\n")
                        .pause(30ms)
                        .piece("data: 2\n\ndata: \"\xff\"\n\ndata: 3\n\n")
                        .stall());
        ApiClient client;
        StreamReader reader(client.postSse(chatBody()));
        const StreamRun run = readAll(reader);
        QCOMPARE(run.events,
            (QStringList { QStringLiteral(R"(message|{"raw":1})"), QStringLiteral(R"(message|{"raw":2})") }));
        QVERIFY(run.failure<zelko::SseFormatError>());
        QTRY_COMPARE(_server->connectionsClosedByClient(), 1);
    }

    void stoppingEarlyClosesTheConnection()
    {
        // The reader is dropped after one event while the server still holds the stream open, and
        // leaving the scope must close the connection.
        routeStream(ScriptedReply::eventStream({}).piece("data: 1\n\n").stall());
        ApiClient client;
        {
            StreamReader reader(client.postSse(chatBody()));
            ZELKO_AWAIT(first, reader.next());
            QCOMPARE(first, std::optional<QString>(QStringLiteral(R"(message|{"raw":1})")));
            // The connection stays open while the reader lives.
            QCOMPARE(_server->connectionsClosedByClient(), 0);
        }
        QTRY_COMPARE(_server->connectionsClosedByClient(), 1);
    }

    void destroyingTheClientFailsAWaitingReader()
    {
        // The reader waits for an event that never comes when its client goes away: it is told the
        // call was cancelled, never that the stream ended, and the connection is closed.
        routeStream(ScriptedReply::eventStream({}).piece("data: 1\n\n").stall());
        auto client = std::make_unique<ApiClient>();
        StreamReader reader(client->postSse(chatBody()));
        ZELKO_AWAIT(first, reader.next());
        QVERIFY(first.has_value());
        // Destroys the client 50 ms into a wait that only cancellation can end; settle allows up
        // to 10 s for the outcome.
        QTimer::singleShot(50, [&client] { client.reset(); });
        const auto rest = zelko::testing::settle(reader.next(), 10s);
        QVERIFY2(rest.finished, rest.describe().constData());
        const std::optional<NetworkError> failure = rest.failure<NetworkError>();
        QVERIFY2(failure, rest.describe().constData());
        // Cancellation is reported as kind other.
        QCOMPARE(failure->kind(), NetworkError::Kind::other);
        QTRY_COMPARE(_server->connectionsClosedByClient(), 1);
    }

    void manyReadyEventsAreHandedOver()
    {
        // Tens of thousands of events ready at once, handed over without a real wait in between,
        // to one reader that takes them all.
        QByteArray body;
        // 100000 blocks of data: i. The count must match exactly, so no event may be lost or
        // merged.
        for (int i = 0; i < 100000; ++i)
            body += "data: " + QByteArray::number(i) + "\n\n";
        routeStream(ScriptedReply::eventStream({ body }));
        ApiClient client;
        ZELKO_AWAIT(count, countEvents(client.postSse(chatBody())));
        QCOMPARE(count, 100000);
    }

    void silenceIsBounded_data()
    {
        QTest::addColumn<bool>("eventFirst");
        QTest::newRow("response never begins") << false;
        QTest::newRow("body falls silent after an event") << true;
    }

    void silenceIsBounded()
    {
        QFETCH(bool, eventFirst);
        if (eventFirst)
            routeStream(ScriptedReply::eventStream({ "data: 1\n\n" }).stall());
        else
            routeStream(ScriptedReply::eventStream({ "data: 1\n\n" }).delayHead(10s));
        // Only the last of the four limits is short. A head held back 10 s and a body that stalls
        // after one event both end with kind timeout, so for a stream this limit bounds the wait
        // for the head as well.
        ApiClient client({ 30s, 30s, 30s, 300ms });
        StreamReader reader(client.postSse(chatBody()));
        const StreamRun run = readAll(reader);
        QCOMPARE(run.events.size(), eventFirst ? 1 : 0);
        const std::optional<NetworkError> failure = run.failure<NetworkError>();
        QVERIFY(failure);
        QCOMPARE(failure->kind(), NetworkError::Kind::timeout);
    }

    void readerTakingLongerThanTheSilenceLimitIsNotCut()
    {
        routeStream(ScriptedReply::eventStream({ "data: 1\n\ndata: 2\n\n" }).pause(50ms).piece("data: 3\n\n"));
        // A 200 ms silence limit; the server sends events 1 and 2 at once, then event 3 after 50
        // ms.
        ApiClient client({ 30s, 30s, 30s, 200ms });
        StreamReader reader(client.postSse(chatBody()));
        ZELKO_AWAIT(first, reader.next());
        QVERIFY(first.has_value());
        QTest::qWait(500); // the reader is busy; the silence of the network is its own doing
        // The two events still owed, 2 and 3, must arrive without any timeout.
        const StreamRun rest = readAll(reader);
        QVERIFY(!rest.error);
        QCOMPARE(rest.events.size(), 2);
    }

    void bodyCutShortFailsAfterCompleteEvents()
    {
        // A length-framed body is known to be cut short; the network layer cannot tell a chunked
        // one cut between two chunks from one that ended.
        routeStream(ScriptedReply::eventStream({ "data: 1\n\ndata: 2" })
                        .framing(ScriptedReply::Framing::contentLength)
                        .pause(30ms)
                        .disconnect()
                        .piece("\n\n"));
        // The body is cut before data: 2 gets its blank line, so only event 1 is delivered and
        // then the failure of kind other.
        ApiClient client;
        StreamReader reader(client.postSse(chatBody()));
        const StreamRun run = readAll(reader);
        QCOMPARE(run.events, QStringList { QStringLiteral(R"(message|{"raw":1})") });
        const std::optional<NetworkError> failure = run.failure<NetworkError>();
        QVERIFY(failure);
        QCOMPARE(failure->kind(), NetworkError::Kind::other);
    }

    void unreachableHostFailsWithConnectionError()
    {
        quint16 closedPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            closedPort = probe.serverPort();
        }
        QVERIFY(!ApiConfig::overrideServiceOrigin(QStringLiteral("http://127.0.0.1:%1").arg(closedPort)));
        ApiClient client;
        StreamReader reader(client.postSse(chatBody()));
        const StreamRun run = readAll(reader);
        const std::optional<NetworkError> failure = run.failure<NetworkError>();
        QVERIFY(failure);
        // A refused connection is kind connection and has no status code.
        QCOMPARE(failure->kind(), NetworkError::Kind::connection);
        QVERIFY(!failure->statusCode());
    }
};

// Core application without GUI; the .moc include is needed for Q_OBJECT in a .cpp.
QTEST_GUILESS_MAIN(TestApiClientSse)
#include "tst_api_client_sse.moc"
