/*
 * Starts a fresh server for each test with one fault option and checks that the client sees the
 * fault as intended. The faults cover added latency, a scripted answer for one path, a stalled or
 * dropped stream, CRLF framing, broken UTF-8, non-JSON event data, leaked thinking text, and
 * forced quota or wallet refusals. FaultyServer pairs each server process with one signed-in
 * client. Its api is created only when start succeeds, so start must be called and checked before
 * api is used.
 */
#include "server_process.h"
#include "test_api.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

// A signed-in client on a server started with the given fault options.
struct FaultyServer
{
    // Only stores the options; nothing runs until start().
    explicit FaultyServer(const QStringList &args)
        : server(args)
    { }
    bool start()
    {
        if (!server.start()) {
            return false;
        }
        api = std::make_unique<TestApi>(server.port());
        return !api->signIn("09123000001").empty();
    }
    ServerProcess server;
    std::unique_ptr<TestApi> api;
};

// Decoding turns invalid sequences into replacement characters, so the re-encoded bytes differ
// from the input exactly when it was not valid UTF-8.
bool validUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUtf8()
        == QByteArray::fromStdString(text);
}

} // namespace

class TestServerFaults : public QObject
{
    Q_OBJECT

private slots:
    void addedLatency()
    {
        // With 300 ms of added latency, even the plain config request must take at least 300 ms.
        FaultyServer s({ "--latency-ms", "300" });
        QVERIFY(s.start());
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(s.api->get("mobile/app_config.php").status, 200);
        QVERIFY(timer.elapsed() >= 300);
    }

