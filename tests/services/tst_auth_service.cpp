/*
 * Exercises AuthService's sign-in by code, session check with retries and logout against a
 * scripted HTTP server on loopback. Before each test, init resets TokenStorage caches, installs an
 * empty in-memory secure store, starts a new server and points the service origin at it. Tests
 * seed state through TokenStorage, route replies on the auth or session path, await AuthService
 * coroutines and then check the recorded requests and what storage still holds. Most tests use
 * quickTiming so retries finish fast; one uses the default timing and measures its real pauses.
 */
#include "config/api_config.h"
#include "core/storage/memory_secure_store.h"
#include "core/storage/token_storage.h"
#include "services/auth_service.h"
#include "support/coro_test.h"
#include "support/scripted_http_server.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;
using zelko::ApiConfig;
using zelko::ApiException;
using zelko::AuthService;
using zelko::Json;
using zelko::SessionStatus;
using zelko::TokenStorage;
using zelko::testing::ScriptedHttpServer;
using zelko::testing::ScriptedReply;

// Lets QFETCH carry SessionStatus in the checkSession data column.
Q_DECLARE_METATYPE(SessionStatus)

namespace {

const QString noChallengeMessage = QStringLiteral("شناسه درخواست ورود دریافت نشد.");
const QString codeFirstMessage = QStringLiteral("ابتدا کد تایید را دریافت کنید.");
const QString noTokenMessage = QStringLiteral("توکن ورود دریافت نشد.");

// Shortened timing for AuthService, so retry tests take tens of milliseconds instead of the
// default pauses measured in unreachableServiceIsUnavailableAfterThreeAttempts.
const AuthService::Timing quickTiming { { 40ms, 80ms }, 300ms };

// Wraps a literal in std::optional so it compares directly with TokenStorage().readToken().
std::optional<QString> text(const char *value)
{
    return QString::fromUtf8(value);
}

QByteArray bodyOf(const zelko::testing::RecordedRequest &request)
{
    return request.body;
}

// A loopback address where nothing listens.
QString closedOrigin()
{
    // Listening on port 0 picks a free port; the probe closes when destroyed at return, so the
    // origin names a port with no listener and connections to it are refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
}

} // namespace

class TestAuthService : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ScriptedHttpServer> _server;

    void routeAuth(ScriptedReply reply) { _server->route("POST", "/api/auth.php", std::move(reply)); }
    void routeSession(const QByteArray &method, ScriptedReply reply)
    {
        _server->route(method, "/api/mobile/session.php", std::move(reply));
    }

