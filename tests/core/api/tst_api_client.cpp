/*
 * Drives ApiClient against a ScriptedHttpServer that replays scripted replies and records each
 * request. The tests check how replies are decoded into JSON or ApiException, and which headers,
 * query strings, JSON bodies and multipart forms go out. They also cover hung connects, silent
 * heads and bodies, oversized or cut bodies, parallel calls and client destruction. init gives
 * every test fresh token caches, an in-memory secure store and a new server the client is pointed
 * at, and cleanup drops that server. Calls run through the coro_test helpers, which settle a task
 * or await its value or failure; routes live under /api/ while the client is given paths without
 * that prefix.
 */
#include "config/api_config.h"
#include "core/api/api_client.h"
#include "core/api/unreadable_file_error.h"
#include "core/storage/memory_secure_store.h"
#include "support/coro_test.h"
#include "support/multipart.h"
#include "support/saturated_port.h"
#include "support/scripted_http_server.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;
using zelko::ApiClient;
using zelko::ApiConfig;
using zelko::ApiException;
using zelko::FormFields;
using zelko::FormFile;
using zelko::Json;
using zelko::UnreadableFileError;
using zelko::testing::ScriptedHttpServer;
using zelko::testing::ScriptedReply;

namespace {

// Exact texts ApiException is expected to carry: for an error key holding null, for any phase that
// runs past its limit, and for a host that refuses the connection. They are compared whole, so any
// change in the client's wording must be made here too.
const QString unknownError = QStringLiteral("خطای ناشناخته");
const QString timeoutMessage = QStringLiteral("اتصال به سرور برقرار نشد. دوباره تلاش کنید.");
const QString noInternetMessage = QStringLiteral("اتصال اینترنت برقرار نیست.");

// Four 300 ms limits for the client's timed phases. A 5 s delay in phasesAreBounded overruns
// whichever phase it hits, while the 150 ms gaps in steadyBodySlowerThanTheLimitIsNotCut stay
// under it.
const zelko::RequestTimeouts shortTimeouts { 300ms, 300ms, 300ms, 300ms };

// The client headers this system sets, in the order they went out.
QList<QByteArray> ownHeaders(const zelko::testing::RecordedRequest &request)
{
    // Lower-case names are matched against each recorded name lowered, but the recorded spelling
    // is what gets kept, so expected lists use the casing sent on the wire. Any other header is
    // dropped and cannot upset the order check.
    static const QList<QByteArray> own { "accept", "x-zelko-client", "x-zelko-app-key", "content-type",
        "authorization" };
    QList<QByteArray> names;
    for (const QByteArray &name : request.headerNames()) {
        if (own.contains(name.toLower()))
            names.append(name);
    }
    return names;
}

} // namespace

class TestApiClient : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in init and reset in cleanup, so no route, recorded request or connection count
    // carries from one test row into the next.
    std::unique_ptr<ScriptedHttpServer> _server;

