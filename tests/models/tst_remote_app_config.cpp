/*
 * Checks how RemoteAppConfig turns a parsed JSON document into typed settings, and what it answers
 * from them through requiresForceUpdate, displayVersion and showAnnouncement. Most tests give a
 * document as JSON text through the read helper; others build Json values directly. Each slot with
 * a _data partner runs once per table row and reads that row's columns through QFETCH. The tests
 * set the built-in values from defaults() against what fromJson yields when keys are absent, of
 * the wrong kind or out of range.
 */
#include "models/remote_app_config.h"

#include <QTest>

using zelko::Json;
using zelko::RemoteAppConfig;

namespace {

// Takes raw JSON bytes so a test can state any document as text, including roots that are not
// objects, such as a list, a bare string or null.
RemoteAppConfig read(const QByteArray &json)
{
    return RemoteAppConfig::fromJson(zelko::parseJson(json));
}

} // namespace

class TestRemoteAppConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults()
    {
        // defaults() is the only path that carries the built-in title and message texts; the
        // second slot shows fromJson leaves them empty.
        const RemoteAppConfig config = RemoteAppConfig::defaults();
        QCOMPARE(config.revision, QString());
        QVERIFY(!config.maintenance.enabled);
        QCOMPARE(config.maintenance.title, QStringLiteral("در حال بروزرسانی"));
        QCOMPARE(config.maintenance.message, QStringLiteral("اپلیکیشن موقتاً در دسترس نیست. لطفاً بعداً تلاش کنید."));
        QVERIFY(!config.forceUpdate.enabled);
        QCOMPARE(config.forceUpdate.minVersion, QStringLiteral("1.0.0"));
        QCOMPARE(config.forceUpdate.minBuild, 1);
        QCOMPARE(config.forceUpdate.message,
            QStringLiteral("نسخه جدید اپ منتشر شده است. برای ادامه، اپ را بروزرسانی کنید."));
        QCOMPARE(config.forceUpdate.storeUrl, QString());
        QCOMPARE(config.forceUpdate.latestVersion, QString());
        // latestVersion is empty here, so displayVersion falls back to minVersion and yields
        // "1.0.0".
        QCOMPARE(config.forceUpdate.displayVersion(), QStringLiteral("1.0.0"));
        QVERIFY(!config.announcement.enabled);
        QVERIFY(config.announcement.dismissible);
        QVERIFY(config.features.chat && config.features.payments && config.features.attachments);
        QCOMPARE(config.refreshSeconds, 180);
    }

    // The default texts belong to the defaults only: a fetched document without them leaves the
    // texts empty so the screens show their own.
    void documentWithoutKeysGivesEmptyTexts_data()
    {
        // Each row has either a root that is not an object or sections of the wrong kind, and
        // every one must give the same fallbacks as a missing key.
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("list") << QByteArray("[1,2]");
        QTest::newRow("text") << QByteArray(R"("config")");
        QTest::newRow("null") << QByteArray("null");
        // A list, a string, a number and a list of booleans in place of the four section objects
        // are all treated as absent sections.
        QTest::newRow("sections of the wrong kind")
            << QByteArray(R"({"maintenance":[],"force_update":"x","announcement":7,"features":[false]})");
    }

    void documentWithoutKeysGivesEmptyTexts()
    {
        QFETCH(QByteArray, json);
        const RemoteAppConfig config = read(json);
        QCOMPARE(config.revision, QString());
        QVERIFY(!config.maintenance.enabled);
        QCOMPARE(config.maintenance.title, QString());
        QCOMPARE(config.maintenance.message, QString());
        QVERIFY(!config.forceUpdate.enabled);
        QCOMPARE(config.forceUpdate.minVersion, QStringLiteral("1.0.0"));
        QCOMPARE(config.forceUpdate.minBuild, 1);
        QCOMPARE(config.forceUpdate.message, QString());
        // Unlike defaults(), where latestVersion stays empty, fromJson copies the minimum version
        // into latestVersion when none is given.
        QCOMPARE(config.forceUpdate.latestVersion, QStringLiteral("1.0.0"));
        QVERIFY(!config.announcement.enabled);
        QVERIFY(config.announcement.dismissible);
        QVERIFY(config.features.chat && config.features.payments && config.features.attachments);
        QCOMPARE(config.refreshSeconds, 180);
    }

    void fullDocument()
    {
        // Built with the Json initializer syntax, so nested brace pairs become objects; revision
        // is a number and min_build a string, to exercise conversion.
        const Json document = {
            { "revision", 42 },
            { "maintenance", { { "enabled", true }, { "title", " Down " }, { "message", "Back soon" } } },
            { "force_update",
                { { "enabled", true }, { "min_version", " 2.1.0 " }, { "min_build", "17" }, { "message", "Update" },
                    { "store_url", "https://example.test/app" }, { "latest_version", " 2.3.0 " } } },
            { "announcement",
                { { "enabled", true }, { "title", "News" }, { "message", "Hello" }, { "url", "https://example.test" },
                    { "dismissible", false } } },
            { "features",
                { { "chat", false }, { "payments", true }, { "attachments", false }, { "image_generation", false } } },
            { "refresh_seconds", 300 },
        };
        const RemoteAppConfig config = RemoteAppConfig::fromJson(document);
        // The numeric revision 42 is kept as the text "42".
        QCOMPARE(config.revision, QStringLiteral("42"));
        QVERIFY(config.maintenance.enabled);
        // Title and message keep their spaces; of the two versions only latestVersion is trimmed,
        // so " 2.1.0 " stays while " 2.3.0 " becomes "2.3.0".
        QCOMPARE(config.maintenance.title, QStringLiteral(" Down "));
        QCOMPARE(config.maintenance.message, QStringLiteral("Back soon"));
        QVERIFY(config.forceUpdate.enabled);
        QCOMPARE(config.forceUpdate.minVersion, QStringLiteral(" 2.1.0 "));
        // The text "17" passes the same integer rule as integerRule checks and becomes 17.
        QCOMPARE(config.forceUpdate.minBuild, 17);
        QCOMPARE(config.forceUpdate.message, QStringLiteral("Update"));
        QCOMPARE(config.forceUpdate.storeUrl, QStringLiteral("https://example.test/app"));
        QCOMPARE(config.forceUpdate.latestVersion, QStringLiteral("2.3.0"));
        QVERIFY(config.announcement.enabled);
        QCOMPARE(config.announcement.title, QStringLiteral("News"));
        QCOMPARE(config.announcement.message, QStringLiteral("Hello"));
        QCOMPARE(config.announcement.url, QStringLiteral("https://example.test"));
        QVERIFY(!config.announcement.dismissible);
        QVERIFY(!config.features.chat);
        QVERIFY(config.features.payments);
        QVERIFY(!config.features.attachments);
        QCOMPARE(config.refreshSeconds, 300);
    }

    // Only the boolean true switches a flag on, and only the boolean false switches a feature or
    // the dismissibility off.
    void booleanFlags_data()
    {
        // The value is spliced raw into every flag position, so it must be valid JSON on its own.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("onByDefault");
        // enabled is the expectation for flags that are off by default, and onByDefault for those
        // that are on by default. For example the number 1 leaves maintenance off yet keeps chat
        // on, because neither rule accepts anything but a true boolean.
        QTest::newRow("true") << QByteArray("true") << true << true;
        QTest::newRow("false") << QByteArray("false") << false << false;
        QTest::newRow("null") << QByteArray("null") << false << true;
        QTest::newRow("zero") << QByteArray("0") << false << true;
        QTest::newRow("one") << QByteArray("1") << false << true;
        QTest::newRow("text true") << QByteArray(R"("true")") << false << true;
        QTest::newRow("text false") << QByteArray(R"("false")") << false << true;
    }

    void booleanFlags()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, enabled);
        QFETCH(bool, onByDefault);
        const QByteArray v = value;
        // One document puts v into all seven flag slots across four sections, so each row checks
        // both rules at once.
        const RemoteAppConfig config = read("{\"maintenance\":{\"enabled\":" + v
            + "},\"force_update\":{\"enabled\":" + v + "},\"announcement\":{\"enabled\":" + v + ",\"dismissible\":" + v
            + "},\"features\":{\"chat\":" + v + ",\"payments\":" + v + ",\"attachments\":" + v + "}}");
        QCOMPARE(config.maintenance.enabled, enabled);
        QCOMPARE(config.forceUpdate.enabled, enabled);
        QCOMPARE(config.announcement.enabled, enabled);
        QCOMPARE(config.announcement.dismissible, onByDefault);
        QCOMPARE(config.features.chat, onByDefault);
        QCOMPARE(config.features.payments, onByDefault);
        QCOMPARE(config.features.attachments, onByDefault);
    }

    void integerRule_data()
    {
        // The same value feeds two integer fields with different bounds: refresh_seconds is
        // clamped to 60..3600 with 180 as fallback, and min_build is clamped to 0..999999 with 1
        // as fallback.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("refreshSeconds");
        QTest::addColumn<int>("minBuild");
        QTest::newRow("in range") << QByteArray("300") << 300 << 300;
        QTest::newRow("numeric text") << QByteArray(R"("300")") << 300 << 300;
        QTest::newRow("signed text") << QByteArray(R"("+300")") << 300 << 300;
        // 10 is clamped up to 60 for refresh_seconds but stays 10 for min_build; -3 becomes 60 and
        // 0 for the same reason.
        QTest::newRow("below lower bound") << QByteArray("10") << 60 << 10;
        QTest::newRow("above upper bound") << QByteArray("99999") << 3600 << 99999;
        QTest::newRow("above build bound") << QByteArray("1000000") << 3600 << 999999;
        QTest::newRow("negative") << QByteArray("-3") << 60 << 0;
        QTest::newRow("lower bound") << QByteArray("60") << 60 << 60;
        QTest::newRow("upper bound") << QByteArray("3600") << 3600 << 3600;
        QTest::newRow("zero") << QByteArray("0") << 60 << 0;
        // Rejected forms take the fallback rather than a clamp: text with letters, any fraction
        // even 120.0, an exponent, padded or empty text, null, booleans and lists.
        QTest::newRow("words") << QByteArray(R"("abc")") << 180 << 1;
        QTest::newRow("integral fraction") << QByteArray("120.0") << 180 << 1;
        QTest::newRow("fraction") << QByteArray("120.5") << 180 << 1;
        QTest::newRow("exponent") << QByteArray("1e3") << 180 << 1;
        QTest::newRow("fraction text") << QByteArray(R"("120.0")") << 180 << 1;
        QTest::newRow("blanks around") << QByteArray(R"(" 300 ")") << 180 << 1;
        QTest::newRow("empty text") << QByteArray(R"("")") << 180 << 1;
        QTest::newRow("null") << QByteArray("null") << 180 << 1;
        QTest::newRow("boolean") << QByteArray("true") << 180 << 1;
        QTest::newRow("list") << QByteArray("[300]") << 180 << 1;
        // A value beyond 64 bits is rejected outright, giving 180 and 1, not clamped to 3600 and
        // 999999 like 99999 is.
        QTest::newRow("beyond 64 bits") << QByteArray("18446744073709551615") << 180 << 1;
        QTest::newRow("negative beyond 64 bits") << QByteArray(R"("-99999999999999999999")") << 180 << 1;
    }

    void integerRule()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, refreshSeconds);
        QFETCH(int, minBuild);
        // Both fields get the same value so one row checks both ranges.
        const RemoteAppConfig config
            = read("{\"refresh_seconds\":" + value + ",\"force_update\":{\"min_build\":" + value + "}}");
        QCOMPARE(config.refreshSeconds, refreshSeconds);
        QCOMPARE(config.forceUpdate.minBuild, minBuild);
    }

    void requiresForceUpdate_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("minBuild");
        QTest::addColumn<QString>("minVersion");
        QTest::addColumn<QString>("installedVersion");
        QTest::addColumn<int>("installedBuild");
        QTest::addColumn<bool>("forced");
        // Versions are split on dots and compared part by part as numbers, with missing parts
        // counted as zero. For example "1.2" against "1.10": 1 equals 1, then 2 is below 10, so an
        // update is forced.
        QTest::newRow("equal version") << true << 0 << "1.0.1"
                                       << "1.0.1" << 1 << false;
        QTest::newRow("parts compare as numbers") << true << 0 << "1.0.10"
                                                  << "1.0.1" << 1 << true;
        QTest::newRow("shorter minimum") << true << 0 << "1.1"
                                         << "1.0.1" << 1 << true;
        QTest::newRow("1.2 below 1.10") << true << 0 << "1.10"
                                        << "1.2" << 1 << true;
        QTest::newRow("missing part counts as zero") << true << 0 << "2.0.0.1"
                                                     << "2.0" << 1 << true;
        QTest::newRow("trailing zero parts are equal") << true << 0 << "2"
                                                       << "2.0.0" << 1 << false;
        QTest::newRow("higher version") << true << 0 << "9.9"
                                        << "10.0" << 1 << false;
        QTest::newRow("first difference decides") << true << 0 << "1.9.9"
                                                  << "2.0.0" << 1 << false;
        // Spaces around each part are ignored, so " 1 . 2 " reads as 1.2, which is below 1.3.
        QTest::newRow("parts are trimmed") << true << 0 << "1.3"
                                           << " 1 . 2 " << 1 << true;
        // A part with a non-numeric suffix such as "0-beta" counts as 0, so 1.0.0-beta is below
        // 1.0.1 while 1.1.0-rc1 equals 1.1.0.
        QTest::newRow("pre-release suffix counts as zero") << true << 0 << "1.0.1"
                                                           << "1.0.0-beta" << 1 << true;
        QTest::newRow("suffix on an equal version") << true << 0 << "1.1.0"
                                                    << "1.1.0-rc1" << 1 << false;
        // The letter part of "1.x.3" counts as 0, making the minimum 1.0.3, which the installed
        // 1.0.3 meets.
        QTest::newRow("letters in the minimum") << true << 0 << "1.x.3"
                                                << "1.0.3" << 1 << false;
        QTest::newRow("empty installed version") << true << 0 << "1.0.0"
                                                 << "" << 1 << true;
        // Either check forces on its own: a build below min_build forces even with a far newer
        // version, and an older version forces even with a build above the minimum.
        QTest::newRow("build below minimum forces") << true << 5 << "1.0.0"
                                                    << "9.9.9" << 4 << true;
        QTest::newRow("build at minimum, newer version") << true << 5 << "1.0.0"
                                                         << "1.0.1" << 5 << false;
        QTest::newRow("build above minimum, older version") << true << 5 << "2.0.0"
                                                            << "1.0.1" << 6 << true;
        // With enabled false neither the build nor the version check applies.
        QTest::newRow("disabled ignores build") << false << 5 << "1.0.0"
                                                << "1.0.0" << 1 << false;
        QTest::newRow("disabled ignores version") << false << 0 << "9.0.0"
                                                  << "1.0.0" << 1 << false;
    }

    void requiresForceUpdate()
    {
        QFETCH(bool, enabled);
        QFETCH(int, minBuild);
        QFETCH(QString, minVersion);
        QFETCH(QString, installedVersion);
        QFETCH(int, installedBuild);
        QFETCH(bool, forced);
        Json document = Json::object();
        // The section is built from native values so min_build stays an integer; the QString
        // version goes through toStdString for the Json value.
        document["force_update"]
            = { { "enabled", enabled }, { "min_build", minBuild }, { "min_version", minVersion.toStdString() } };
        const RemoteAppConfig config = RemoteAppConfig::fromJson(document);
        QCOMPARE(config.requiresForceUpdate(installedVersion, installedBuild), forced);
    }

    void versions_data()
    {
        QTest::addColumn<QByteArray>("forceUpdate");
        QTest::addColumn<QString>("minVersion");
        QTest::addColumn<QString>("latestVersion");
        QTest::addColumn<QString>("displayVersion");
        QTest::newRow("neither") << QByteArray("{}") << "1.0.0"
                                 << "1.0.0"
                                 << "1.0.0";
        // The blank latest version trims to empty and falls back to the untrimmed minimum " 2.0 ",
        // while displayVersion trims it to "2.0".
        QTest::newRow("blank latest falls back to minimum")
            << QByteArray(R"({"min_version":" 2.0 ","latest_version":"   "})") << " 2.0 "
            << " 2.0 "
            << "2.0";
        QTest::newRow("latest trimmed") << QByteArray(R"({"min_version":"1.0.0","latest_version":" 1.5.0 "})")
                                        << "1.0.0"
                                        << "1.5.0"
                                        << "1.5.0";
        // A null latest version is treated as absent and falls back to the minimum.
        QTest::newRow("null latest") << QByteArray(R"({"min_version":"3.1","latest_version":null})") << "3.1"
                                     << "3.1"
                                     << "3.1";
        // Numbers in version fields are turned into their text form: 3 becomes "3" and 4.5 becomes
        // "4.5".
        QTest::newRow("numbers in text form") << QByteArray(R"({"min_version":3,"latest_version":4.5})") << "3"
                                              << "4.5"
                                              << "4.5";
    }

    void versions()
    {
        QFETCH(QByteArray, forceUpdate);
        QFETCH(QString, minVersion);
        QFETCH(QString, latestVersion);
        QFETCH(QString, displayVersion);
        // The row's fragment is spliced in as the force_update section.
        const RemoteAppConfig config = read("{\"force_update\":" + forceUpdate + "}");
        QCOMPARE(config.forceUpdate.minVersion, minVersion);
        QCOMPARE(config.forceUpdate.latestVersion, latestVersion);
        QCOMPARE(config.forceUpdate.displayVersion(), displayVersion);
    }

    void showAnnouncement_data()
    {
        QTest::addColumn<QByteArray>("announcement");
        QTest::addColumn<bool>("shown");
        // Shown only when enabled is the boolean true and at least one of title or message is not
        // blank after trimming.
        QTest::newRow("title and message") << QByteArray(R"({"enabled":true,"title":"T","message":"M"})") << true;
        QTest::newRow("title only") << QByteArray(R"({"enabled":true,"title":"T"})") << true;
        QTest::newRow("message only") << QByteArray(R"({"enabled":true,"message":"M"})") << true;
        QTest::newRow("blank texts") << QByteArray(R"({"enabled":true,"title":"  ","message":"\n\t"})") << false;
        // A url without title or message does not count as content.
        QTest::newRow("no texts") << QByteArray(R"({"enabled":true,"url":"mailto:team@example.test"})") << false;
        QTest::newRow("disabled") << QByteArray(R"({"enabled":false,"title":"T","message":"M"})") << false;
        // The text "true" does not switch the announcement on, following the boolean rule.
        QTest::newRow("enabled as text") << QByteArray(R"({"enabled":"true","title":"T"})") << false;
    }

    void showAnnouncement()
    {
        QFETCH(QByteArray, announcement);
        QFETCH(bool, shown);
        QCOMPARE(read("{\"announcement\":" + announcement + "}").showAnnouncement(), shown);
    }
};

// Runs the tests with a QCoreApplication and no GUI; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestRemoteAppConfig)
#include "tst_remote_app_config.moc"
