/*
 * Drives the auth server over HTTP with Qt Test cases covering the sign-in flow: the required
 * client headers, mobile number normalisation, code challenges, token storage, send limits and
 * lock-outs, idle expiry, logout and restarts. A shared server started in initTestCase serves the
 * simpler cases through _api. Cases that need their own flags or a fresh database start a private
 * ServerProcess instead. Time-driven rules are tested by rewriting stored timestamps through
 * runSql rather than by waiting. Most cases use a mobile number of their own, so that challenges
 * and send counts kept per number stay apart on the shared server.
 */
#include "server_process.h"
#include "test_api.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <sqlite3.h>

namespace {

// Seconds in one day; idleTokensExpire multiplies it by a day count, so 29 days shifts timestamps
// by 2505600 seconds.
constexpr int day = 24 * 60 * 60;

// True when any character lies in the Unicode Arabic block U+0600 to U+06FF, which holds the
// Persian letters; the tests use it to check that a refusal carries a Persian message.
bool hasPersianLetter(const std::string &text)
{
    return QString::fromStdString(text).contains(QRegularExpression("[\\x{0600}-\\x{06FF}]"));
}

// The mobile goes in exactly as typed, so mobileNumbers can send raw forms and read back the
// server's canonical number.
nlohmann::json sendCodeBody(const std::string &mobile)
{
    return { { "action", "send_code" }, { "mobile", mobile }, { "client", "windows" } };
}

// `challenge` is the challenge_id from a send_code reply; the server matches it against `mobile`,
// as challengeBelongsToItsNumber shows.
nlohmann::json verifyBody(const std::string &mobile, const std::string &code, const std::string &challenge)
{
    return { { "action", "verify_code" }, { "mobile", mobile }, { "code", code }, { "challenge_id", challenge },
        { "device_name", "Android" }, { "client", "windows" } };
}

// Runs `sql` on the server's database beside the running server, to move its clock-driven state.
bool runSql(const QString &dbPath, const QString &sql)
{
    sqlite3 *db = nullptr;
    bool done = sqlite3_open(dbPath.toUtf8().constData(), &db) == SQLITE_OK;
    if (done) {
        // Waits up to 5000 ms on a database locked by the running server instead of failing with
        // SQLITE_BUSY at once.
        sqlite3_busy_timeout(db, 5000);
        done = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Runs even when the open failed, since sqlite3_open may still hand back a handle that must be
    // released, and closing a null handle does nothing.
    sqlite3_close(db);
    return done;
}

// Moves every code and lock-out of the server `seconds` into the past.
bool passSendTime(const QString &dbPath, int seconds)
{
    // Both tables shift by the same amount; with seconds = 601, a code sent just now looks 601 s
    // old and a lock-out ending in 900 s now ends in 299 s.
    return runSql(dbPath,
        QStringLiteral("UPDATE challenges SET created_at = created_at - %1; "
                       "UPDATE send_lockouts SET locked_until = locked_until - %1;")
            .arg(seconds));
}

} // namespace

class TestServerAuth : public QObject
{
    Q_OBJECT

private slots:
    // Every case that uses _api depends on this start succeeding; _api is bound to the shared
    // server's port.
    void initTestCase()
    {
        QVERIFY(_server.start());
        _api = std::make_unique<TestApi>(_server.port());
    }

    // With both headers the request passes (200), a missing or wrong app key gives 403, and a
    // missing client kind gives 400.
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
        // An empty cell leaves the header out entirely rather than sending it empty.
        if (!appKey.isEmpty()) {
            headers.emplace("X-Zelko-App-Key", appKey.toStdString());
        }
        if (!client.isEmpty()) {
            headers.emplace("X-Zelko-Client", client.toStdString());
        }
        // The same headers go to a GET endpoint and to auth.php by POST, so the rule is checked on
        // two handlers with different methods.
        for (const auto *path : { "mobile/app_config.php", "auth.php" }) {
            const auto reply = _api->send(std::string(path) == "auth.php" ? "POST" : "GET", path,
                sendCodeBody("09121111111").dump(), "application/json", headers);
            QCOMPARE(reply.status, status);
            // Only refusals carry an error text to check for Persian letters.
            if (status != 200) {
                QVERIFY(hasPersianLetter(reply.error()));
            }
        }
    }

