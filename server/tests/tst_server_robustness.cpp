#include "server_process.h"
#include "test_api.h"

#include <QRegularExpression>
#include <QTest>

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
