#include "server_process.h"
#include "test_api.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

namespace {

bool hasPersianLetter(const std::string &text)
{
    return QString::fromStdString(text).contains(QRegularExpression("[\\x{0600}-\\x{06FF}]"));
}

nlohmann::json sendCodeBody(const std::string &mobile)
{
    return { { "action", "send_code" }, { "mobile", mobile }, { "client", "windows" } };
}

nlohmann::json verifyBody(const std::string &mobile, const std::string &code, const std::string &challenge)
{
    return { { "action", "verify_code" }, { "mobile", mobile }, { "code", code }, { "challenge_id", challenge },
        { "device_name", "Android" }, { "client", "windows" } };
}

} // namespace

class TestServerAuth : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(_server.start());
        _api = std::make_unique<TestApi>(_server.port());
    }

    void clientHeadersAreRequired_data()
    {
        QTest::addColumn<QString>("appKey");
        QTest::addColumn<QString>("client");
        QTest::addColumn<int>("status");
        QTest::newRow("both") << QString(ZELKO_TEST_APP_KEY) << "windows" << 200;
        QTest::newRow("no app key") << ""
                                    << "windows" << 403;
        QTest::newRow("wrong app key") << "zk_other"
                                       << "windows" << 403;
        QTest::newRow("no client kind") << QString(ZELKO_TEST_APP_KEY) << "" << 400;
    }

    void clientHeadersAreRequired()
    {
        QFETCH(QString, appKey);
        QFETCH(QString, client);
        QFETCH(int, status);
        httplib::Headers headers;
        if (!appKey.isEmpty()) {
            headers.emplace("X-Zelko-App-Key", appKey.toStdString());
        }
        if (!client.isEmpty()) {
            headers.emplace("X-Zelko-Client", client.toStdString());
        }
        for (const auto *path : { "mobile/app_config.php", "auth.php" }) {
            const auto reply = _api->send(std::string(path) == "auth.php" ? "POST" : "GET", path,
                sendCodeBody("09121111111").dump(), "application/json", headers);
            QCOMPARE(reply.status, status);
            if (status != 200) {
                QVERIFY(hasPersianLetter(reply.error()));
            }
        }
    }

    void mobileNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("canonical");
        QTest::newRow("plain") << "09123456789"
                               << "09123456789";
        QTest::newRow("+98") << "+989123456789"
                             << "09123456789";
        QTest::newRow("0098") << "00989123456789"
                              << "09123456789";
        QTest::newRow("98") << "989123456789"
                            << "09123456789";
        QTest::newRow("no zero") << "9123456789"
                                 << "09123456789";
        QTest::newRow("persian digits") << "۰۹۱۲۳۴۵۶۷۸۹"
                                        << "09123456789";
        QTest::newRow("arabic-indic digits") << "٠٩١٢٣٤٥٦٧٨٩"
                                             << "09123456789";
        QTest::newRow("blanks") << " 0912 345 6789 "
                                << "09123456789";
        QTest::newRow("dashes") << "0912-345-6789"
                                << "09123456789";
        QTest::newRow("+98 with blanks") << "+98 912 345 6789"
                                         << "09123456789";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("landline") << "02112345678"
                                  << "";
        QTest::newRow("too short") << "0912345678"
                                   << "";
        QTest::newRow("too long") << "091234567890"
                                  << "";
        QTest::newRow("letters") << "0912abc6789"
                                 << "";
        QTest::newRow("foreign") << "+1 555 010 0100"
                                 << "";
        QTest::newRow("plus inside") << "0912+3456789"
                                     << "";
    }

    void mobileNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, canonical);
        const auto reply = _api->postJson("auth.php", sendCodeBody(typed.toStdString()));
        if (canonical.isEmpty()) {
            QCOMPARE(reply.status, 400);
            QVERIFY(hasPersianLetter(reply.error()));
        } else {
            QCOMPARE(reply.status, 200);
            QCOMPARE(QString::fromStdString(reply.text("mobile")), canonical);
            QCOMPARE(reply.text("challenge_id").size(), std::size_t(32));
        }
    }

    void tokenIsRandomAndStoredOnlyAsHash()
    {
        TestApi first(_server.port());
        TestApi second(_server.port());
        const auto a = first.signIn("09120000001");
        const auto b = second.signIn("09120000001");
        QVERIFY(QRegularExpression("^[0-9a-f]{32,}$").match(QString::fromStdString(a)).hasMatch());
        QVERIFY(a != b);
        QCOMPARE(first.get("mobile/session.php").status, 200);
        QCOMPARE(second.get("mobile/session.php").status, 200);
        for (const auto &file : { _server.dbPath(), _server.dbPath() + "-wal" }) {
            QFile db(file);
            if (db.open(QIODevice::ReadOnly)) {
                const auto bytes = db.readAll();
                QVERIFY(!bytes.contains(QByteArray::fromStdString(a)));
                QVERIFY(!bytes.contains(QByteArray::fromStdString(b)));
            }
        }
    }

    void codeIsPrintedOnTheConsole()
    {
        ServerProcess server({}, false);
        QVERIFY(server.start());
        TestApi api(server.port());
        const auto sent = api.postJson("auth.php", sendCodeBody("+98 935 000 1234"));
        QCOMPARE(sent.status, 200);
        const auto line = server.waitForStdout("code for 09350001234: ");
        const auto match = QRegularExpression(R"(^code for 09350001234: (\d{5})$)").match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        const auto code = match.captured(1).toStdString();
        const auto wrongCode = code == "11111" ? "22222" : "11111";
        QCOMPARE(api.postJson("auth.php", verifyBody("09350001234", wrongCode, sent.text("challenge_id"))).status, 401);
        const auto verified = api.postJson("auth.php", verifyBody("09350001234", code, sent.text("challenge_id")));
        QCOMPARE(verified.status, 200);
        QVERIFY(!verified.text("token").empty());
    }

    void fiveWrongCodesEndTheChallenge()
    {
        const auto sent = _api->postJson("auth.php", sendCodeBody("09120000002"));
        const auto challenge = sent.text("challenge_id");
        for (int attempt = 1; attempt <= 4; ++attempt) {
            const auto reply = _api->postJson("auth.php", verifyBody("09120000002", "54321", challenge));
            QCOMPARE(reply.status, 401);
            QVERIFY(hasPersianLetter(reply.error()));
        }
        QCOMPARE(_api->postJson("auth.php", verifyBody("09120000002", "54321", challenge)).status, 429);
        // The right code no longer helps: a new code must be requested.
        QCOMPARE(_api->postJson("auth.php", verifyBody("09120000002", "12345", challenge)).status, 429);
    }

    void challengeYieldsOneToken()
    {
        const auto sent = _api->postJson("auth.php", sendCodeBody("09120000003"));
        const auto body = verifyBody("09120000003", "12345", sent.text("challenge_id"));
        QCOMPARE(_api->postJson("auth.php", body).status, 200);
        QCOMPARE(_api->postJson("auth.php", body).status, 404);
    }

    void challengeBelongsToItsNumber()
    {
        const auto sent = _api->postJson("auth.php", sendCodeBody("09120000004"));
        const auto reply = _api->postJson("auth.php", verifyBody("09120000005", "12345", sent.text("challenge_id")));
        QCOMPARE(reply.status, 404);
    }

    void codesExpire()
    {
        ServerProcess server({ "--code-ttl-seconds", "1" });
        QVERIFY(server.start());
        TestApi api(server.port());
        const auto sent = api.postJson("auth.php", sendCodeBody("09120000006"));
        QThread::msleep(2100);
        const auto reply = api.postJson("auth.php", verifyBody("09120000006", "12345", sent.text("challenge_id")));
        QCOMPARE(reply.status, 401);
        QVERIFY(hasPersianLetter(reply.error()));
    }

    void sendingCodesIsRateLimited()
    {
        ServerProcess server({ "--send-code-limit", "2" });
        QVERIFY(server.start());
        TestApi api(server.port());
        QCOMPARE(api.postJson("auth.php", sendCodeBody("09120000007")).status, 200);
        QCOMPARE(api.postJson("auth.php", sendCodeBody("09120000007")).status, 200);
        const auto refused = api.postJson("auth.php", sendCodeBody("09120000007"));
        QCOMPARE(refused.status, 429);
        QVERIFY(refused.json["retry_after"].get<int>() > 0);
        QCOMPARE(api.postJson("auth.php", sendCodeBody("09120000008")).status, 200);
    }

    void sessionDescribesTheAccount()
    {
        TestApi api(_server.port());
        api.signIn("09120000009");
        const auto session = api.get("mobile/session.php");
        QCOMPARE(session.status, 200);
        QVERIFY(session.json["ok"] == true);
        QVERIFY(session.json["user"]["contact"] == "09120000009");
        QVERIFY(session.json["user"].contains("display_name"));
        QVERIFY(session.json["user"].contains("avatar_url"));
        QVERIFY(!session.text("plan_label").empty());
    }

    void unknownTokensAreRefused_data()
    {
        QTest::addColumn<QString>("authorization");
        QTest::newRow("none") << "";
        QTest::newRow("unknown") << "Bearer 0123456789abcdef0123456789abcdef";
        QTest::newRow("not bearer") << "Basic dXNlcjpwYXNz";
        QTest::newRow("empty bearer") << "Bearer ";
    }

    void unknownTokensAreRefused()
    {
        QFETCH(QString, authorization);
        TestApi api(_server.port());
        httplib::Headers extra;
        if (!authorization.isEmpty()) {
            extra.emplace("Authorization", authorization.toStdString());
        }
        for (const auto *path : { "mobile/session.php", "settings.php", "conversations.php" }) {
            const auto reply = api.get(path, extra);
            QCOMPARE(reply.status, 401);
            QVERIFY(hasPersianLetter(reply.error()));
        }
    }

    void logoutRevokesTheToken()
    {
        TestApi api(_server.port());
        api.signIn("09120000010");
        QCOMPARE(api.postJson("mobile/session.php", { { "action", "logout" } }).status, 200);
        QCOMPARE(api.get("mobile/session.php").status, 401);
        QCOMPARE(api.postJson("mobile/session.php", { { "action", "logout" } }).status, 401);
    }

    void sessionsSurviveARestart()
    {
        ServerProcess server;
        QVERIFY(server.start());
        TestApi api(server.port());
        api.signIn("09120000011");
        QVERIFY(server.restart());
        TestApi again(server.port());
        again.setToken(api.token());
        QCOMPARE(again.get("mobile/session.php").status, 200);
    }

    void cleanupTestCase() { QCOMPARE(_server.stop(), 0); }

private:
    ServerProcess _server;
    std::unique_ptr<TestApi> _api;
};

QTEST_GUILESS_MAIN(TestServerAuth)
#include "tst_server_auth.moc"