    // Each row makes one path answer with a fixed status and body, even an empty one. The option
    // is built as path=status:body.
    void scriptedAnswers_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::newRow("json error") << "conversations.php" << 500 << R"({"error":"boom"})";
        QTest::newRow("plain text") << "mobile/session.php" << 401 << "not json at all";
        QTest::newRow("empty body") << "settings.php" << 503 << "";
        QTest::newRow("html page") << "tickets.php" << 200 << "<html><body>login</body></html>";
        QTest::newRow("stream refused") << "chat_stream.php" << 500 << "";
    }

    void scriptedAnswers()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, body);
        FaultyServer s({ "--fail", path + "=" + QString::number(status) + ":" + body });
        QVERIFY(s.start());
        // chat_stream.php is POST-only, so that row sends a prompt body. The other paths use a
        // plain GET.
        const auto reply = path == "chat_stream.php"
            ? s.api->send("POST", "chat_stream.php", promptBody("hi").dump(), "application/json", s.api->headers())
            : s.api->get(path.toStdString());
        QCOMPARE(reply.status, status);
        QCOMPARE(QString::fromStdString(reply.body), body);
        // Other endpoints answer as usual.
        QCOMPARE(s.api->get("mobile/app_config.php").status, 200);
    }

    // After two events the server keeps the connection open but stops writing. A raw httplib
    // client with a 1.5 s read timeout (1 s + 500000 µs) shows the read failing.
    void stallAfterEvents()
    {
        FaultyServer s({ "--stall-after", "2" });
        QVERIFY(s.start());
        SseCapture capture;
        {
            // Scoped so the client is destroyed and its connection closed before the server log is
            // checked.
            httplib::Client client("127.0.0.1", s.server.port());
            client.set_read_timeout(1, 500000);
            httplib::Request req;
            req.method = "POST";
            req.path = "/api/chat_stream.php";
            req.headers = s.api->headers();
            req.body = promptBody("Tips for studying").dump();
            req.headers.emplace("Content-Type", "application/json");
            req.content_receiver = [&](const char *data, std::size_t size, std::uint64_t, std::uint64_t) {
                capture.feed(data, size);
                return true;
            };
            httplib::Response res;
            httplib::Error error = httplib::Error::Success;
            QVERIFY(!client.send(req, res, error));
            QCOMPARE(error, httplib::Error::Read);
        }
        QCOMPARE(capture.events.size(), std::size_t(2));
        // "stream 1" is the first stream this fresh server handled, the one just abandoned.
        QVERIFY(!s.server.waitForStderr("stream 1 client disconnected", 3000).isEmpty());
    }

    void dropAfterEvents()
    {
        // The connection is cut after three events, so the client sees a transport error with
        // three events and no done.
        FaultyServer s({ "--drop-after", "3" });
        QVERIFY(s.start());
        const auto capture = s.api->stream(promptBody("Tips for studying"));
        QVERIFY(capture.transportError);
        QCOMPARE(capture.events.size(), std::size_t(3));
        QVERIFY(capture.named("done").empty());
    }

    void crlfFraming()
    {
        FaultyServer s({ "--crlf" });
        QVERIFY(s.start());
        const auto capture = s.api->stream(promptBody("Tips for studying"));
        QCOMPARE(capture.events.back().name, std::string("done"));
        QCOMPARE(capture.deltaText(), capture.events.back().data.value("assistant_content", ""));
        bool splitPair = false;
        // At least one write must end in '\r' with the next starting '\n', so the parser has to
        // join a line ending split across reads. Every '\n' in the whole body must also follow a
        // '\r'.
        for (std::size_t i = 0; i + 1 < capture.pieces.size(); ++i) {
            splitPair = splitPair || (capture.pieces[i].ends_with('\r') && capture.pieces[i + 1].starts_with('\n'));
        }
        QVERIFY(splitPair);
        for (std::size_t i = 0; i < capture.body.size(); ++i) {
            if (capture.body[i] == '\n') {
                QVERIFY(i > 0 && capture.body[i - 1] == '\r');
            }
        }
    }

    void malformedUtf8()
    {
        FaultyServer s({ "--bad-utf8-after", "2" });
        QVERIFY(s.start());
        const auto capture = s.api->stream(promptBody("Tips for studying"));
        // The first two writes are valid and parse as conversation and delta; invalid bytes appear
        // only later in the body.
        QVERIFY(!validUtf8(capture.body));
        QVERIFY(validUtf8(capture.pieces[0]) && validUtf8(capture.pieces[1]));
        QCOMPARE(capture.events[0].name, std::string("conversation"));
        QCOMPARE(capture.events[1].name, std::string("delta"));
    }

    void nonJsonData()
    {
        FaultyServer s({ "--non-json-data" });
        QVERIFY(s.start());
        const auto capture = s.api->stream(promptBody("Tips for studying"));
        // The body must hold a comment line plus id and retry fields. Data that is not JSON still
        // yields a "message" event exposing the text under "raw".
        QVERIFY(capture.body.find(": keep-alive\n") != std::string::npos);
        QVERIFY(capture.body.find("\nid: 1\nretry: 3000\n") != std::string::npos);
        QVERIFY(!capture.named("message").empty());
        QVERIFY(capture.named("message")[0]->data.contains("raw"));
        // Every delta's JSON spans two data lines and still decodes once joined.
        const auto deltas = capture.named("delta");
        QVERIFY(!deltas.empty());
        QVERIFY(deltas[0]->rawData.find('\n') != std::string::npos);
        QCOMPARE(capture.deltaText(), capture.named("done")[0]->data.value("assistant_content", ""));
    }

    void leakedThoughts()
    {
        FaultyServer s({ "--leak-thoughts" });
        QVERIFY(s.start());
        const auto capture = s.api->stream(promptBody("Tips for studying"));
        const auto reply = capture.named("done")[0]->data.value("assistant_content", "");
        // The leaked markers stay in the final content; the normal "### Key points" section must
        // be present too, and the stored reply is identical.
        for (const auto *leak : { "<think>", "</think>", "\nLanguage: ", "\nIdentity: Zelko AI", "* Drafting",
                 "Thought: ", "Language mirroring", "Final polish" }) {
            QVERIFY2(reply.find(leak) != std::string::npos, leak);
        }
        QVERIFY(reply.find("### Key points") != std::string::npos);
        const auto id = capture.events.front().data.value("id", "");
        QCOMPARE(
            s.api->get("messages.php?conversation_id=" + id).json["messages"][1]["content"].get<std::string>(), reply);
    }

    void quotaAndWalletLimits_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("flag");
        // Columns: server options, prompt action and the flag expected on the single error event.
        // A reached quota blocks images even on the pro plan.
        QTest::newRow("quota") << QStringList { "--quota-reached" } << "send"
                               << "plan_quota_reached";
        QTest::newRow("quota on images") << QStringList { "--quota-reached", "--plan", "pro" } << "image"
                                         << "plan_quota_reached";
        QTest::newRow("wallet") << QStringList { "--wallet-empty", "--plan", "pro" } << "image"
                                << "image_limit_reached";
    }

    void quotaAndWalletLimits()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, action);
        QFETCH(QString, flag);
        FaultyServer s(args);
        QVERIFY(s.start());
        // Every row buys the package first, so the refusal comes from the fault option and not
        // from a basic plan or an unfunded wallet.
        s.api->buyPackage("wallet_100k");
        const auto capture = s.api->stream(promptBody("a red bicycle", "", action.toStdString()));
        QCOMPARE(capture.events.size(), std::size_t(1));
        QCOMPARE(capture.events[0].name, std::string("error"));
        QVERIFY(capture.events[0].data[flag.toStdString()] == true);
        QVERIFY(!capture.events[0].data.value("message", "").empty());
    }
};

QTEST_GUILESS_MAIN(TestServerFaults)
#include "tst_server_faults.moc"
