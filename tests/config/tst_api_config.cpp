/*
 * Checks how ApiConfig builds endpoint URLs, resolves asset links, assembles client headers,
 * shapes the app key and validates origins. The configured origin is process-wide. initTestCase
 * sets the origin that every later expectation assumes, so the functions depend on running in
 * their declared order, and commandLineOverride, declared last, changes the origin.
 */
#include "config/api_config.h"

#include <QRegularExpression>
#include <QTest>

using zelko::ApiConfig;

class TestApiConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty optional means the override was accepted. Every expected URL below is built on this
    // origin.
    void initTestCase() { QVERIFY(!ApiConfig::overrideServiceOrigin(QStringLiteral("https://svc.test")).has_value()); }

    void endpoint_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // Paths are joined under origin plus "/api/". Only one leading slash is removed, so
        // "//auth.php" keeps one and yields "api//auth.php". A query string passes through
        // unchanged.
        QTest::newRow("plain") << QStringLiteral("auth.php") << QStringLiteral("https://svc.test/api/auth.php");
        QTest::newRow("one leading slash removed")
            << QStringLiteral("/auth.php") << QStringLiteral("https://svc.test/api/auth.php");
        QTest::newRow("two leading slashes keep one")
            << QStringLiteral("//auth.php") << QStringLiteral("https://svc.test/api//auth.php");
        QTest::newRow("query kept") << QStringLiteral("messages.php?conversation_id=7")
                                    << QStringLiteral("https://svc.test/api/messages.php?conversation_id=7");
    }

    void endpoint()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(ApiConfig::endpoint(path), expected);
    }

    void resolveAssetUrl_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("expected");
        // A link that is blank after trimming resolves to an empty string; surrounding spaces are
        // trimmed from absolute links.
        QTest::newRow("blank") << QStringLiteral("  \t ") << QString();
        QTest::newRow("absolute https trimmed")
            << QStringLiteral(" https://cdn.test/a.png ") << QStringLiteral("https://cdn.test/a.png");
        QTest::newRow("absolute http") << QStringLiteral("http://x.test/a") << QStringLiteral("http://x.test/a");
        // A leading slash resolves against the origin root without "/api"; a relative link goes
        // under the API base.
        QTest::newRow("origin path") << QStringLiteral("/uploads/a.png")
                                     << QStringLiteral("https://svc.test/uploads/a.png");
        QTest::newRow("relative") << QStringLiteral("attachment.php?id=9")
                                  << QStringLiteral("https://svc.test/api/attachment.php?id=9");
    }

    void resolveAssetUrl()
    {
        QFETCH(QString, link);
        QFETCH(QString, expected);
        QCOMPARE(ApiConfig::resolveAssetUrl(link), expected);
    }

    void clientHeadersAddTokenOnlyWhenGiven()
    {
        // Without a token there are exactly two headers, the client name and the app key, in that
        // order. A token adds a third at index 2 with the "Bearer " prefix.
        const auto plain = ApiConfig::clientHeaders();
        QCOMPARE(plain.size(), 2);
        QCOMPARE(plain.at(0).first, QByteArray("X-Zelko-Client"));
        QCOMPARE(plain.at(0).second, QByteArray("windows"));
        QCOMPARE(plain.at(1).first, QByteArray("X-Zelko-App-Key"));
        QCOMPARE(plain.at(1).second, ApiConfig::appKey().toUtf8());
        const auto withToken = ApiConfig::clientHeaders(QStringLiteral("tok"));
        QCOMPARE(withToken.size(), 3);
        QCOMPARE(withToken.at(2).second, QByteArray("Bearer tok"));
    }

    void appKeyHasTheServiceShape()
    {
        const QString key = ApiConfig::appKey();
        // The key must be 57 characters long and end in 48 lowercase hexadecimal digits; its first
        // nine characters are not checked.
        QCOMPARE(key.size(), 57);
        QVERIFY(key.right(48).contains(QRegularExpression(QStringLiteral("^[0-9a-f]{48}$"))));
    }

    void originValidation_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<bool>("accepted");
        // https is accepted for any host and port, but http only for loopback hosts. A path, a
        // trailing slash, user credentials, another scheme or an unparsable string is refused.
        QTest::newRow("https") << QStringLiteral("https://svc.test") << true;
        QTest::newRow("https with port") << QStringLiteral("https://svc.test:8443") << true;
        QTest::newRow("http loopback") << QStringLiteral("http://127.0.0.1:8787") << true;
        QTest::newRow("http localhost") << QStringLiteral("http://localhost:8787") << true;
        QTest::newRow("http ipv6 loopback") << QStringLiteral("http://[::1]:8787") << true;
        QTest::newRow("http remote") << QStringLiteral("http://svc.test") << false;
        QTest::newRow("http private address") << QStringLiteral("http://192.168.1.4") << false;
        QTest::newRow("path") << QStringLiteral("https://svc.test/api") << false;
        QTest::newRow("trailing slash") << QStringLiteral("https://svc.test/") << false;
        QTest::newRow("credentials") << QStringLiteral("https://u:p@svc.test") << false;
        QTest::newRow("other scheme") << QStringLiteral("ftp://svc.test") << false;
        QTest::newRow("garbage") << QStringLiteral("not a url") << false;
    }

    void originValidation()
    {
        QFETCH(QString, origin);
        QFETCH(bool, accepted);
        // validateOrigin returns an error for a refused origin, so an empty optional means the
        // origin was accepted.
        QCOMPARE(!ApiConfig::validateOrigin(origin).has_value(), accepted);
    }

    void refusedOverrideKeepsTheOldOrigin()
    {
        // A refused override returns its error and leaves the origin set in initTestCase in place.
        QVERIFY(ApiConfig::overrideServiceOrigin(QStringLiteral("http://svc.test")).has_value());
        QCOMPARE(ApiConfig::serviceOrigin(), QStringLiteral("https://svc.test"));
    }

    void commandLineOverride()
    {
        const QStringList arguments { QStringLiteral("zelko"), QStringLiteral("--service-origin"),
            QStringLiteral("http://127.0.0.1:9999") };
        // The flag followed by a separate loopback value is accepted and moves the API base to
        // that origin plus "/api/". The "=" form carrying a non-loopback http origin returns an
        // error.
        QVERIFY(!ApiConfig::applyStartOverrides(arguments).has_value());
        QCOMPARE(ApiConfig::apiBaseUrl(), QStringLiteral("http://127.0.0.1:9999/api/"));
        QVERIFY(ApiConfig::applyStartOverrides(
            { QStringLiteral("zelko"), QStringLiteral("--service-origin=http://evil.test") })
                    .has_value());
    }
};

// No GUI application object is needed, since only configuration functions are tested.
QTEST_GUILESS_MAIN(TestApiConfig)
#include "tst_api_config.moc"