private Q_SLOTS:
    void init()
    {
        // Clears token caches before a new MemorySecureStore is installed, so a token saved by an
        // earlier test can be neither cached nor stored when this one starts.
        zelko::TokenStorage::resetCachesForTesting();
        zelko::SecureStore::setInstance(std::make_shared<zelko::MemorySecureStore>());
        _server = std::make_unique<ScriptedHttpServer>();
        // Points every ApiClient made afterwards at this server; the override must return a
        // false-like value when it accepts the origin. A path such as thing.php is then served
        // from /api/thing.php.
        QVERIFY(!ApiConfig::overrideServiceOrigin(_server->origin()));
    }

    void cleanup() { _server.reset(); }

    void decodesReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        // "map": succeeds with `expected`; "api": ApiException; "decoder": the JSON decoder's error.
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("statusCode"); // -1: none

        // A 2xx body is parsed when declared JSON (with a charset or a +json type too) or, failing
        // that, when its text holds JSON. An object comes back with key order kept, while a list,
        // a number or an empty body becomes {}.
        const QByteArray json = "application/json";
        const QByteArray text = "text/plain; charset=utf-8";
        const QByteArray html = "text/html";
        QTest::newRow("object") << 200 << json << QByteArray(R"({"ok":true,"n":1})") << "map"
                                << QByteArray(R"({"ok":true,"n":1})") << QString() << -1;
        QTest::newRow("object with charset")
            << 201 << QByteArray("application/json; charset=utf-8") << QByteArray(R"({"b":1,"a":2})") << "map"
            << QByteArray(R"({"b":1,"a":2})") << QString() << -1;
        QTest::newRow("+json content type") << 200 << QByteArray("application/problem+json") << QByteArray(R"({"a":1})")
                                            << "map" << QByteArray(R"({"a":1})") << QString() << -1;
        // Any error key fails the call even under 200. Null yields the unknown-error text, a
        // string is used as is, and a number or object is written out as compact JSON (42 gives
        // "42"). No status code is attached, hence -1.
        QTest::newRow("error null under 200")
            << 200 << json << QByteArray(R"({"ok":true,"error":null})") << "api" << QByteArray() << unknownError << -1;
        QTest::newRow("error 42 under 200")
            << 200 << json << QByteArray(R"({"error":42})") << "api" << QByteArray() << QStringLiteral("42") << -1;
        QTest::newRow("error text under 200") << 200 << json << QByteArray(R"({"error":"code is wrong"})") << "api"
                                              << QByteArray() << QStringLiteral("code is wrong") << -1;
        QTest::newRow("error object under 200") << 200 << json << QByteArray(R"({"error":{"a":1}})") << "api"
                                                << QByteArray() << QStringLiteral(R"({"a":1})") << -1;
        QTest::newRow("list") << 200 << json << QByteArray("[1,2]") << "map" << QByteArray("{}") << QString() << -1;
        QTest::newRow("number") << 200 << json << QByteArray("5") << "map" << QByteArray("{}") << QString() << -1;
        QTest::newRow("empty JSON body") << 200 << json << QByteArray() << "map" << QByteArray("{}") << QString() << -1;
        // 204 with no body still succeeds and decodes to {}, like an empty JSON body.
        QTest::newRow("empty text body") << 204 << text << QByteArray() << "map" << QByteArray("{}") << QString() << -1;
        // Under 2xx a text content type does not stop the body being read as JSON, so an error key
        // there still raises ApiException.
        QTest::newRow("text holding an object with error")
            << 200 << text << QByteArray(R"({"error":"from text"})") << "api" << QByteArray()
            << QStringLiteral("from text") << -1;
        QTest::newRow("text holding an object")
            << 200 << html << QByteArray(R"({"a":[1]})") << "map" << QByteArray(R"({"a":[1]})") << QString() << -1;
        QTest::newRow("text holding a list")
            << 200 << text << QByteArray("[1]") << "map" << QByteArray("{}") << QString() << -1;
        // Under 2xx a body that cannot be parsed surfaces as the JSON decoder's own exception, not
        // as ApiException.
        QTest::newRow("HTML instead of JSON")
            << 200 << html << QByteArray("<html>maintenance</html>") << "decoder" << QByteArray() << QString() << -1;
        QTest::newRow("declared JSON that is not")
            << 200 << json << QByteArray("{oops") << "decoder" << QByteArray() << QString() << -1;
        // For non-2xx replies a declared JSON body with an error key supplies the message, and the
        // status code is attached alongside it.
        QTest::newRow("401 with error text") << 401 << json << QByteArray(R"({"error":"session expired"})") << "api"
                                             << QByteArray() << QStringLiteral("session expired") << 401;
        QTest::newRow("401 with error null") << 401 << json << QByteArray(R"({"error":null,"retry_after":"5"})")
                                             << "api" << QByteArray() << unknownError << 401;
        // Without a usable error key the message names the status; for example, 500 gives "The
        // server replied with status 500.". A text body with an error key (403) or unparsable
        // declared JSON (404) falls back the same way, never to a decoder error.
        QTest::newRow("500 not JSON") << 500 << html << QByteArray("<h1>boom</h1>") << "api" << QByteArray()
                                      << QStringLiteral("The server replied with status 500.") << 500;
        QTest::newRow("500 JSON without error")
            << 500 << json << QByteArray(R"({"message":"x"})") << "api" << QByteArray()
            << QStringLiteral("The server replied with status 500.") << 500;
        QTest::newRow("403 text holding an error is not read")
            << 403 << text << QByteArray(R"({"error":"x"})") << "api" << QByteArray()
            << QStringLiteral("The server replied with status 403.") << 403;
        QTest::newRow("404 declared JSON that is not") << 404 << json << QByteArray("{oops") << "api" << QByteArray()
                                                       << QStringLiteral("The server replied with status 404.") << 404;
    }

    void decodesReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        QFETCH(QByteArray, expected);
        QFETCH(QString, message);
        QFETCH(int, statusCode);

        _server->route("GET", "/api/thing.php", ScriptedReply::text(status, body, contentType));
        ApiClient client;
        // settle drives the task and reports whether it finished; finished must hold before value
        // or failure means anything.
        const auto result = zelko::testing::settle(client.getJson(QStringLiteral("thing.php")));
        QVERIFY(result.finished);
        if (outcome == QLatin1String("map")) {
            QVERIFY2(result.succeeded(), result.describe().constData());
            // Compared as serialized bytes, so key order counts and not just content.
            QCOMPARE(zelko::toJsonBytes(*result.value), expected);
        } else if (outcome == QLatin1String("api")) {
            const std::optional<ApiException> failure = result.failure<ApiException>();
            QVERIFY2(failure, result.describe().constData());
            QCOMPARE(failure->message(), message);
            QCOMPARE(failure->statusCode().value_or(-1), statusCode);
        } else {
            // The decoder case must raise Json::exception and must not also match ApiException.
            QVERIFY2(result.failure<Json::exception>(), result.describe().constData());
            QVERIFY(!result.failure<ApiException>());
        }
    }

    void sendsHeadersInOrder_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QList<QByteArray>>("expected");

        // Expected order of the client's own headers: the three fixed ones first, then
        // Content-Type for JSON and form posts, then Authorization. Authorization appears only
        // when auth is asked for and a token is stored, and postForm adds it with no auth option
        // at all.
        const QList<QByteArray> base { "Accept", "X-Zelko-Client", "X-Zelko-App-Key" };
        QTest::newRow("get without auth") << "get"
                                          << "tok-1" << base;
        QTest::newRow("get with auth") << "getAuth"
                                       << "tok-1" << (base + QList<QByteArray> { "Authorization" });
        QTest::newRow("get with auth and no token") << "getAuth"
                                                    << "" << base;
        QTest::newRow("post without auth") << "post"
                                           << "tok-1" << (base + QList<QByteArray> { "Content-Type" });
        QTest::newRow("post with auth") << "postAuth"
                                        << "tok-1" << (base + QList<QByteArray> { "Content-Type", "Authorization" });
        QTest::newRow("post with auth and no token") << "postAuth"
                                                     << "" << (base + QList<QByteArray> { "Content-Type" });
        QTest::newRow("form is always authenticated")
            << "form"
            << "tok-1" << (base + QList<QByteArray> { "Content-Type", "Authorization" });
    }

    void sendsHeadersInOrder()
    {
        QFETCH(QString, call);
        QFETCH(QString, token);
        QFETCH(QList<QByteArray>, expected);

        // Both methods are routed, so every call kind in the table gets a 200 reply.
        _server->route("GET", "/api/h.php", ScriptedReply::json(200, "{}"));
        _server->route("POST", "/api/h.php", ScriptedReply::json(200, "{}"));
        ApiClient client;
        // A token is saved only for rows that name one. An empty token leaves storage empty, which
        // must drop Authorization even with auth set.
        if (!token.isEmpty())
            ZELKO_AWAIT_VOID(client.tokenStorage().saveToken(token));
        const QString path = QStringLiteral("h.php");
        if (call == QLatin1String("get"))
            ZELKO_AWAIT_VOID(client.getJson(path));
        else if (call == QLatin1String("getAuth"))
            ZELKO_AWAIT_VOID(client.getJson(path, { .auth = true }));
        else if (call == QLatin1String("post"))
            ZELKO_AWAIT_VOID(client.postJson(path, Json::object()));
        else if (call == QLatin1String("postAuth"))
            ZELKO_AWAIT_VOID(client.postJson(path, Json::object(), { .auth = true }));
        else
            ZELKO_AWAIT_VOID(client.postForm(path, FormFields { { QStringLiteral("a"), QStringLiteral("b") } }));

        // Exactly one request per call, with no extra request before or after it.
        QCOMPARE(_server->requests().size(), 1);
        const auto &request = _server->requests().first();
        QCOMPARE(ownHeaders(request), expected);
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QCOMPARE(request.header("X-Zelko-Client"), QByteArray("windows"));
        QCOMPARE(request.header("X-Zelko-App-Key"), ApiConfig::appKey().toUtf8());
        // The bearer value must be exactly the saved token.
        if (expected.contains("Authorization"))
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + token.toUtf8());
        // Only JSON posts are checked here; the form row sends a multipart Content-Type instead.
        if (call.startsWith(QLatin1String("post")))
            QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        // The token must appear nowhere in the URL; rows without a token are exempt from this
        // check.
        QVERIFY(!request.path.contains(token.toUtf8()) || token.isEmpty());
        QVERIFY(!request.query.contains(token.toUtf8()) || token.isEmpty());
    }

    void getSendsQueryParameters()
    {
        _server->route("GET", "/api/messages.php", ScriptedReply::json(200, "{}"));
        ApiClient client;
        // Worked case: the path already carries conversation_id=7, which stays first, and q and
        // empty are appended in order. In q the characters +, space, &, =, / and é are
        // percent-encoded, é as its UTF-8 bytes %C3%A9. A null value gives empty= with nothing
        // after it, and the leading slash on the path does not double the one after /api.
        const zelko::QueryParams query { { QStringLiteral("q"), QStringLiteral("a+b &c=d/é") },
            { QStringLiteral("empty"), QString() } };
        ZELKO_AWAIT_VOID(client.getJson(QStringLiteral("/messages.php?conversation_id=7"), { .query = query }));
        QCOMPARE(_server->requests().size(), 1);
        const auto &request = _server->requests().first();
        QCOMPARE(request.path, QByteArray("/api/messages.php"));
        QCOMPARE(request.query, QByteArray("conversation_id=7&q=a%2Bb%20%26c%3Dd%2F%C3%A9&empty="));
    }

    void postJsonSendsKeysInOrder()
    {
        _server->route("POST", "/api/auth.php", ScriptedReply::json(200, R"({"ok":true})"));
        ApiClient client;
        // Keys are inserted z, a, m, so the expected body shows insertion order is kept rather
        // than sorted. The non-ASCII text must go out as raw UTF-8 rather than escaped.
        Json body = Json::object();
        body["z"] = 1;
        body["a"] = "سلام";
        body["m"] = Json::array({ true, nullptr });
        ZELKO_AWAIT(reply, client.postJson(QStringLiteral("auth.php"), body));
        QCOMPARE(zelko::toJsonBytes(reply), QByteArray(R"({"ok":true})"));
        QCOMPARE(_server->requests().size(), 1);
        QCOMPARE(_server->requests().first().body, QStringLiteral(R"({"z":1,"a":"سلام","m":[true,null]})").toUtf8());
    }

    void postFormSendsPartsInOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.bin"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Explicit length because the data holds NUL bytes. It also holds CR LF, a boundary-like
        // line and a 0xff byte, all of which the multipart encoding must carry through untouched.
        const QByteArray content("\x00\x01binary\r\n--not-a-boundary\xff", 27);
        file.write(content);
        file.close();

        _server->route("POST", "/api/tickets.php", ScriptedReply::json(200, R"({"id":3})"));
        ApiClient client;
        // Fields of three kinds: text with quotes, an integer sent as its decimal text (-7), and a
        // file read from disk under a different display name. Parts must come back in exactly this
        // order.
        const FormFields fields {
            { QStringLiteral("subject"), QStringLiteral("Printer \"jam\"") },
            { QStringLiteral("priority"), qint64(-7) },
            { QStringLiteral("attachment"), FormFile { path, QStringLiteral("گزارش.bin") } },
            { QStringLiteral("body"), QStringLiteral("متن") },
        };
        ZELKO_AWAIT(reply, client.postForm(QStringLiteral("tickets.php"), fields));
        QCOMPARE(zelko::toJsonBytes(reply), QByteArray(R"({"id":3})"));

        QCOMPARE(_server->requests().size(), 1);
        const auto &request = _server->requests().first();
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
        const auto parts = zelko::testing::parseMultipart(request);
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts[0].name, QByteArray("subject"));
        QCOMPARE(parts[0].data, QByteArray("Printer \"jam\""));
        // Plain fields carry no filename.
        QVERIFY(!parts[0].fileName);
        QCOMPARE(parts[1].name, QByteArray("priority"));
        QCOMPARE(parts[1].data, QByteArray("-7"));
        QCOMPARE(parts[2].name, QByteArray("attachment"));
        // The part's filename is the display name in UTF-8, not the name on disk, and a file part
        // is typed application/octet-stream.
        QCOMPARE(parts[2].fileName.value_or("?"), QStringLiteral("گزارش.bin").toUtf8());
        QCOMPARE(parts[2].contentType, QByteArray("application/octet-stream"));
        QCOMPARE(parts[2].data, content);
        QCOMPARE(parts[3].name, QByteArray("body"));
        QCOMPARE(parts[3].data, QStringLiteral("متن").toUtf8());
    }

    void uploadFileSendsOnePartNamedFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("local-name.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("hello");
        file.close();

        _server->route("POST", "/api/upload_attachment.php", ScriptedReply::json(200, R"({"attachment":{"id":"9"}})"));
        ApiClient client;
        ZELKO_AWAIT_VOID(client.tokenStorage().saveToken(QStringLiteral("tok-up")));
        // uploadFile sends the file as a single part named file under the given display name. It
        // authenticates with the stored token without any option being passed.
        ZELKO_AWAIT(reply, client.uploadFile(QStringLiteral("shown name.txt"), path));
        QCOMPARE(zelko::toJsonBytes(reply), QByteArray(R"({"attachment":{"id":"9"}})"));
        QCOMPARE(_server->requests().size(), 1);
        const auto &request = _server->requests().first();
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok-up"));
        const auto parts = zelko::testing::parseMultipart(request);
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts[0].name, QByteArray("file"));
        QCOMPARE(parts[0].fileName.value_or("?"), QByteArray("shown name.txt"));
        QCOMPARE(parts[0].data, QByteArray("hello"));
    }

    void unreadableFileFailsBeforeSending()
    {
        _server->route("POST", "/api/upload_attachment.php", ScriptedReply::json(200, "{}"));
        ApiClient client;
        QTemporaryDir dir;
        // The path names a file that was never created, so reading fails before anything is sent.
        ZELKO_AWAIT_FAILURE(failure, UnreadableFileError,
            client.uploadFile(QStringLiteral("x.txt"), dir.filePath(QStringLiteral("missing.txt"))));
        // The error carries the display name given to uploadFile, not the path on disk.
        QCOMPARE(failure.fileName(), QStringLiteral("x.txt"));
        QVERIFY(!failure.description().isEmpty());
        // Gives any stray request 100 ms to reach the server, so the empty list means nothing was
        // sent rather than not yet arrived.
        QTest::qWait(100);
        QVERIFY(_server->requests().isEmpty());
    }

    void unreachableHostRaisesNoInternet()
    {
        quint16 closedPort = 0;
        {
            // A listener on an ephemeral loopback port, closed at the end of this scope, leaves
            // behind a port that should refuse connections.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            closedPort = probe.serverPort();
        }
        QVERIFY(!ApiConfig::overrideServiceOrigin(QStringLiteral("http://127.0.0.1:%1").arg(closedPort)));
        ApiClient client;
        ZELKO_AWAIT_FAILURE(failure, ApiException, client.getJson(QStringLiteral("a.php")));
        // A refused connection maps to the no-connection text and carries no status code.
        QCOMPARE(failure.message(), noInternetMessage);
        QVERIFY(!failure.statusCode());
    }

    void phasesAreBounded_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::newRow("connection never completes") << "connect";
        QTest::newRow("response never begins") << "head";
        QTest::newRow("body falls silent") << "body";
    }

    void phasesAreBounded()
    {
        QFETCH(QString, scenario);
        // SaturatedPort supplies an origin whose connections should never complete. When
        // saturated() is false no such port can be had here, and the row is skipped.
        zelko::testing::SaturatedPort saturated;
        if (scenario == QLatin1String("connect")) {
            if (!saturated.saturated())
                QSKIP("this system accepts every loopback connection; no port can be saturated");
            QVERIFY(!ApiConfig::overrideServiceOrigin(saturated.origin()));
        } else if (scenario == QLatin1String("head")) {
            // Each delay is 5 s against 300 ms limits, so only the client's own timeout can end
            // the call. All three phases must give the same timeout text and no status.
            _server->route("GET", "/api/slow.php", ScriptedReply::json(200, "{}").delayHead(5s));
        } else {
            _server->route("GET", "/api/slow.php", ScriptedReply(200).piece(R"({"a":)").pause(5s).piece("1}"));
        }
        ApiClient client(shortTimeouts);
        ZELKO_AWAIT_FAILURE(failure, ApiException, client.getJson(QStringLiteral("slow.php")));
        QCOMPARE(failure.message(), timeoutMessage);
        QVERIFY(!failure.statusCode());
    }

    void steadyBodySlowerThanTheLimitIsNotCut()
    {
        // Each piece restarts the silence count, so a body may take longer than the limit in total.
        ScriptedReply reply(200);
        reply.header("Content-Type", "application/json").piece("{\"a\":");
        // Five 150 ms gaps make 750 ms in all, over the 300 ms limit, but each single gap stays
        // under it.
        for (int i = 0; i < 5; ++i)
            reply.pause(150ms).piece(" ");
        reply.piece("1}");
        _server->route("GET", "/api/steady.php", reply);
        ApiClient client(shortTimeouts);
        ZELKO_AWAIT(result, client.getJson(QStringLiteral("steady.php")));
        QCOMPARE(zelko::toJsonBytes(result), QByteArray(R"({"a":1})"));
    }

    void oversizedBodyFails()
    {
        // The JSON wrapper adds 6 bytes in front and 2 behind, so the body is maxJsonBodyBytes +
        // 8, just over the limit.
        QByteArray big = "{\"a\":\"" + QByteArray(ApiClient::maxJsonBodyBytes, 'x') + "\"}";
        _server->route("GET", "/api/big.php", ScriptedReply::json(200, big));
        ApiClient client;
        ZELKO_AWAIT_FAILURE(failure, ApiException, client.getJson(QStringLiteral("big.php")));
        QVERIFY2(failure.message().contains(QLatin1String("larger than 16 MiB")), qPrintable(failure.message()));
    }

    void bodyCutShortFails()
    {
        // The close comes on its own, after the bytes that did arrive.
        _server->route("GET", "/api/cut.php",
            ScriptedReply(200)
                .header("Content-Type", "application/json")
                .piece(R"({"a":)")
                .pause(30ms)
                .disconnect()
                .piece("1}"));
        ApiClient client;
        ZELKO_AWAIT_FAILURE(failure, ApiException, client.getJson(QStringLiteral("cut.php")));
        QVERIFY(!failure.message().trimmed().isEmpty());
        // A cut body must fail with its own message instead of being waited out until the timeout
        // text.
        QVERIFY(failure.message() != timeoutMessage);
    }

    void callsRunSideBySide()
    {
        // The slow head is held back 300 ms. fast is awaited first and slow must still be pending,
        // which shows two calls on one client do not queue behind each other.
        _server->route("GET", "/api/slow.php", ScriptedReply::json(200, R"({"n":"slow"})").delayHead(300ms));
        _server->route("GET", "/api/fast.php", ScriptedReply::json(200, R"({"n":"fast"})"));
        ApiClient client;
        auto slow = client.getJson(QStringLiteral("slow.php"));
        ZELKO_AWAIT(fast, client.getJson(QStringLiteral("fast.php")));
        QCOMPARE(zelko::toJsonBytes(fast), QByteArray(R"({"n":"fast"})"));
        QVERIFY(!slow.isReady());
        ZELKO_AWAIT(slowReply, std::move(slow));
        QCOMPARE(zelko::toJsonBytes(slowReply), QByteArray(R"({"n":"slow"})"));
    }

    void destroyingTheClientCancelsItsCalls()
    {
        _server->route("GET", "/api/stall.php", ScriptedReply::json(200, "{}").delayHead(10s));
        auto client = std::make_unique<ApiClient>();
        auto call = client->getJson(QStringLiteral("stall.php"));
        // Waits until the request has reached the server, so the client is destroyed mid-call
        // rather than before sending.
        QTRY_COMPARE(_server->requests().size(), 1);
        // Destroying the client must fail the pending task with an ApiException instead of leaving
        // it to the 10 s head delay. It must also close the client's connection, counted by the
        // server.
        client.reset();
        ZELKO_AWAIT_FAILURE(failure, ApiException, std::move(call));
        QVERIFY(!failure.message().isEmpty());
        QTRY_COMPARE(_server->connectionsClosedByClient(), 1);
    }
};

// Runs the object under a core application without GUI; the .moc include follows because Q_OBJECT
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestApiClient)
#include "tst_api_client.moc"