private Q_SLOTS:
    void init()
    {
        // Caches are dropped before the new store is installed, so no token read in an earlier
        // test is served from the cache instead of the empty store.
        TokenStorage::resetCachesForTesting();
        zelko::SecureStore::setInstance(std::make_shared<zelko::MemorySecureStore>());
        _server = std::make_unique<ScriptedHttpServer>();
        // overrideServiceOrigin returns a refusal message, or nothing when the origin was
        // accepted.
        QVERIFY(!ApiConfig::overrideServiceOrigin(_server->origin()));
    }

    // Each test gets a fresh server, with no routes and no requests left from the test before.
    void cleanup() { _server.reset(); }

    void sendCodeStoresTheChallenge_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("challenge");
        QTest::addColumn<QString>("mobile");
        QTest::newRow("challenge and mobile from the reply")
            << QByteArray(R"({"challenge_id":"ch-1","mobile":"+989120000000"})") << "ch-1"
            << "+989120000000";
        QTest::newRow("mobile missing: the number sent") << QByteArray(R"({"challenge_id":"ch-2"})") << "ch-2"
                                                         << "09120000000";
        // A numeric challenge_id 123 is stored as the text "123", and a null mobile falls back to
        // the number that was sent.
        QTest::newRow("numeric challenge in text form") << QByteArray(R"({"challenge_id":123,"mobile":null})") << "123"
                                                        << "09120000000";
    }

    void sendCodeStoresTheChallenge()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, challenge);
        QFETCH(QString, mobile);
        // A token is stored first to show that sendCode removes it, which hasToken checks below.
        ZELKO_AWAIT_VOID(TokenStorage().saveToken(QStringLiteral("old-token")));
        routeAuth(ScriptedReply::json(200, reply));
        AuthService auth(quickTiming);
        ZELKO_AWAIT_VOID(auth.sendCode(QStringLiteral("09120000000")));

        QCOMPARE(_server->requests().size(), 1);
        const auto &request = _server->requests().first();
        // send_code goes without an Authorization header even though a token was stored.
        QVERIFY(!request.hasHeader("Authorization"));
        // The body is compared byte for byte, so the key order action, mobile, client is part of
        // what is checked.
        QCOMPARE(bodyOf(request),
            R"({"action":"send_code","mobile":"09120000000","client":")" + ApiConfig::authClientKind().toUtf8()
                + R"("})");
        ZELKO_AWAIT(hasToken, auth.hasToken());
        QVERIFY(!hasToken);
        ZELKO_AWAIT(pending, auth.hasPendingChallenge());
        QVERIFY(pending);
        ZELKO_AWAIT(storedChallenge, TokenStorage().readChallengeId());
        QCOMPARE(storedChallenge, std::optional<QString>(challenge));
        ZELKO_AWAIT(storedMobile, auth.pendingLoginMobile());
        QCOMPARE(storedMobile, std::optional<QString>(mobile));
    }

    void sendCodeFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        // A reply with no challenge_id or an empty one fails with noChallengeMessage, while a
        // service error passes its error text through.
        QTest::newRow("no challenge id") << 200 << QByteArray(R"({"ok":true})") << noChallengeMessage;
        QTest::newRow("empty challenge id") << 200 << QByteArray(R"({"challenge_id":""})") << noChallengeMessage;
        QTest::newRow("service error") << 429 << QByteArray(R"({"error":"too many","retry_after":60})")
                                       << QStringLiteral("too many");
    }

    void sendCodeFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        ZELKO_AWAIT_VOID(TokenStorage().saveToken(QStringLiteral("old-token")));
        routeAuth(ScriptedReply::json(status, reply));
        AuthService auth(quickTiming);
        ZELKO_AWAIT_FAILURE(failure, ApiException, auth.sendCode(QStringLiteral("0912")));
        QCOMPARE(failure.message(), message);
        // The old token is gone even though the request failed.
        ZELKO_AWAIT(hasToken, auth.hasToken());
        QVERIFY(!hasToken);
        ZELKO_AWAIT(pending, auth.hasPendingChallenge());
        QVERIFY(!pending);
    }

    void verifyCodeStoresTheToken_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("token text") << QByteArray(R"({"token":"tok-9"})");
        // The token may come as text or as an object with a token member; both rows must yield
        // "tok-9".
        QTest::newRow("token object with a token member") << QByteArray(R"({"token":{"token":"tok-9","expires":1}})");
    }

    void verifyCodeStoresTheToken()
    {
        QFETCH(QByteArray, reply);
        ZELKO_AWAIT_VOID(TokenStorage().saveChallenge(QStringLiteral("ch-1"), QStringLiteral("0912")));
        routeAuth(ScriptedReply::json(200, reply));
        AuthService auth(quickTiming);
        ZELKO_AWAIT(token, auth.verifyCode(QStringLiteral("12345")));
        QCOMPARE(token, QStringLiteral("tok-9"));

        QCOMPARE(_server->requests().size(), 1);
        // The verify body takes the mobile and challenge_id from storage, not from the caller, and
        // always names the device "Android".
        QCOMPARE(bodyOf(_server->requests().first()),
            R"({"action":"verify_code","mobile":"0912","code":"12345","challenge_id":"ch-1","device_name":"Android","client":")"
                + ApiConfig::authClientKind().toUtf8() + R"("})");
        ZELKO_AWAIT(stored, TokenStorage().readToken());
        QCOMPARE(stored, text("tok-9"));
        // A successful verification clears both the pending challenge and the stored mobile.
        ZELKO_AWAIT(pending, auth.hasPendingChallenge());
        QVERIFY(!pending);
        ZELKO_AWAIT(mobile, auth.pendingLoginMobile());
        QVERIFY(!mobile.has_value());
    }

    void verifyCodeWithoutAStoredChallengeSendsNothing_data()
    {
        QTest::addColumn<bool>("challengeStored");
        QTest::addColumn<bool>("mobileStored");
        QTest::newRow("nothing stored") << false << false;
        QTest::newRow("challenge without mobile") << true << false;
        QTest::newRow("mobile without challenge") << false << true;
    }

    void verifyCodeWithoutAStoredChallengeSendsNothing()
    {
        QFETCH(bool, challengeStored);
        QFETCH(bool, mobileStored);
        // Writing the raw keys straight into the store builds half-saved states that saveChallenge
        // would not create; verifyCode needs both values and otherwise fails locally.
        auto store = std::make_shared<zelko::MemorySecureStore>();
        zelko::SecureStore::setInstance(store);
        if (challengeStored)
            ZELKO_AWAIT_VOID(store->write(QString::fromLatin1(TokenStorage::challengeKey), QStringLiteral("ch-1")));
        if (mobileStored)
            ZELKO_AWAIT_VOID(store->write(QString::fromLatin1(TokenStorage::mobileKey), QStringLiteral("0912")));
        routeAuth(ScriptedReply::json(200, R"({"token":"t"})"));
        AuthService auth(quickTiming);
        ZELKO_AWAIT_FAILURE(failure, ApiException, auth.verifyCode(QStringLiteral("1")));
        QCOMPARE(failure.message(), codeFirstMessage);
        // No status code shows that the failure came from the client, before any request was made.
        QVERIFY(!failure.statusCode());
        QTest::qWait(50);
        QVERIFY(_server->requests().isEmpty());
    }

    void verifyCodeWithoutTokenKeepsTheChallenge_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("empty token") << QByteArray(R"({"token":""})");
        QTest::newRow("no token") << QByteArray(R"({"ok":true})");
        QTest::newRow("token object without a token") << QByteArray(R"({"token":{"id":1}})");
    }

    // When the reply holds no usable token, the challenge is kept so the user can enter the code
    // again.
    void verifyCodeWithoutTokenKeepsTheChallenge()
    {
        QFETCH(QByteArray, reply);
        ZELKO_AWAIT_VOID(TokenStorage().saveChallenge(QStringLiteral("ch-1"), QStringLiteral("0912")));
        routeAuth(ScriptedReply::json(200, reply));
        AuthService auth(quickTiming);
        ZELKO_AWAIT_FAILURE(failure, ApiException, auth.verifyCode(QStringLiteral("1")));
        QCOMPARE(failure.message(), noTokenMessage);
        ZELKO_AWAIT(pending, auth.hasPendingChallenge());
        QVERIFY(pending);
        ZELKO_AWAIT(hasToken, auth.hasToken());
        QVERIFY(!hasToken);
    }

    void checkSession_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<SessionStatus>("expected");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QStringList>("profile"); // display name, contact, plan label, avatar link

        QTest::newRow("active without a user object")
            << 200 << QByteArray(R"({"ok":true,"id":5,"display_name":"Sara","plan_label":"Pro","avatar_url":"/a.png"})")
            << SessionStatus::active << 1 << QStringList { "Sara", "", "Pro", "/a.png" };
        // Fields of the user object win over top-level ones: contact 9121 becomes "9121" and a
        // null avatar becomes empty. The plan label still comes from the top level, "Basic", not
        // from the user object.
        QTest::newRow("active with a user object and a top-level plan label")
            << 200
            << QByteArray(R"({"ok":true,"display_name":"top","plan_label":"Basic",)"
                          R"("user":{"display_name":"Ali","contact":9121,"avatar_url":null,"plan_label":"inner"}})")
            << SessionStatus::active << 1 << QStringList { "Ali", "9121", "Basic", "" };
        // A user member that is not an object is ignored, so contact falls back to the top-level
        // "c".
        QTest::newRow("user that is not an object") << 200 << QByteArray(R"({"ok":true,"user":"x","contact":"c"})")
                                                    << SessionStatus::active << 1 << QStringList { "", "c", "", "" };
        // Only a JSON true for ok means active; false, a missing ok, 1 and the text "true" all
        // count as unauthorized.
        QTest::newRow("ok false") << 200 << QByteArray(R"({"ok":false})") << SessionStatus::unauthorized << 1
                                  << QStringList();
        QTest::newRow("ok missing") << 200 << QByteArray(R"({"user":{}})") << SessionStatus::unauthorized << 1
                                    << QStringList();
        QTest::newRow("ok is 1") << 200 << QByteArray(R"({"ok":1})") << SessionStatus::unauthorized << 1
                                 << QStringList();
        QTest::newRow("ok is the text true")
            << 200 << QByteArray(R"({"ok":"true"})") << SessionStatus::unauthorized << 1 << QStringList();
        QTest::newRow("401") << 401 << QByteArray(R"({"error":"expired"})") << SessionStatus::unauthorized << 1
                             << QStringList();
        QTest::newRow("403") << 403 << QByteArray("{}") << SessionStatus::unauthorized << 1 << QStringList();
        // A 500 whose error text mentions 401 is treated as unauthorized and not retried, as is a
        // 200 whose error says "unauthorized" in any case with surrounding spaces.
        QTest::newRow("500 whose error mentions 401") << 500 << QByteArray(R"({"error":"upstream said 401"})")
                                                      << SessionStatus::unauthorized << 1 << QStringList();
        QTest::newRow("error under 200 saying unauthorized")
            << 200 << QByteArray(R"({"error":"  UNAUTHORIZED token "})") << SessionStatus::unauthorized << 1
            << QStringList();
        // Other server errors are retried, for 3 requests in all, before the result becomes
        // unavailable; an empty body gets the same treatment.
        QTest::newRow("500 three times") << 500 << QByteArray(R"({"error":"db down"})") << SessionStatus::unavailable
                                         << 3 << QStringList();
        QTest::newRow("503 without body three times")
            << 503 << QByteArray() << SessionStatus::unavailable << 3 << QStringList();
    }

    void checkSession()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(SessionStatus, expected);
        QFETCH(int, requests);
        QFETCH(QStringList, profile);

        ZELKO_AWAIT_VOID(TokenStorage().saveToken(QStringLiteral("tok")));
        routeSession("GET", ScriptedReply::json(status, body));
        AuthService auth(quickTiming);
        ZELKO_AWAIT(result, auth.checkSession());
        QCOMPARE(result.status, expected);
        QCOMPARE(_server->requests().size(), requests);
        for (const auto &request : _server->requests())
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));

        ZELKO_AWAIT(hasToken, auth.hasToken());
        // Only an unauthorized result removes the token; an unavailable service leaves it in
        // place.
        QCOMPARE(hasToken, expected != SessionStatus::unauthorized);
        QCOMPARE(result.profile.has_value(), expected == SessionStatus::active);
        if (result.profile) {
            QCOMPARE((QStringList { result.profile->displayName, result.profile->contact, result.profile->planLabel,
                         result.profile->avatarUrl }),
                profile);
        }
    }

    void checkSessionRecoversOnALaterAttempt()
    {
        ZELKO_AWAIT_VOID(TokenStorage().saveToken(QStringLiteral("tok")));
        // The test expects the two replies on this path to be served in turn: 502 to the first
        // request, 200 to the retry.
        routeSession("GET", ScriptedReply::json(502, "{}"));
        routeSession("GET", ScriptedReply::json(200, R"({"ok":true,"display_name":"Back"})"));
        AuthService auth(quickTiming);
        ZELKO_AWAIT(result, auth.checkSession());
        QCOMPARE(result.status, SessionStatus::active);
        QCOMPARE(result.profile->displayName, QStringLiteral("Back"));
        QCOMPARE(_server->requests().size(), 2);
    }

    void checkSessionWithoutTokenAsksNothing()
    {
        // No token has been saved, so the check must end as missingToken without contacting the
        // server.
        AuthService auth(quickTiming);
        ZELKO_AWAIT(result, auth.checkSession());
        QCOMPARE(result.status, SessionStatus::missingToken);
        QVERIFY(!result.profile);
        QVERIFY(_server->requests().isEmpty());
    }

    void unreachableServiceIsUnavailableAfterThreeAttempts()
    {
        ZELKO_AWAIT_VOID(TokenStorage().saveToken(QStringLiteral("tok")));
        // The token is saved before the origin moves to a closed port, so every attempt fails to
        // connect.
        QVERIFY(!ApiConfig::overrideServiceOrigin(closedOrigin()));
        // The real pauses: 400 ms after the first attempt, 800 ms after the second.
        AuthService auth;
        QElapsedTimer clock;
        clock.start();
        ZELKO_AWAIT(result, auth.checkSession());
        QCOMPARE(result.status, SessionStatus::unavailable);
        // The pauses add up to 400 + 800 = 1200 ms; the 1190 ms floor leaves 10 ms for timer
        // coarseness.
        QVERIFY2(clock.elapsed() >= 1190, QByteArray::number(clock.elapsed()).constData());
        ZELKO_AWAIT(token, TokenStorage().readToken());
        // Failing to reach the service keeps the token, unlike an unauthorized answer.
        QCOMPARE(token, text("tok"));
    }

    // The owner of the service (the application state, a screen) may go while an operation waits:
    // the operation resumes, must not touch the service again, and ends quietly.
    void operationsOutliveTheService()
    {
        ZELKO_AWAIT_VOID(TokenStorage().saveToken(QStringLiteral("tok")));
        routeSession("GET", ScriptedReply::json(503, "{}"));
        auto checking = std::make_unique<AuthService>(quickTiming);
        QCoro::Task<zelko::SessionCheckResult> check = checking->checkSession();
        // Waits until the first attempt has reached the server, so the service is destroyed while
        // the task is suspended.
        QTRY_COMPARE(_server->requests().size(), 1);
        checking.reset();
        ZELKO_AWAIT(result, std::move(check));
        QCOMPARE(result.status, SessionStatus::unavailable);
        // Still one request: once its service is gone, the check ends as unavailable without
        // retrying.
        QCOMPARE(_server->requests().size(), 1);

        // Logging out still clears the local session when its service has gone.
        routeSession("POST", ScriptedReply(200).stall());
        auto leaving = std::make_unique<AuthService>(quickTiming);
        QCoro::Task<void> logout = leaving->logout();
        QTRY_COMPARE(_server->requests().size(), 2);
        leaving.reset();
        ZELKO_AWAIT_VOID(std::move(logout));
        ZELKO_AWAIT(token, TokenStorage().readToken());
        QVERIFY(!token);
    }

    void replyThatIsNotJsonReachesTheCaller()
    {
        ZELKO_AWAIT_VOID(TokenStorage().saveToken(QStringLiteral("tok")));
        routeSession("GET", ScriptedReply::text(200, "<html>proxy login</html>", "text/html"));
        AuthService auth(quickTiming);
        // settle catches the failure instead of letting it escape; a non-JSON body raises
        // Json::exception and is not retried.
        const auto outcome = zelko::testing::settle(auth.checkSession());
        QVERIFY(outcome.failure<Json::exception>());
        QCOMPARE(_server->requests().size(), 1);
    }

    void logoutTellsTheServiceAndClearsEverything_data()
    {
        QTest::addColumn<QString>("service");
        QTest::newRow("service answers") << "answers";
        QTest::newRow("service refuses") << "refuses";
        QTest::newRow("service never answers") << "stalls";
        QTest::newRow("service unreachable") << "unreachable";
    }

    void logoutTellsTheServiceAndClearsEverything()
    {
        QFETCH(QString, service);
        ZELKO_AWAIT_VOID(TokenStorage().saveToken(QStringLiteral("tok")));
        ZELKO_AWAIT_VOID(TokenStorage().saveChallenge(QStringLiteral("ch"), QStringLiteral("0912")));
        if (service == QLatin1String("answers"))
            routeSession("POST", ScriptedReply::json(200, R"({"ok":true})"));
        else if (service == QLatin1String("refuses"))
            routeSession("POST", ScriptedReply::json(500, R"({"error":"x"})"));
        else if (service == QLatin1String("stalls"))
            routeSession("POST", ScriptedReply::json(200, "{}").delayHead(10s));
        else
            QVERIFY(!ApiConfig::overrideServiceOrigin(closedOrigin()));

        AuthService auth(quickTiming);
        QElapsedTimer clock;
        clock.start();
        ZELKO_AWAIT_VOID(auth.logout());
        QVERIFY2(clock.elapsed() < 5000, QByteArray::number(clock.elapsed()).constData());

        // In the unreachable case the origin no longer points at this server, so it records
        // nothing.
        if (service != QLatin1String("unreachable")) {
            QCOMPARE(_server->requests().size(), 1);
            const auto &request = _server->requests().first();
            QCOMPARE(request.body, QByteArray(R"({"action":"logout"})"));
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));
        }
        ZELKO_AWAIT(hasToken, auth.hasToken());
        ZELKO_AWAIT(pending, auth.hasPendingChallenge());
        ZELKO_AWAIT(mobile, auth.pendingLoginMobile());
        QVERIFY(!hasToken && !pending && !mobile);
    }

    void localClearing()
    {
        AuthService auth(quickTiming);
        ZELKO_AWAIT_VOID(TokenStorage().saveToken(QStringLiteral("tok")));
        ZELKO_AWAIT_VOID(TokenStorage().saveChallenge(QStringLiteral("ch"), QStringLiteral("0912")));
        // clearSessionToken removes only the token and keeps the pending challenge;
        // clearLocalSession then also clears the challenge and mobile, and neither call sends a
        // request.
        ZELKO_AWAIT_VOID(auth.clearSessionToken());
        ZELKO_AWAIT(hasToken, auth.hasToken());
        ZELKO_AWAIT(pending, auth.hasPendingChallenge());
        QVERIFY(!hasToken);
        QVERIFY(pending);
        ZELKO_AWAIT_VOID(auth.clearLocalSession());
        ZELKO_AWAIT(stillPending, auth.hasPendingChallenge());
        ZELKO_AWAIT(mobile, auth.pendingLoginMobile());
        QVERIFY(!stillPending && !mobile);
        QVERIFY(_server->requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAuthService)
#include "tst_auth_service.moc"
