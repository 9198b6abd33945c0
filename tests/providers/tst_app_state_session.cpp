/*
 * Exercises AppState's session flows (logout, account refresh, sign-in by code, settings changes,
 * avatar upload and payments) against a scripted HTTP server or an origin that cannot be reached.
 * Each test points a StateScope at the server's origin and seeds it with a stored token, locale or
 * login challenge. It then builds an AppState with fastOptions() and drives its coroutines through
 * the ZELKO_AWAIT macros. Finally it checks both the in-memory state and what the scope reads back
 * from storage. When a method and path are routed more than once, the tests rely on the replies
 * being handed out in registration order, one per request.
 */
#include "config/api_config.h"
#include "core/api/api_exception.h"
#include "core/storage/locale_storage.h"
#include "providers/app_state.h"
#include "providers/expected_texts.h"
#include "providers/session_check_failure.h"
#include "providers/state_fixture.h"
#include "support/saturated_port.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

using namespace zelko;
using namespace zelko::testing;
using namespace std::chrono_literals;

namespace {

// Paths the scripted routes match against; they must equal the paths AppState requests, or no
// route answers.
const QByteArray authPath = "/api/auth.php";
const QByteArray sessionPath = "/api/mobile/session.php";
const QByteArray settingsPath = "/api/settings.php";
const QByteArray conversationsPath = "/api/conversations.php";
const QByteArray paymentPath = "/api/payment.php";
const QByteArray configPath = "/api/mobile/app_config.php";

// Shared settings reply; its locale "fa" and avatar "/old.png" are the values later checks compare
// against.
const QByteArray settingsJson
    = R"({"first_name":"Sara","theme":"light","locale":"fa","plan":"pro","avatar_url":"/old.png"})";

} // namespace

class TestAppStateSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Waits a second so late replies of bounded background steps land before the test object goes
    // away.
    void cleanupTestCase() { QTest::qWait(1000); }

    // The unresponsive column swaps the refused origin for a port that never answers. A null
    // storedAtLogout removes the locale key. Only a stored "en" survives as "en"; nothing stored
    // or "de" ends in "fa".
    void logoutWithoutServiceReturnsAtOnce_data()
    {
        QTest::addColumn<bool>("unresponsive");
        QTest::addColumn<QString>("storedAtLogout");
        QTest::addColumn<QString>("languageAfter");

        QTest::newRow("refused, English stored") << false << "en"
                                                 << "en";
        QTest::newRow("refused, nothing stored") << false << QString() << "fa";
        QTest::newRow("unresponsive, English stored") << true << "en"
                                                      << "en";
        QTest::newRow("unresponsive, nothing stored") << true << QString() << "fa";
        QTest::newRow("unresponsive, another code stored") << true << "de"
                                                           << "fa";
    }

    // The state clears at once; the service call and the local clearing finish within their bounds
    // whether the service refuses the connection or never answers it.
    void logoutWithoutServiceReturnsAtOnce()
    {
        QFETCH(bool, unresponsive);
        QFETCH(QString, storedAtLogout);
        QFETCH(QString, languageAfter);
        StateScope scope(unreachableOrigin());
        scope.storeToken(QStringLiteral("t-1"));
        scope.storeLocale(QStringLiteral("en"));
        AppState state(fastOptions());
        AnnouncementLog log(state);
        ZELKO_AWAIT_VOID(state.bootstrap());
        QVERIFY(state.isAuthenticated());
        QCOMPARE(state.languageCode(), QStringLiteral("en"));
        const int afterStart = log.count();
        // Counting from afterStart means only announcements made after bootstrap count, so the
        // warm-up's failure cannot fall inside the logout checks below.
        QTRY_VERIFY_WITH_TIMEOUT(log.count() > afterStart, 5000); // the warm-up gave up

        SaturatedPort port;
        if (unresponsive) {
            // saturated() false means no port could be made to hang, so the row cannot be run.
            if (!port.saturated())
                QSKIP("the system accepted every connection; no unresponsive port");
            // Sends every later call to the port that accepts but never answers; the test requires
            // the call to return false.
            QVERIFY(!ApiConfig::overrideServiceOrigin(port.origin()));
        }
        // Removing the key, rather than storing an empty string, makes the null rows read no
        // stored value at all.
        if (storedAtLogout.isNull())
            QSettings().remove(QString::fromLatin1(LocaleStorage::localeKey));
        else
            scope.storeLocale(storedAtLogout);

        // Handle to the list before logout; the inequality check below requires logout to install
        // a new list object, not only empty the old one.
        const ConversationList listBefore = state.conversations();
        QCoro::Task<void> logout = state.logout();
        // The task must be ready without waiting: the in-memory state is cleared at once, while
        // the service call and storage clearing continue in the background.
        QVERIFY(logout.isReady());
        QVERIFY(!state.isAuthenticated());
        QVERIFY(!state.profile());
        QVERIFY(!state.settings());
        QVERIFY(state.conversations() != listBefore);
        QVERIFY(state.conversations()->isEmpty());
        QVERIFY(state.messages()->isEmpty());
        QCOMPARE(state.themeMode(), ThemeMode::light);
        // The language waits for the background work.
        QCOMPARE(state.languageCode(), QStringLiteral("en"));

        // Both waits bound the background work to 3 seconds even when the port never replies.
        QTRY_VERIFY_WITH_TIMEOUT(!scope.storedToken(), 3000);
        QTRY_COMPARE_WITH_TIMEOUT(state.languageCode(), languageAfter, 3000);
    }

    // The service refusing the token while the account is refreshed signs the user out.
    void refusedTokenDuringRefreshLogsOut()
    {
        ScriptedHttpServer server;
        // First session reply is active and the second is 401, consumed by the two refreshAccount
        // calls in that order.
        server.route("GET", sessionPath, ScriptedReply::json(200, activeSession()));
        server.route("GET", sessionPath, ScriptedReply::json(401, R"({"error":"unauthorized"})"));
        server.route("GET", settingsPath, ScriptedReply::json(200, settingsJson));
        StateScope scope(server.origin());
        scope.storeToken(QStringLiteral("t-1"));
        AppState state(fastOptions());
        ZELKO_AWAIT_VOID(state.refreshAccount());
        QVERIFY(state.isAuthenticated());
        QVERIFY(state.settings());

        // This refresh gets the 401, which drops profile, settings and the stored token together.
        ZELKO_AWAIT_VOID(state.refreshAccount());
        QVERIFY(!state.isAuthenticated());
        QVERIFY(!state.profile());
        QVERIFY(!state.settings());
        QVERIFY(!scope.storedToken());
    }

    // Loads begun before a logout finish after it; they must not bring the old account back.
    void loadsBegunBeforeLogoutAreDropped()
    {
        ScriptedHttpServer server;
        // Each reply is held 300 ms so all three loads are still in flight when logout runs.
        server.route("GET", sessionPath, ScriptedReply::json(200, activeSession()).delayHead(300ms));
        server.route("GET", settingsPath, ScriptedReply::json(200, settingsJson).delayHead(300ms));
        server.route("GET", conversationsPath,
            ScriptedReply::json(200, R"({"conversations":[{"id":"c1","title":"One"}]})").delayHead(300ms));
        StateScope scope(server.origin());
        scope.storeToken(QStringLiteral("t-1"));
        AppState state(fastOptions());

        QCoro::Task<void> account = state.refreshAccount();
        QCoro::Task<void> list = state.refreshConversations();
        QCoro::Task<UserSettings> settings = state.loadSettings();
        ZELKO_AWAIT_VOID(state.logout());
        ZELKO_AWAIT_VOID(std::move(account));
        ZELKO_AWAIT_VOID(std::move(list));
        ZELKO_AWAIT(loaded, std::move(settings));
        // The caller of loadSettings still gets the parsed record; only the state ignores the late
        // result.
        QCOMPARE(loaded.firstName, QStringLiteral("Sara"));

        QVERIFY(!state.isAuthenticated());
        QVERIFY(!state.profile());
        QVERIFY(!state.settings());
        QVERIFY(state.conversations()->isEmpty());
    }

    void signInLoadsAccountAndList()
    {
        ScriptedHttpServer server;
        // The first auth POST answers sendLoginCode with a challenge, the second answers
        // verifyLoginCode with a token.
        server.route("POST", authPath, ScriptedReply::json(200, R"({"challenge_id":"ch-1","mobile":"09121234567"})"));
        server.route("POST", authPath, ScriptedReply::json(200, R"({"token":"tok-1"})"));
        server.route("GET", sessionPath, ScriptedReply::json(200, activeSession("Sara")));
        server.route("GET", settingsPath, ScriptedReply::json(200, settingsJson));
        server.route("GET", conversationsPath, ScriptedReply::json(200, R"({"conversations":[{"id":"c1"}]})"));
        StateScope scope(server.origin());
        AppState state(fastOptions());

        ZELKO_AWAIT_VOID(state.sendLoginCode(QStringLiteral("09121234567")));
        QVERIFY(!state.isAuthenticated());
        // After the code is sent, a challenge is pending but nothing is authenticated yet.
        ZELKO_AWAIT(pending, state.hasPendingLoginCode());
        QVERIFY(pending);

        ZELKO_AWAIT_VOID(state.verifyLoginCode(QStringLiteral("12345")));
        // Profile, settings and list are checked right after the await, so verifyLoginCode has
        // loaded all three by the time it resolves.
        QVERIFY(state.isAuthenticated());
        QCOMPARE(state.profile()->displayName, QStringLiteral("Sara"));
        QCOMPARE(state.settings()->firstName, QStringLiteral("Sara"));
        QCOMPARE(state.conversations()->size(), 1);
        QCOMPARE(scope.storedToken(), std::optional<QString>(QStringLiteral("tok-1")));
    }

    // A code accepted while the session check cannot reach the service still signs in.
    void verifiedCodeWithUnreachableSessionSignsIn()
    {
        ScriptedHttpServer server;
        server.route("POST", authPath, ScriptedReply::json(200, R"({"token":"tok-1"})"));
        // 503 from the session and settings routes counts as unreachable, not as a refusal: the
        // token is kept and the profile stays empty.
        server.route("GET", sessionPath, ScriptedReply::json(503, R"({"error":"busy"})"));
        server.route("GET", settingsPath, ScriptedReply::json(503, R"({"error":"busy"})"));
        server.route("GET", conversationsPath, ScriptedReply::json(200, R"({"conversations":[]})"));
        StateScope scope(server.origin());
        // Seeds the challenge as if sendLoginCode had already run, so only the verify request is
        // made.
        scope.storeChallenge(QStringLiteral("ch-1"), QStringLiteral("09121234567"));
        AppState state(fastOptions());

        ZELKO_AWAIT_VOID(state.verifyLoginCode(QStringLiteral("12345")));
        QVERIFY(state.isAuthenticated());
        QVERIFY(!state.profile());
    }

    // The code was accepted but the session it opened is refused: the caller learns it, and
    // nothing is signed in.
    void refusedSessionAfterTheCodeReachesTheCaller_data()
    {
        // Both an HTTP 401 and a 200 reply with ok false must surface as
        // SessionStatus::unauthorized.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("token refused") << 401 << QByteArray(R"({"error":"unauthorized"})");
        QTest::newRow("not ok") << 200 << QByteArray(R"({"ok":false})");
    }

    void refusedSessionAfterTheCodeReachesTheCaller()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        ScriptedHttpServer server;
        server.route("POST", authPath, ScriptedReply::json(200, R"({"token":"tok-1"})"));
        server.route("GET", sessionPath, ScriptedReply::json(status, reply));
        StateScope scope(server.origin());
        scope.storeChallenge(QStringLiteral("ch-1"), QStringLiteral("09121234567"));
        AppState state(fastOptions());

        ZELKO_AWAIT_FAILURE(failure, SessionCheckFailure, state.verifyLoginCode(QStringLiteral("12345")));
        QCOMPARE(failure.status(), SessionStatus::unauthorized);
        QVERIFY(!state.isAuthenticated());
        QVERIFY(!state.profile());
        // The token returned for the code is not kept once the session is refused.
        QVERIFY(!scope.storedToken());
    }

    void refusedCodeReachesTheCaller()
    {
        ScriptedHttpServer server;
        server.route("POST", authPath, ScriptedReply::json(400, R"({"error":"wrong code"})"));
        StateScope scope(server.origin());
        scope.storeChallenge(QStringLiteral("ch-1"), QStringLiteral("09121234567"));
        AppState state(fastOptions());
        AnnouncementLog log(state);

        ZELKO_AWAIT_FAILURE(failure, ApiException, state.verifyLoginCode(QStringLiteral("00000")));
        // The exception carries the server's error field verbatim.
        QCOMPARE(failure.message(), QStringLiteral("wrong code"));
        QVERIFY(!state.isAuthenticated());
        // A refused code reaches only the caller; the state announces nothing.
        QCOMPARE(log.count(), 0);
    }

    void themeAndLanguageFollowTheService()
    {
        ScriptedHttpServer server;
        // One GET for the initial load, then two POSTs answered in order by setTheme and
        // setLocale.
        server.route("GET", settingsPath, ScriptedReply::json(200, settingsJson));
        server.route("POST", settingsPath, ScriptedReply::json(200, R"({"theme":"dark"})"));
        server.route("POST", settingsPath, ScriptedReply::json(200, R"({"locale":"en"})"));
        StateScope scope(server.origin());
        AppState state(fastOptions());
        ZELKO_AWAIT(loaded, state.loadSettings());
        QCOMPARE(loaded.avatarUrl, QStringLiteral("/old.png"));

        ZELKO_AWAIT_VOID(state.setTheme(QStringLiteral("dark")));
        QCOMPARE(state.themeMode(), ThemeMode::dark);
        QCOMPARE(state.settings()->theme, QStringLiteral("dark"));

        ZELKO_AWAIT_VOID(state.setLocale(QStringLiteral("en")));
        QCOMPARE(state.languageCode(), QStringLiteral("en"));
        // The chosen language is written to storage for the next start.
        QCOMPARE(scope.storedLocale(), std::optional<QString>(QStringLiteral("en")));
        // The language change leaves the settings record as it was.
        QCOMPARE(state.settings()->locale, QStringLiteral("fa"));
    }

    // The new address shows at once; the account refresh that follows has the last word.
    void uploadedAvatarShowsBeforeTheRefresh()
    {
        ScriptedHttpServer server;
        server.route("GET", settingsPath, ScriptedReply::json(200, settingsJson));
        // The second, delayed GET answers the account refresh that follows the upload.
        server.route("GET", settingsPath,
            ScriptedReply::json(200, R"({"first_name":"Sara","avatar_url":"/served.png"})").delayHead(200ms));
        server.route("POST", settingsPath, ScriptedReply::json(200, R"({"avatar_url":"/new.png"})"));
        StateScope scope(server.origin());
        AppState state(fastOptions());
        ZELKO_AWAIT_VOID(state.loadSettings().then([](const UserSettings &) {}));
        QStringList seen;
        // Records the settings' avatar address each time the state announces a change.
        AnnouncementLog log(state, [&] { seen.append(state.settings()->avatarUrl); });

        QTemporaryFile file;
        QVERIFY(file.open());
        // A few bytes so the file exists and is readable for the upload.
        file.write("\x89PNG\r\n\x1a\n");
        file.close();
        ZELKO_AWAIT_VOID(state.uploadAvatar(file.fileName(), QStringLiteral("me.png")));
        // Exactly two announcements: the upload reply's address first, then the refreshed one from
        // the service.
        QCOMPARE(seen, (QStringList { QStringLiteral("/new.png"), QStringLiteral("/served.png") }));
    }

    // A file that cannot be read fails with the avatar's upload-failure text in the interface
    // language, not the file system's words, and nothing is sent.
    void unreadableAvatarFailsWithTheUploadText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");

        QTest::newRow("English") << "en"
                                 << "Could not upload image.";
        QTest::newRow("Persian") << "fa" << QString::fromUtf8("آپلود تصویر انجام نشد.");
    }

    void unreadableAvatarFailsWithTheUploadText()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        ScriptedHttpServer server;
        // The locale POST echoes the row's language so setLocale switches the interface language.
        // The second route is there to answer an upload if one were sent.
        server.route("POST", settingsPath, ScriptedReply::json(200, "{\"locale\":\"" + language.toUtf8() + "\"}"));
        server.route("POST", settingsPath, ScriptedReply::json(200, R"({"avatar_url":"/new.png"})"));
        StateScope scope(server.origin());
        AppState state(fastOptions());
        ZELKO_AWAIT_VOID(state.setLocale(language));
        QTemporaryDir dir;
        // A path inside a fresh temporary directory that is never created, so reading it fails.
        ZELKO_AWAIT_FAILURE(failure, ApiException,
            state.uploadAvatar(dir.filePath(QStringLiteral("missing.png")), QStringLiteral("me.png")));
        QCOMPARE(failure.message(), message);
        // Gives any stray upload time to reach the server before counting; the single request is
        // the locale change.
        QTest::qWait(50);
        QCOMPARE(server.requests().size(), 1);
    }

    void paymentsSwitchedOffRefuseWithoutCalling_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");

        QTest::newRow("English") << "en"
                                 << "Payments are temporarily unavailable.";
        // Persian text comes from the shared expected texts.
        QTest::newRow("Persian") << "fa" << expected::paymentsDisabled;
    }

    void paymentsSwitchedOffRefuseWithoutCalling()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        ScriptedHttpServer server;
        server.route("GET", configPath, ScriptedReply::json(200, R"({"features":{"payments":false}})"));
        server.route("POST", settingsPath, ScriptedReply::json(200, "{\"locale\":\"" + language.toUtf8() + "\"}"));
        StateScope scope(server.origin());
        AppState state(fastOptions());
        // The configuration must be loaded before startPayment so the disabled payments flag is
        // known.
        ZELKO_AWAIT_VOID(state.refreshRemoteConfig());
        ZELKO_AWAIT_VOID(state.setLocale(language));

        ZELKO_AWAIT_FAILURE(failure, ApiException, state.startPayment(QStringLiteral("p1")));
        QCOMPARE(failure.message(), message);
        // No recorded request may have hit the payment path.
        for (const RecordedRequest &request : server.requests())
            QVERIFY(request.path != paymentPath);
    }

    void paymentLinkComesFromTheService()
    {
        ScriptedHttpServer server;
        server.route("POST", paymentPath,
            ScriptedReply::json(200, toJsonBytes(Json { { "payment_url", "https://pay.example/x" } })));
        StateScope scope(server.origin());
        AppState state(fastOptions());
        ZELKO_AWAIT(link, state.startPayment(QStringLiteral("p1")));
        QCOMPARE(link, QStringLiteral("https://pay.example/x"));
    }
};

QTEST_MAIN(TestAppStateSession)
#include "tst_app_state_session.moc"
