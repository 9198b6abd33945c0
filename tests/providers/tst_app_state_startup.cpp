/*
 * Exercises AppState::bootstrap under different start-up conditions. These cover stored tokens
 * with no service, a pending sign-in challenge and an active session that warms up account and
 * list. They also cover refused or unreadable session replies, a preferences store that cannot be
 * read, installed-version readers that succeed, fail or answer late, stored language codes, and a
 * remote configuration that arrives after start-up. The coroutine readers at the top plug into
 * AppStateOptions::installedVersion through the data-driven installedVersion test. requestsTo
 * counts recorded requests per path so tests can prove a call was never made.
 */
#include "core/async/sleep_for.h"
#include "core/storage/remote_config_storage.h"
#include "providers/app_state.h"
#include "providers/state_fixture.h"

#include <QDir>
#include <QSettings>
#include <QTest>

#include <stdexcept>

using namespace zelko;
using namespace zelko::testing;
using namespace std::chrono_literals;

namespace {

const QByteArray sessionPath = "/api/mobile/session.php";
const QByteArray settingsPath = "/api/settings.php";
const QByteArray conversationsPath = "/api/conversations.php";
const QByteArray configPath = "/api/mobile/app_config.php";

QCoro::Task<InstalledVersion> numberedBuild()
{
    // The spaces around the build are expected to be trimmed: this row expects build 17.
    co_return InstalledVersion { QStringLiteral("2.3.4"), QStringLiteral(" 17 ") };
}

QCoro::Task<InstalledVersion> wordBuild()
{
    // A build that does not parse as a number still keeps the reported version "2.3.4" but gives
    // build 1.
    co_return InstalledVersion { QStringLiteral("2.3.4"), QStringLiteral("build-7") };
}

QCoro::Task<InstalledVersion> failingPackage()
{
    // The co_return below makes this a coroutine, so the exception is stored in the task and rises
    // when it is awaited, not when the function is called.
    throw std::runtime_error("no package information");
    co_return InstalledVersion {};
}

// Answers after the start-up bound; the late answer must not count.
QCoro::Task<InstalledVersion> slowPackage()
{
    // 600 ms is longer than bootstrap waits for the reader, so the fallback version is used.
    co_await sleepFor(600ms);
    co_return InstalledVersion { QStringLiteral("9.9.9"), QStringLiteral("99") };
}

int requestsTo(const ScriptedHttpServer &server, const QByteArray &path)
{
    return int(std::count_if(server.requests().cbegin(), server.requests().cend(),
        [&](const RecordedRequest &request) { return request.path == path; }));
}

} // namespace

// Registers the reader type so it can be a QTest data column.
Q_DECLARE_METATYPE(zelko::InstalledVersionReader)

class TestAppStateStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Late answers of bounded steps finish here instead of after the last test.
    void cleanupTestCase() { QTest::qWait(1000); }

    // No service: three session attempts give up, the stored token is honoured, and the warm-up
    // that follows fails without a word.
    void offlineStartWithStoredTokenOpensHome()
    {
        StateScope scope(unreachableOrigin());
        scope.storeToken(QStringLiteral("t-1"));
        // With an unreachable origin and a stored token, bootstrap falls back to trusting the
        // token after its session attempts fail.
        AppState state(fastOptions());
        AnnouncementLog log(state);

        ZELKO_AWAIT_VOID(state.bootstrap());
        QVERIFY(!state.isBootstrapping());
        QVERIFY(state.isAuthenticated());
        QVERIFY(!state.profile());

        // The warm-up announces once when its account refresh gives up.
        const int afterStart = log.count();
        QTRY_VERIFY_WITH_TIMEOUT(log.count() > afterStart, 5000);
        // Gives any further announcement or state change time to appear before the checks.
        QTest::qWait(200);
        QVERIFY(state.isAuthenticated());
        QVERIFY(!state.settings());
        QVERIFY(state.conversations()->isEmpty());
        // The give-up is announced but leaves no error text.
        QVERIFY(!state.errorMessage());
        QCOMPARE(scope.storedToken(), std::optional<QString>(QStringLiteral("t-1")));
    }

    // A sign-in begun before the restart: the token goes before the session is checked, and the
    // sign-in screen resumes at the code step.
    void pendingChallengeClearsTheTokenFirst()
    {
        ScriptedHttpServer server;
        server.route("GET", sessionPath, ScriptedReply::json(200, activeSession()));
        StateScope scope(server.origin());
        scope.storeToken(QStringLiteral("t-1"));
        scope.storeChallenge(QStringLiteral("ch-1"), QStringLiteral("09121234567"));
        AppState state(fastOptions());

        ZELKO_AWAIT_VOID(state.bootstrap());
        QVERIFY(!state.isAuthenticated());
        QVERIFY(!state.profile());
        QVERIFY(!scope.storedToken());
        // The session route exists yet is never called: the pending challenge is checked before
        // any session request.
        QCOMPARE(requestsTo(server, sessionPath), 0);
        ZELKO_AWAIT(pending, state.hasPendingLoginCode());
        QVERIFY(pending);
        ZELKO_AWAIT(mobile, state.pendingLoginMobile());
        QCOMPARE(mobile, std::optional<QString>(QStringLiteral("09121234567")));
    }

    void activeSessionWarmsUpAccountAndList()
    {
        ScriptedHttpServer server;
        server.route("GET", sessionPath, ScriptedReply::json(200, activeSession("Sara")));
        // Settings carry theme dark and locale en, which the checks below expect to become the
        // state's theme and language.
        server.route("GET", settingsPath,
            ScriptedReply::json(200, R"({"first_name":"Sara","theme":"dark","locale":"en","plan":"pro"})"));
        server.route("GET", conversationsPath,
            ScriptedReply::json(200, R"({"conversations":[{"id":"c1","title":"One"}],"folders":[{"id":"f1"}]})"));
        StateScope scope(server.origin());
        scope.storeToken(QStringLiteral("t-1"));
        AppState state(fastOptions());

        ZELKO_AWAIT_VOID(state.bootstrap());
        QVERIFY(state.isAuthenticated());
        QCOMPARE(state.profile()->displayName, QStringLiteral("Sara"));
        // The list loads in the background after bootstrap, so it is polled; the profile is
        // already set when bootstrap returns.
        QTRY_COMPARE_WITH_TIMEOUT(state.conversations()->size(), 1, 5000);
        QCOMPARE(state.folders()->size(), 1);
        QCOMPARE(state.settings()->plan, QStringLiteral("pro"));
        QCOMPARE(state.themeMode(), ThemeMode::dark);
        QCOMPARE(state.languageCode(), QStringLiteral("en"));
        // The account's language is remembered for the next start.
        QTRY_COMPARE_WITH_TIMEOUT(scope.storedLocale(), std::optional<QString>(QStringLiteral("en")), 2000);
    }

    void refusedTokenAtStartShowsSignIn()
    {
        ScriptedHttpServer server;
        server.route("GET", sessionPath, ScriptedReply::json(401, R"({"error":"unauthorized"})"));
        StateScope scope(server.origin());
        scope.storeToken(QStringLiteral("t-1"));
        AppState state(fastOptions());

        ZELKO_AWAIT_VOID(state.bootstrap());
        QVERIFY(!state.isBootstrapping());
        QVERIFY(!state.isAuthenticated());
        QVERIFY(!scope.storedToken());
        // Waits so a warm-up, had one started, would have reached the server; none may ask for
        // settings.
        QTest::qWait(100);
        QCOMPARE(requestsTo(server, settingsPath), 0);
    }

    // A session reply that is not JSON is no status at all: the fallback keeps the stored token.
    void unreadableSessionReplyKeepsStoredToken()
    {
        ScriptedHttpServer server;
        // A 200 reply with HTML instead of JSON.
        server.route("GET", sessionPath, ScriptedReply::text(200, "<html>proxy login</html>", "text/html"));
        StateScope scope(server.origin());
        scope.storeToken(QStringLiteral("t-1"));
        AppState state(fastOptions());

        ZELKO_AWAIT_VOID(state.bootstrap());
        QVERIFY(!state.isBootstrapping());
        QVERIFY(state.isAuthenticated());
        QVERIFY(!state.profile());
    }

    void brokenPreferencesStoreStillEndsStartUp_data()
    {
        QTest::addColumn<bool>("pendingChallenge");
        QTest::addColumn<bool>("authenticated");

        // With only a token the session is kept; with a pending challenge the token is cleared, as
        // in pendingChallengeClearsTheTokenFirst.
        QTest::newRow("stored token") << false << true;
        QTest::newRow("pending challenge") << true << false;
    }

    // A preferences store that cannot be read ends the sequence; the fallback decides the session
    // from the secure store alone.
    void brokenPreferencesStoreStillEndsStartUp()
    {
        QFETCH(bool, pendingChallenge);
        QFETCH(bool, authenticated);
        StateScope scope(unreachableOrigin());
        scope.storeToken(QStringLiteral("t-1"));
        if (pendingChallenge)
            scope.storeChallenge(QStringLiteral("ch-1"), QStringLiteral("09121234567"));
        // A folder where the preferences file should be makes every read fail.
        const QString preferences = QSettings().fileName();
        // A directory at the settings file's path makes every preferences read fail.
        QVERIFY(QDir().mkpath(preferences));
        AppState state(fastOptions());

        ZELKO_AWAIT_VOID(state.bootstrap());
        // Removed after bootstrap so the settings path is usable again.
        QDir().rmdir(preferences);
        QVERIFY(!state.isBootstrapping());
        QCOMPARE(state.isAuthenticated(), authenticated);
        QCOMPARE(scope.storedToken().has_value(), authenticated);
        QVERIFY(!state.profile());
    }

    void installedVersion_data()
    {
        QTest::addColumn<InstalledVersionReader>("reader");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("build");

        // A failing reader or one slower than the start-up bound yields the fallback "1.0.1" with
        // build 2.
        QTest::newRow("numbered build") << InstalledVersionReader(&numberedBuild) << "2.3.4" << 17;
        QTest::newRow("build that is not a number") << InstalledVersionReader(&wordBuild) << "2.3.4" << 1;
        QTest::newRow("no package information") << InstalledVersionReader(&failingPackage) << "1.0.1" << 2;
        QTest::newRow("answer after the bound") << InstalledVersionReader(&slowPackage) << "1.0.1" << 2;
    }

    void installedVersion()
    {
        QFETCH(InstalledVersionReader, reader);
        QFETCH(QString, version);
        QFETCH(int, build);
        StateScope scope(unreachableOrigin());
        AppStateOptions options = fastOptions();
        // Only the reader differs from fastOptions().
        options.installedVersion = reader;
        AppState state(options);

        ZELKO_AWAIT_VOID(state.bootstrap());
        QCOMPARE(state.appVersion(), version);
        QCOMPARE(state.appBuildNumber(), build);
        // Gives the slow reader's late answer time to arrive; the version must not change
        // afterwards.
        QTest::qWait(400);
        QCOMPARE(state.appVersion(), version);
    }

    void storedLanguage_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("language");

        // Only exact lower-case "en" and "fa" are honoured; "de" and "EN" both fall back to "fa".
        QTest::newRow("English") << "en"
                                 << "en";
        QTest::newRow("Persian") << "fa"
                                 << "fa";
        QTest::newRow("another code") << "de"
                                      << "fa";
        QTest::newRow("upper-case English") << "EN"
                                            << "fa";
    }

    void storedLanguage()
    {
        QFETCH(QString, stored);
        QFETCH(QString, language);
        StateScope scope(unreachableOrigin());
        scope.storeLocale(stored);
        AppState state(fastOptions());

        ZELKO_AWAIT_VOID(state.bootstrap());
        QCOMPARE(state.languageCode(), language);
        // "en" maps to the United States English locale, and everything else to Iran's Persian
        // locale.
        QCOMPARE(state.locale(),
            language == u"en" ? QLocale(QLocale::English, QLocale::UnitedStates)
                              : QLocale(QLocale::Persian, QLocale::Iran));
    }

    // The configuration may take longer than start-up waits for it; it applies when it comes.
    void slowConfigurationAppliesAfterStartUp()
    {
        ScriptedHttpServer server;
        server.route("GET", configPath,
            ScriptedReply::json(200, R"({"revision":"r7","maintenance":{"enabled":true}})").delayHead(900ms));
        StateScope scope(server.origin());
        AppState state(fastOptions());

        ZELKO_AWAIT_VOID(state.bootstrap());
        QVERIFY(!state.isBootstrapping());
        // Bootstrap returned before the configuration arrived: no maintenance yet and no refresh
        // timer.
        QVERIFY(!state.maintenanceActive());
        QVERIFY(!state.remoteConfigTimer());
        QTRY_VERIFY_WITH_TIMEOUT(state.maintenanceActive(), 5000);
        QCOMPARE(state.remoteConfig().revision, QStringLiteral("r7"));
        // The refresh timer starts only once a configuration has been applied.
        QVERIFY(state.remoteConfigTimer());
    }

    // A dismissal with a revision survives a restart until the service publishes another one.
    void dismissedRevisionSurvivesRestart()
    {
        ScriptedHttpServer server;
        const QByteArray announcement = R"({"revision":"r1","announcement":{"enabled":true,"title":"News"}})";
        // One answer for each start, then the new revision.
        server.route("GET", configPath, ScriptedReply::json(200, announcement));
        // Three answers are consumed in order: one for each bootstrap, then the explicit refresh
        // that sees r2.
        server.route("GET", configPath, ScriptedReply::json(200, announcement));
        server.route("GET", configPath,
            ScriptedReply::json(200, R"({"revision":"r2","announcement":{"enabled":true,"title":"News"}})"));
        StateScope scope(server.origin());
        {
            AppState first(fastOptions());
            ZELKO_AWAIT_VOID(first.bootstrap());
            QVERIFY(first.showAnnouncementBanner());
            ZELKO_AWAIT_VOID(first.dismissAnnouncement());
            QVERIFY(!first.showAnnouncementBanner());
        }
        AppState second(fastOptions());
        ZELKO_AWAIT_VOID(second.bootstrap());
        // The second start reads revision r1 back from storage and keeps the banner hidden.
        QCOMPARE(second.dismissedAnnouncementRevision(), std::optional<QString>(QStringLiteral("r1")));
        QVERIFY(!second.showAnnouncementBanner());

        ZELKO_AWAIT_VOID(second.refreshRemoteConfig());
        // A new revision r2 differs from the dismissed r1, so the banner shows again.
        QVERIFY(second.showAnnouncementBanner());
    }
};

QTEST_MAIN(TestAppStateStartup)
#include "tst_app_state_startup.moc"
