/*
 * Checks how AppState fetches the remote configuration from a ScriptedHttpServer, how it polls and
 * retries, and what it derives from the result. Each test queues replies to the config path in the
 * order they are to be served. It then builds the state with a short pollSecond, so one configured
 * second lasts a millisecond or two. The tests watch the state's announcements and its
 * remote-config timer to see retry pauses, poll periods and disposal. The announcement banner with
 * its dismissal across a restart, and the maintenance and force-update gates, are read back after
 * a fetch.
 */
#include "providers/app_state.h"
#include "providers/state_fixture.h"

#include <QTest>

using namespace zelko;
using namespace zelko::testing;
using namespace std::chrono_literals;

namespace {

const QByteArray configPath = "/api/mobile/app_config.php";

// Counts recorded requests to the config path, whatever their method, so explicit fetches and
// timer polls are counted alike.
int configRequests(const ScriptedHttpServer &server)
{
    return int(std::count_if(server.requests().cbegin(), server.requests().cend(),
        [](const RecordedRequest &request) { return request.path == configPath; }));
}

// Smallest successful body: withRefresh(60) gives {"revision":"r","refresh_seconds":60}.
QByteArray withRefresh(int seconds)
{
    return R"({"revision":"r","refresh_seconds":)" + QByteArray::number(seconds) + "}";
}

} // namespace

class TestAppStateRemoteConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Spins the event loop for half a second after the last test, so work still queued then gets
    // to run before the process ends.
    void cleanupTestCase() { QTest::qWait(500); }

    // A client started while the service cannot answer keeps asking: one period unit after the first
    // failure, doubling with each further one up to the default period, until a fetch succeeds; from
    // then on it polls at the period the configuration gives.
    void retriesUntilTheFirstSuccess()
    {
        ScriptedHttpServer server;
        // Nine failing replies are queued before the one success, so the tenth fetch is the first
        // to succeed.
        for (int failure = 0; failure < 9; ++failure)
            server.route("GET", configPath, ScriptedReply::json(500, R"({"error":"down"})"));
        server.route("GET", configPath, ScriptedReply::json(200, withRefresh(60)));
        StateScope scope(server.origin());
        AppStateOptions options = fastOptions();
        // One configured second becomes 1 ms, so each pause below reads directly in units: 1, 2, 4
        // and so on up to 128. The next pause is 180 rather than 256, because doubling stops at
        // the default period. The last is 60, from the refresh_seconds the success brings.
        options.timings.pollSecond = 1ms;
        AppState state(options);
        QList<std::chrono::milliseconds> pauses;
        QList<bool> repeating;
        // Each timer object is recorded once, when it first appears, so a pause is listed only
        // when the state puts a new timer in place.
        const QTimer *last = nullptr;
        AnnouncementLog log(state, [&] {
            const QTimer *timer = state.remoteConfigTimer();
            if (timer && timer != last) {
                pauses.append(timer->intervalAsDuration());
                repeating.append(!timer->isSingleShot());
            }
            last = timer;
        });

        ZELKO_AWAIT_VOID(state.bootstrap());
        QTRY_COMPARE_WITH_TIMEOUT(state.remoteConfig().revision, QStringLiteral("r"), 5000);
        QCOMPARE(
            pauses, (QList<std::chrono::milliseconds> { 1ms, 2ms, 4ms, 8ms, 16ms, 32ms, 64ms, 128ms, 180ms, 60ms }));
        // The nine retry timers each fire once; only the timer installed after the success
        // repeats.
        QCOMPARE(repeating, (QList<bool>(9, false) << true));
        // Ten fetches lead up to the success; two more show that the repeating timer keeps
        // polling.
        QTRY_VERIFY_WITH_TIMEOUT(configRequests(server) >= 12, 2000);
        QCOMPARE(state.remoteConfig().refreshSeconds, 60);
    }

    // Every successful fetch starts the period anew with the period it brought; a failed poll keeps
    // the configuration and the timer it had.
    void pollingFollowsThePublishedPeriod()
    {
        ScriptedHttpServer server;
        server.route("GET", configPath, ScriptedReply::json(200, withRefresh(60)));
        server.route("GET", configPath, ScriptedReply::json(200, withRefresh(600)));
        server.route("GET", configPath, ScriptedReply::json(500, R"({"error":"down"})"));
        StateScope scope(server.origin());
        AppStateOptions options = fastOptions();
        // At 2 ms per second, 60 seconds become 120 ms and 600 seconds become 1200 ms.
        options.timings.pollSecond = 2ms;
        AppState state(options);
        QList<bool> refreshing;
        AnnouncementLog log(state, [&] { refreshing.append(state.isRefreshingRemoteConfig()); });

        ZELKO_AWAIT_VOID(state.refreshRemoteConfig());
        QCOMPARE(refreshing, (QList<bool> { true, false }));
        QVERIFY(state.remoteConfigTimer());
        QCOMPARE(state.remoteConfigTimer()->intervalAsDuration(), 120ms);

        // The tick's fetch brings 600 seconds: the next poll is a full new period away.
        QTRY_COMPARE_WITH_TIMEOUT(configRequests(server), 2, 2000);
        QTRY_COMPARE_WITH_TIMEOUT(state.remoteConfig().refreshSeconds, 600, 2000);
        const QTimer *timer = state.remoteConfigTimer();
        QCOMPARE(timer->intervalAsDuration(), 1200ms);
        // 600 ms is half the new period; had the old 120 ms timer stayed, several more polls would
        // have arrived by now.
        QTest::qWait(600);
        QCOMPARE(configRequests(server), 2);

        // The third fetch fails: nothing changes, and the same timer polls again a period later.
        QTRY_COMPARE_WITH_TIMEOUT(configRequests(server), 3, 3000);
        QTest::qWait(100);
        QCOMPARE(state.remoteConfig().refreshSeconds, 600);
        // Same timer object: the failed poll did not put another timer in place.
        QCOMPARE(state.remoteConfigTimer(), timer);
        QTRY_COMPARE_WITH_TIMEOUT(configRequests(server), 4, 3000);
        // Silent polls never show progress.
        QVERIFY(!refreshing.mid(2).contains(true));
    }

    void disposeStopsPolling()
    {
        ScriptedHttpServer server;
        server.route("GET", configPath, ScriptedReply::json(200, withRefresh(60)));
        StateScope scope(server.origin());
        AppStateOptions options = fastOptions();
        // One millisecond per second gives a 60 ms period, so a living timer would poll several
        // times during the 200 ms wait below.
        options.timings.pollSecond = 1ms;
        AppState state(options);
        AnnouncementLog log(state);
        // With true the refresh announces once, where the plain call in the test above announced
        // twice.
        ZELKO_AWAIT_VOID(state.refreshRemoteConfig(true));
        QCOMPARE(log.count(), 1);

        state.dispose();
        QVERIFY(!state.remoteConfigTimer());
        // After dispose a refresh still reaches the service, as the final count of two shows, but
        // it installs no timer and announces nothing.
        ZELKO_AWAIT_VOID(state.refreshRemoteConfig(true));
        QVERIFY(!state.remoteConfigTimer());
        QCOMPARE(log.count(), 1);
        QTest::qWait(200);
        QCOMPARE(configRequests(server), 2);
    }

    void announcementBanner_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<bool>("dismiss");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("shownAfterRestart");

        // Unclosed fragment: each row appends the dismissible value and the two closing braces.
        const QByteArray news = R"("announcement":{"enabled":true,"title":"News","dismissible":)";
        // No enabled flag in the announcement, so the banner stays hidden.
        QTest::newRow("switched off") << QByteArray(R"({"revision":"r1","announcement":{"title":"News"}})") << false
                                      << false << false;
        QTest::newRow("shown until dismissed")
            << QByteArray(R"({"revision":"r1",)" + news + "true}}") << false << true << true;
        // A dismissed revision stays dismissed after the restart; here the revision carries spaces
        // around it.
        QTest::newRow("dismissed revision")
            << QByteArray(R"({"revision":" r1 ",)" + news + "true}}") << true << false << false;
        // With an empty revision, dismissing hides the banner only for this state; after the
        // restart it shows again.
        QTest::newRow("dismissed without revision")
            << QByteArray(R"({"revision":"",)" + news + "true}}") << true << false << true;
        // Dismissing has no effect when the announcement is not dismissible.
        QTest::newRow("not dismissible") << QByteArray(R"({"revision":"r1",)" + news + "false}}") << true << true
                                         << true;
    }

    void announcementBanner()
    {
        QFETCH(QByteArray, config);
        QFETCH(bool, dismiss);
        QFETCH(bool, shown);
        QFETCH(bool, shownAfterRestart);
        ScriptedHttpServer server;
        server.route("GET", configPath, ScriptedReply::json(200, config));
        StateScope scope(server.origin());
        {
            AppState state(fastOptions());
            ZELKO_AWAIT_VOID(state.bootstrap());
            if (dismiss)
                ZELKO_AWAIT_VOID(state.dismissAnnouncement());
            QCOMPARE(state.showAnnouncementBanner(), shown);
        }
        AppState restarted(fastOptions());
        ZELKO_AWAIT_VOID(restarted.bootstrap());
        QCOMPARE(restarted.showAnnouncementBanner(), shownAfterRestart);
    }

    void gatesFollowTheConfiguration_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<bool>("maintenance");
        QTest::addColumn<bool>("forceUpdate");

        QTest::newRow("defaults") << QByteArray("{}") << false << false;
        QTest::newRow("maintenance") << QByteArray(R"({"maintenance":{"enabled":true}})") << true << false;
        // The row expects the build under test to fall below min_build 5.
        QTest::newRow("newer build required")
            << QByteArray(R"({"force_update":{"enabled":true,"min_version":"1.0.0","min_build":5}})") << false << true;
    }

    void gatesFollowTheConfiguration()
    {
        QFETCH(QByteArray, config);
        QFETCH(bool, maintenance);
        QFETCH(bool, forceUpdate);
        ScriptedHttpServer server;
        server.route("GET", configPath, ScriptedReply::json(200, config));
        StateScope scope(server.origin());
        AppState state(fastOptions());
        ZELKO_AWAIT_VOID(state.refreshRemoteConfig());
        QCOMPARE(state.maintenanceActive(), maintenance);
        QCOMPARE(state.forceUpdateRequired(), forceUpdate);
    }
};

QTEST_MAIN(TestAppStateRemoteConfig)
#include "tst_app_state_remote_config.moc"
