/*
 * Checks how the mobile app configuration is fetched and read. The GET goes out with no query and
 * no Authorization header, but with a client header. The reply is parsed into maintenance,
 * force-update, announcement, feature and refresh settings. A reply that is not an object is read
 * like an empty document, and error replies reach the caller as ApiException with or without a
 * status code.
 */
#include "core/api/api_exception.h"
#include "services/account_service_fixture.h"
#include "services/mobile_app_config_service.h"

using namespace zelko;
using namespace zelko::testing;

namespace {

const QByteArray configPath = "/api/mobile/app_config.php";

} // namespace

Q_DECLARE_METATYPE(std::optional<int>)

class TestMobileAppConfigService : public QObject
{
    Q_OBJECT

private:
    SignedInService _service;

private Q_SLOTS:
    void init() { QVERIFY(_service.start()); }

    // The configuration also governs signed-out clients, so the stored token is never sent.
    void fetchGoesOutWithoutToken()
    {
        _service.server->route("GET", configPath,
            ScriptedReply::json(200,
                R"({"revision":"r5","maintenance":{"enabled":true,"title":"Down"},)"
                R"("force_update":{"enabled":true,"min_version":"2.0.0","min_build":"40"},)"
                R"("announcement":{"enabled":true,"message":"Hi","dismissible":false},)"
                R"("features":{"payments":false},"refresh_seconds":10})"));
        MobileAppConfigService service;
        ZELKO_AWAIT(config, service.fetch());

        QCOMPARE(_service.server->requests().size(), 1);
        const RecordedRequest &request = _service.server->requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, configPath);
        QCOMPARE(request.query, QByteArray());
        QVERIFY(!request.hasHeader("Authorization"));
        // The platform is named in a header of its own, since no token identifies the client.
        QCOMPARE(request.header("X-Zelko-Client"), QByteArray("windows"));

        QCOMPARE(config.revision, QStringLiteral("r5"));
        QVERIFY(config.maintenance.enabled);
        QCOMPARE(config.maintenance.title, QStringLiteral("Down"));
        // min_build arrives as the text "40" and is read as the number 40. Version 3.0.0 is above
        // min_version 2.0.0, yet build 39 is below 40, and the update is still required.
        QCOMPARE(config.forceUpdate.minBuild, 40);
        QVERIFY(config.requiresForceUpdate(QStringLiteral("3.0.0"), 39));
        QVERIFY(config.showAnnouncement());
        QVERIFY(!config.announcement.dismissible);
        QVERIFY(!config.features.payments);
        // The reply names only payments, so chat keeps its default of enabled.
        QVERIFY(config.features.chat);
        // A refresh_seconds of 10 in the reply comes back as 60.
        QCOMPARE(config.refreshSeconds, 60);
    }

    // A reply that is no object is read like an empty document, not replaced by the defaults.
    void replyWithoutObjectGivesEmptyDocument_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("list") << QByteArray("[1]");
        QTest::newRow("empty body") << QByteArray();
    }

    void replyWithoutObjectGivesEmptyDocument()
    {
        QFETCH(QByteArray, body);
        _service.server->route("GET", configPath, ScriptedReply::json(200, body));
        MobileAppConfigService service;
        ZELKO_AWAIT(config, service.fetch());
        QVERIFY(!config.maintenance.enabled);
        QCOMPARE(config.maintenance.title, QString());
        // Without any keys, the latest version reads as "1.0.0" and the refresh interval as 180
        // seconds.
        QCOMPARE(config.forceUpdate.latestVersion, QStringLiteral("1.0.0"));
        QCOMPARE(config.refreshSeconds, 180);
    }

    void failureReachesCaller_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<int>>("statusCode");
        // An error key at status 200 gives no status code, while the 503 row keeps its status.
        QTest::newRow("error envelope") << 200 << QByteArray(R"({"error":"Paused"})") << std::optional<int>();
        QTest::newRow("server error") << 503 << QByteArray(R"({"error":"Paused"})") << std::optional<int>(503);
    }

    void failureReachesCaller()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(std::optional<int>, statusCode);
        _service.server->route("GET", configPath, ScriptedReply::json(status, body));
        MobileAppConfigService service;
        ZELKO_AWAIT_FAILURE(failure, ApiException, service.fetch());
        QCOMPARE(failure.message(), QStringLiteral("Paused"));
        QCOMPARE(failure.statusCode(), statusCode);
    }
};

QTEST_GUILESS_MAIN(TestMobileAppConfigService)
#include "tst_mobile_app_config_service.moc"