    void mobileNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        // An empty canonical value marks input the server must refuse with 400.
        QTest::addColumn<QString>("canonical");
        // The +98, 0098 and 98 prefixes, a missing leading zero, Persian or Arabic-Indic digits,
        // blanks and dashes all reduce to the 11-digit 09 form.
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
            // A challenge id is expected to be exactly 32 characters long.
            QCOMPARE(reply.text("challenge_id").size(), std::size_t(32));
        }
    }

    void tokenIsRandomAndStoredOnlyAsHash()
    {
        TestApi first(_server.port());
        TestApi second(_server.port());
        // Two sign-ins on the same number must give two different tokens, and both must stay valid
        // together.
        const auto a = first.signIn("09120000001");
        const auto b = second.signIn("09120000001");
        // Tokens must be lowercase hex, at least 32 characters long.
        QVERIFY(QRegularExpression("^[0-9a-f]{32,}$").match(QString::fromStdString(a)).hasMatch());
        QVERIFY(a != b);
        QCOMPARE(first.get("mobile/session.php").status, 200);
        QCOMPARE(second.get("mobile/session.php").status, 200);
        // Scans the raw bytes of the database and its WAL file for the plain tokens; a file that
        // cannot be opened, such as an absent -wal, is skipped.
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
        // This server is started with false as its second argument, and the real code is read from
        // its standard output rather than assumed to be 12345.
        ServerProcess server({}, false);
        QVERIFY(server.start());
        TestApi api(server.port());
        const auto sent = api.postJson("auth.php", sendCodeBody("+98 935 000 1234"));
        QCOMPARE(sent.status, 200);
        const auto line = server.waitForStdout("code for 09350001234: ");
        // The whole line must be the prefix followed by exactly five digits.
        const auto match = QRegularExpression(R"(^code for 09350001234: (\d{5})$)").match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        const auto code = match.captured(1).toStdString();
        // Picks a wrong code that cannot equal the printed one: if the printed code is 11111,
        // 22222 is sent instead.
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
        // Attempts one to four give 401; the fifth wrong code is answered with 429, which ends the
        // challenge.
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
        // The same body sent again gets 404, so a challenge that has already produced a token is
        // treated as unknown.
        QCOMPARE(_api->postJson("auth.php", body).status, 404);
    }

    void challengeBelongsToItsNumber()
    {
        const auto sent = _api->postJson("auth.php", sendCodeBody("09120000004"));
        // A challenge made for 09120000004 but verified for 09120000005 gets 404, not 401, even
        // with the accepted code 12345.
        const auto reply = _api->postJson("auth.php", verifyBody("09120000005", "12345", sent.text("challenge_id")));
        QCOMPARE(reply.status, 404);
    }

    void codesExpire()
    {
        ServerProcess server({ "--code-ttl-seconds", "1" });
        QVERIFY(server.start());
        TestApi api(server.port());
        const auto sent = api.postJson("auth.php", sendCodeBody("09120000006"));
        // Sleeps 2100 ms, past the one-second lifetime with margin. The expired challenge then
        // gets 401 with a Persian message rather than 404.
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
        // With a limit of 2, the third send is refused with a positive retry_after. Another number
        // is still served, so the count is kept per number.
        QCOMPARE(api.postJson("auth.php", sendCodeBody("09120000007")).status, 200);
        QCOMPARE(api.postJson("auth.php", sendCodeBody("09120000007")).status, 200);
        const auto refused = api.postJson("auth.php", sendCodeBody("09120000007"));
        QCOMPARE(refused.status, 429);
        QVERIFY(refused.json["retry_after"].get<int>() > 0);
        QCOMPARE(api.postJson("auth.php", sendCodeBody("09120000008")).status, 200);
    }

    // A number that keeps using up its codes waits longer each time: the second window it uses up
    // keeps it out for twice the first.
    void usedUpWindowsLockANumberOutLonger()
    {
        ServerProcess server({ "--send-code-limit", "2" });
        QVERIFY(server.start());
        TestApi api(server.port());
        // Uses up one window with two accepted sends and returns the retry_after of the refused
        // third; it returns -1 if any step goes differently.
        const auto window = [&api] {
            const bool sent = api.postJson("auth.php", sendCodeBody("09120000012")).status == 200
                && api.postJson("auth.php", sendCodeBody("09120000012")).status == 200;
            const auto refused = api.postJson("auth.php", sendCodeBody("09120000012"));
            return sent && refused.status == 429 ? refused.json["retry_after"].get<int>() : -1;
        };
        const int first = window();
        // The first lock-out lasts at most 600 s.
        QVERIFY(first > 0 && first <= 600);
        // Moving 601 s back clears the first lock-out, so the next window starts fresh.
        QVERIFY(passSendTime(server.dbPath(), 601));
        const int second = window();
        // The second lock-out must exceed 600 s, showing that it grew.
        QVERIFY2(second > 600, qPrintable(QString::number(second)));
        // After another 601 s the number is still out, because the second lock-out is longer than
        // that.
        QVERIFY(passSendTime(server.dbPath(), 601));
        const auto stillOut = api.postJson("auth.php", sendCodeBody("09120000012"));
        QCOMPARE(stillOut.status, 429);
        QVERIFY(hasPersianLetter(stillOut.error()));
        // Shifting by the whole second lock-out moves past its end, so the next send is accepted.
        QVERIFY(passSendTime(server.dbPath(), second));
        const auto sent = api.postJson("auth.php", sendCodeBody("09120000012"));
        QCOMPARE(sent.status, 200);
        // Signing in ends the lock-outs: the next used-up window waits no longer than the first.
        QCOMPARE(api.postJson("auth.php", verifyBody("09120000012", "12345", sent.text("challenge_id"))).status, 200);
        // The earlier lock-outs are well over after this shift, so only the reset caused by
        // signing in can keep afterSignIn at or under 600.
        QVERIFY(passSendTime(server.dbPath(), 601));
        const int afterSignIn = window();
        QVERIFY(afterSignIn > 0 && afterSignIn <= 600);
    }

    // One address cannot ask codes for ever more numbers; it is refused like a number over its limit.
    void sendingCodesIsLimitedPerAddress()
    {
        // Per-number limit 2 and per-address limit 3: the first three accepted sends here use up
        // the address, even though they are spread over two numbers.
        ServerProcess server({ "--send-code-limit", "2", "--send-code-address-limit", "3" });
        QVERIFY(server.start());
        TestApi api(server.port());
        QCOMPARE(api.postJson("auth.php", sendCodeBody("09120000013")).status, 200);
        QCOMPARE(api.postJson("auth.php", sendCodeBody("09120000013")).status, 200);
        const auto numberRefused = api.postJson("auth.php", sendCodeBody("09120000013"));
        QCOMPARE(numberRefused.status, 429);
        // This is the third send the address gets accepted, so the next one, for a fresh number,
        // is refused.
        QCOMPARE(api.postJson("auth.php", sendCodeBody("09120000014")).status, 200);
        const auto addressRefused = api.postJson("auth.php", sendCodeBody("09120000015"));
        QCOMPARE(addressRefused.status, 429);
        // The refusal text is the same whether the number limit or the address limit was reached.
        QCOMPARE(addressRefused.error(), numberRefused.error());
        QVERIFY(addressRefused.json["retry_after"].get<int>() > 0);
    }

    // A token left unused for the idle time is refused like an unknown one; each use keeps it.
    void idleTokensExpire()
    {
        ServerProcess server({ "--token-idle-days", "30" });
        QVERIFY(server.start());
        TestApi api(server.port());
        api.signIn("09120000016");
        // Ages both timestamps together, as if the token had sat unused for `days`.
        const auto age = [&server](int days) {
            return runSql(server.dbPath(),
                QStringLiteral("UPDATE tokens SET created_at = created_at - %1, last_used_at = last_used_at - %1")
                    .arg(days * day));
        };
        // Two 29-day gaps add up to 58 days, yet each use in between keeps the token, so only an
        // idle gap of over 30 days ends it.
        QVERIFY(age(29));
        QCOMPARE(api.get("mobile/session.php").status, 200);
        QVERIFY(age(29));
        QCOMPARE(api.get("mobile/session.php").status, 200);
        QVERIFY(age(31));
        const auto expired = api.get("conversations.php");
        QCOMPARE(expired.status, 401);
        TestApi stranger(server.port());
        // A token the server never issued; the expired token must get the same error text.
        stranger.setToken("0123456789abcdef0123456789abcdef");
        QCOMPARE(expired.error(), stranger.get("conversations.php").error());
    }

    // A database from before codes kept their address and tokens their last use still serves
    // its accounts.
    void databaseWithoutNewColumnsStillWorks()
    {
        // Not started yet, so the old schema can be written into its database path before the
        // server first opens it.
        ServerProcess server;
        const QByteArray oldToken = "00112233445566778899aabbccddeeff";
        // The server looks tokens up by their hex SHA-256 hash, so storing this hash makes
        // oldToken a valid bearer token.
        const auto oldHash = QCryptographicHash::hash(oldToken, QCryptographicHash::Sha256).toHex();
        // These tables lack the address kept with each code and the last use kept with each token,
        // which the server must cope with when it starts.
        QVERIFY(runSql(server.dbPath(),
            QStringLiteral(
                "CREATE TABLE users (id INTEGER PRIMARY KEY, mobile TEXT NOT NULL UNIQUE, first_name TEXT NOT NULL "
                "DEFAULT '', last_name TEXT NOT NULL DEFAULT '', email TEXT NOT NULL DEFAULT '', address TEXT NOT "
                "NULL DEFAULT '', postal_code TEXT NOT NULL DEFAULT '', national_id TEXT NOT NULL DEFAULT '', "
                "birth_date TEXT NOT NULL DEFAULT '', locale TEXT NOT NULL DEFAULT 'fa', theme TEXT NOT NULL DEFAULT "
                "'light', plan TEXT NOT NULL DEFAULT 'basic', wallet_balance INTEGER NOT NULL DEFAULT 0, avatar_id "
                "TEXT, created_at INTEGER NOT NULL);"
                "CREATE TABLE challenges (id TEXT PRIMARY KEY, mobile TEXT NOT NULL, code_hash TEXT NOT NULL, "
                "expires_at INTEGER NOT NULL, failed_attempts INTEGER NOT NULL DEFAULT 0, used INTEGER NOT NULL "
                "DEFAULT 0, created_at INTEGER NOT NULL);"
                "CREATE TABLE tokens (token_hash TEXT PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id), "
                "revoked INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL);"
                "INSERT INTO users (id, mobile, created_at) VALUES (1, '09120000017', strftime('%s', 'now'));"
                "INSERT INTO tokens (token_hash, user_id, created_at) VALUES ('%1', 1, strftime('%s', 'now'));")
                .arg(QString::fromLatin1(oldHash))));
        QVERIFY(server.start());
        TestApi old(server.port());
        old.setToken(oldToken.toStdString());
        // The account and token from the old schema must still work after the server has started
        // on this database.
        QCOMPARE(old.get("mobile/session.php").status, 200);
        TestApi api(server.port());
        // New sign-ins must also work on the database the server took over.
        QVERIFY(!api.signIn("09120000018").empty());
        QCOMPARE(api.get("mobile/session.php").status, 200);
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
        // plan_label must be filled in, not merely present.
        QVERIFY(!session.text("plan_label").empty());
    }

    void unknownTokensAreRefused_data()
    {
        QTest::addColumn<QString>("authorization");
        // No header, an unissued token, a Basic scheme and a Bearer with no value must all be
        // refused the same way.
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
        // Each of these endpoints must answer 401 with a Persian message.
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
        // A second logout with the revoked token is refused like any unknown token.
        QCOMPARE(api.postJson("mobile/session.php", { { "action", "logout" } }).status, 401);
    }

    void sessionsSurviveARestart()
    {
        ServerProcess server;
        QVERIFY(server.start());
        TestApi api(server.port());
        api.signIn("09120000011");
        // After the restart a new client given the old token must still be accepted, so tokens are
        // kept in the database rather than in server memory.
        QVERIFY(server.restart());
        TestApi again(server.port());
        again.setToken(api.token());
        QCOMPARE(again.get("mobile/session.php").status, 200);
    }

    // The shared server must exit with status 0 when stopped.
    void cleanupTestCase() { QCOMPARE(_server.stop(), 0); }

private:
    ServerProcess _server;
    // Created in initTestCase once the shared server's port is known.
    std::unique_ptr<TestApi> _api;
};

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestServerAuth)
#include "tst_server_auth.moc"
