#include "server_process.h"
#include "test_api.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

bool hasPersianLetter(const std::string &text)
{
    return QString::fromStdString(text).contains(QRegularExpression("[\\x{0600}-\\x{06FF}]"));
}

// A list nested `depth` levels deep.
QByteArray deepList(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

// The most memory the process has held so far, in KiB.
qint64 peakMemoryKib(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Sends `head`, then `piece` `count` times, on one connection until the server stops reading;
// returns the status line of the answer, or "" when none came.
QByteArray sendRaw(int port, const QByteArray &head, const QByteArray &piece, int count)
{
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    const timeval timeout { 5, 0 };
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray answer;
    if (::connect(sock, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
        bool open = ::send(sock, head.data(), size_t(head.size()), MSG_NOSIGNAL) == head.size();
        for (int i = 0; i < count && open; ++i)
            open = ::send(sock, piece.data(), size_t(piece.size()), MSG_NOSIGNAL) == piece.size();
        char buffer[256];
        const ssize_t received = ::recv(sock, buffer, sizeof buffer, 0);
        if (received > 0)
            answer = QByteArray(buffer, received).split('\r').first();
    }
    ::close(sock);
    return answer;
}

// A connection to the server on 127.0.0.1 from the loopback address `source`, so one test can
// stand for several client addresses; -1 when it could not connect.
int connectFrom(int port, const char *source)
{
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local {};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source, &local.sin_addr);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(sock, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0
        || ::connect(sock, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(sock);
        return -1;
    }
    return sock;
}

// Whether the server has ended the connection (or answered on it) within `waitMs`.
bool serverEnded(int sock, int waitMs)
{
    pollfd entry { sock, POLLIN, 0 };
    return ::poll(&entry, 1, waitMs) > 0;
}

// Clients that send a request a byte at a time, never finishing it.
class SlowClients
{
public:
    SlowClients(int port, const char *source, int count)
    {
        for (int i = 0; i < count; ++i) {
            const int sock = connectFrom(port, source);
            if (sock < 0)
                continue;
            _sockets.push_back(sock);
            trickle(sock, "POST /api/auth.php HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
        }
    }

    ~SlowClients()
    {
        for (const int sock : _sockets)
            ::close(sock);
    }

    SlowClients(const SlowClients &) = delete;
    SlowClients &operator=(const SlowClients &) = delete;

    int connected() const { return int(_sockets.size()); }

    // Sends one more byte on every connection the server has not ended; returns how many those are.
    int trickleStillOpen() const
    {
        int open = 0;
        for (const int sock : _sockets) {
            if (!serverEnded(sock, 0) && trickle(sock, "a"))
                ++open;
        }
        return open;
    }

private:
    static bool trickle(int sock, const QByteArray &bytes)
    {
        return ::send(sock, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }

    std::vector<int> _sockets;
};

} // namespace

// Malformed requests are answered with 400 and an error text; none brings the server down.
class TestServerRobustness : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(_server.start());
        _api = std::make_unique<TestApi>(_server.port());
        QVERIFY(!_api->signIn("09126000001").empty());
    }

    void malformedRequests_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<int>("status");
        QTest::newRow("broken json") << "POST"
                                     << "auth.php" << QByteArray("{\"action\":") << "application/json" << 400;
        QTest::newRow("json list") << "POST"
                                   << "auth.php" << QByteArray("[1,2]") << "application/json" << 400;
        QTest::newRow("json text") << "POST"
                                   << "auth.php" << QByteArray("\"send_code\"") << "application/json" << 400;
        QTest::newRow("empty json body") << "POST"
                                         << "auth.php" << QByteArray() << "application/json" << 400;
        QTest::newRow("no action") << "POST"
                                   << "auth.php" << QByteArray("{}") << "application/json" << 400;
        QTest::newRow("bad utf-8 in json")
            << "POST"
            << "auth.php" << QByteArray("{\"action\":\"send_code\",\"mobile\":\"\xC3\x28\"}") << "application/json"
            << 400;
        QTest::newRow("bad utf-8 in form") << "POST"
                                           << "conversations.php" << QByteArray("action=rename&id=1&title=%C3%28")
                                           << "application/x-www-form-urlencoded" << 400;
        QTest::newRow("wrong type for number")
            << "POST"
            << "chat_stream.php" << QByteArray("{\"action\":\"send\",\"message\":{\"a\":1}}") << "application/json"
            << 400;
        QTest::newRow("garbage multipart")
            << "POST"
            << "conversations.php" << QByteArray("--x\r\nnonsense") << "multipart/form-data; boundary=x" << 400;
        QTest::newRow("unknown endpoint") << "GET"
                                          << "nothing.php" << QByteArray() << "" << 404;
        QTest::newRow("wrong method") << "DELETE"
                                      << "conversations.php" << QByteArray() << "" << 404;
        QTest::newRow("oversized json") << "POST"
                                        << "conversations.php" << QByteArray(2 * 1024 * 1024, 'a') << "application/json"
                                        << 413;
        QTest::newRow("deeply nested attachment ids")
            << "POST"
            << "chat_stream.php"
            << R"({"action":"send","message":"hi","attachment_ids":)" + deepList(20000) + "}"
            << "application/json" << 400;
        QTest::newRow("deeply nested field") << "POST"
                                             << "auth.php"
                                             << R"({"action":"send_code","x":)" + deepList(20000) + "}"
                                             << "application/json" << 400;
        QTest::newRow("injected id") << "GET"
                                     << "messages.php?conversation_id=1%20OR%201%3D1" << QByteArray() << "" << 404;
        QTest::newRow("negative id") << "GET"
                                     << "tickets.php?id=-1" << QByteArray() << "" << 404;
    }

    void malformedRequests()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, contentType);
        QFETCH(int, status);
        const auto reply = _api->send(
            method.toStdString(), path.toStdString(), body.toStdString(), contentType.toStdString(), _api->headers());
        QCOMPARE(reply.status, status);
        QVERIFY(reply.json.is_object());
        QVERIFY(hasPersianLetter(reply.error()));
        QCOMPARE(_api->get("mobile/session.php").status, 200);
    }

    // A prompt whose text looks like a stored attachment payload nested far too deep is kept as
    // plain text, and regenerating its reply reads it back the same way.
    void deeplyNestedStoredPrompt()
    {
        const std::string prompt
            = R"({"__zelko_type":"user_message","text":"x","attachments":)" + deepList(20000).toStdString() + "}";
        const auto first = _api->stream(promptBody(prompt));
        QVERIFY(!first.events.empty());
        QCOMPARE(first.events.back().name, std::string("done"));
        const auto id = first.events.front().data.value("id", "");
        const auto again = _api->stream(promptBody("", id, "regenerate"));
        QVERIFY(!again.events.empty());
        QCOMPARE(again.events.back().name, std::string("done"));
        QCOMPARE(_api->get("mobile/session.php").status, 200);
    }

    // Header sections and chunked bodies far over the caps are cut off while they are read, so
    // they never sit in the service's memory.
    void oversizedRequestsAreCutOff_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("piece");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("status");
        const QByteArray line = "POST /api/conversations.php HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        QTest::newRow("one endless header line")
            << line + "X-Long: " << QByteArray(64 * 1024, 'a') << 1024 << QByteArray();
        QTest::newRow("endless header lines") << line << "X-Many: " + QByteArray(4000, 'b') + "\r\n"
                                              << 16 * 1024 << QByteArray();
        // The client headers of the signed-in user are filled in by the test.
        const QByteArray head
            = line + "{client}" + "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
        QTest::newRow("endless chunked body") << head << "10000\r\n" + QByteArray(0x10000, 'c') + "\r\n"
                                              << 2048 << QByteArray("HTTP/1.1 413 Payload Too Large");
    }

    void oversizedRequestsAreCutOff()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, piece);
        QFETCH(int, count);
        QFETCH(QByteArray, status);
        // A server of its own, so the peak memory of an earlier request hides nothing.
        ServerProcess server;
        QVERIFY(server.start());
        TestApi api(server.port());
        QVERIFY(!api.signIn("09126000002").empty());
        QByteArray client;
        for (const auto &[name, value] : api.headers())
            client += QByteArray::fromStdString(name + ": " + value + "\r\n");
        const qint64 before = peakMemoryKib(server.pid());
        QVERIFY(before > 0);
        const QByteArray answer = sendRaw(server.port(), QByteArray(head).replace("{client}", client), piece, count);
        if (!status.isEmpty())
            QCOMPARE(answer, status);
        QCOMPARE(api.get("mobile/session.php").status, 200);
        // The request was 64 MiB or more (128 MiB for the body); the caps are 64 KiB of headers
        // and some 11 MiB of body.
        const qint64 growth = peakMemoryKib(server.pid()) - before;
        QVERIFY2(growth < 48 * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(growth)));
    }

    // Slow clients on one address hold only their share of the workers: the connections over it
    // are closed at once, and a request from another address is answered while the rest hang.
    void slowClientsCannotStarveOthers()
    {
        ServerProcess server({ "--connections-per-client", "16", "--request-seconds", "30" });
        QVERIFY(server.start());
        // More than the server has workers.
        SlowClients slow(server.port(), "127.0.0.2", 300);
        QCOMPARE(slow.connected(), 300);
        int open = slow.connected();
        for (int round = 0; round < 50 && open > 16; ++round) {
            QTest::qWait(100);
            open = slow.trickleStillOpen();
        }
        QCOMPARE(open, 16);
        TestApi api(server.port());
        QCOMPARE(api.get("mobile/app_config.php").status, 200);
        QCOMPARE(slow.trickleStillOpen(), 16);
    }

    // A request sent a byte at a time is cut at its deadline, though no gap between its bytes
    // comes near the read time-out.
    void slowRequestIsCutAtDeadline_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("piece");
        QTest::newRow("trickled header line")
            << QByteArray("GET /api/mobile/app_config.php HTTP/1.1\r\nX-Slow: ") << QByteArray("a");
        QTest::newRow("trickled header lines")
            << QByteArray("GET /api/mobile/app_config.php HTTP/1.1\r\n") << QByteArray("X-Slow: a\r\n");
        // The client headers are filled in by the test, so the body is read rather than refused.
        QTest::newRow("trickled body") << QByteArray("POST /api/auth.php HTTP/1.1\r\nHost: 127.0.0.1\r\n{client}"
                                                     "Content-Type: application/json\r\nContent-Length: 100000\r\n\r\n")
                                       << QByteArray("a");
    }

    void slowRequestIsCutAtDeadline()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, piece);
        ServerProcess server({ "--request-seconds", "1" });
        QVERIFY(server.start());
        TestApi api(server.port());
        QByteArray client;
        for (const auto &[name, value] : api.headers())
            client += QByteArray::fromStdString(name + ": " + value + "\r\n");
        head.replace("{client}", client);
        const int sock = connectFrom(server.port(), "127.0.0.1");
        QVERIFY(sock >= 0);
        bool open = ::send(sock, head.data(), size_t(head.size()), MSG_NOSIGNAL) == head.size();
        // Six times the deadline; cut at one.
        int pieces = 0;
        for (; pieces < 60 && open && !serverEnded(sock, 100); ++pieces)
            open = ::send(sock, piece.data(), size_t(piece.size()), MSG_NOSIGNAL) == piece.size();
        ::close(sock);
        QVERIFY2(pieces < 60, "the request was still being read after six times its deadline");
        QCOMPARE(api.get("mobile/app_config.php").status, 200);
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::newRow("help") << QStringList { "--help" } << 0 << "--leak-thoughts";
        QTest::newRow("unknown option") << QStringList { "--frobnicate" } << 2 << "unknown option";
        QTest::newRow("bad port") << QStringList { "--port", "70000" } << 2 << "bad value";
        QTest::newRow("bad dev code") << QStringList { "--dev-code", "12" } << 2 << "bad value";
        QTest::newRow("bad fail rule") << QStringList { "--fail", "auth.php" } << 2 << "bad value";
        QTest::newRow("unknown plan") << QStringList { "--plan", "gold" } << 2 << "bad value";
        QTest::newRow("zero request seconds") << QStringList { "--request-seconds", "0" } << 2 << "bad value";
        QTest::newRow("zero connections per client")
            << QStringList { "--connections-per-client", "0" } << 2 << "bad value";
    }

    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QProcess process;
        process.start(ZELKO_SERVER_BINARY, args);
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), exitCode);
        QVERIFY(QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).contains(output));
    }

    void portAlreadyTaken()
    {
        QProcess second;
        second.start(ZELKO_SERVER_BINARY,
            { "--port", QString::number(_server.port()), "--db", _server.tempPath("second.sqlite"), "--data-dir",
                _server.tempPath("second") });
        QVERIFY(second.waitForFinished(5000));
        QCOMPARE(second.exitCode(), 1);
        QVERIFY(second.readAllStandardOutput().isEmpty());
    }

    void serverStillRuns() { QCOMPARE(_server.stop(), 0); }

private:
    ServerProcess _server;
    std::unique_ptr<TestApi> _api;
};

QTEST_GUILESS_MAIN(TestServerRobustness)
#include "tst_server_robustness.moc"
