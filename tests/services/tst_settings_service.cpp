/*
 * Checks the settings service. fetch is read for fields and defaults, updateProfile is checked for
 * the order of its form fields, updateLocale and updateTheme for their reply fallbacks, and
 * uploadAvatar for how the file is sent. The Call enum and the static run helper let one table
 * drive all five calls against an error-in-success reply and a 401 reply. Avatar files are written
 * into a temporary directory that lives as long as the test object, and init checks both it and
 * the signed-in fixture before every test.
 */
#include "core/api/api_exception.h"
#include "services/account_service_fixture.h"
#include "services/settings_service.h"

#include <QTemporaryDir>

using namespace zelko;
using namespace zelko::testing;

namespace {

const QByteArray settingsPath = "/api/settings.php";

// The calls of the service, so that one table can run each of them against the same reply.
enum class Call
{
    fetch,
    updateProfile,
    updateLocale,
    updateTheme,
    uploadAvatar,
};

} // namespace

Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(std::optional<int>)

class TestSettingsService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(_service.start());
        // The avatar tests write their files into this directory, so it must exist first.
        QVERIFY(_files.isValid());
    }

    void fetchReadsTheSettings()
    {
        // The birth date "1370/05/09" must give month "5", with the leading zero dropped.
        // amount_toman arrives as text and reads as the integer 990, and the balance label is
        // returned trimmed.
        _service.server->route("GET", settingsPath,
            ScriptedReply::json(200,
                R"({"first_name":"Sara","mobile":"09120000000","birth_date":"1370/05/09","theme":"dark",)"
                R"("plans":[{"id":"p1","amount_toman":"990"}],"wallet":{"balance_label":" 1,500 T "}})"));
        SettingsService service;
        ZELKO_AWAIT(settings, service.fetch());
        QCOMPARE(_service.server->requests().size(), 1);
        const RecordedRequest &request = _service.server->requests().first();
        compareRequest(request, "GET", settingsPath);
        QVERIFY(request.body.isEmpty());
        QCOMPARE(settings.firstName, QStringLiteral("Sara"));
        QCOMPARE(settings.mobile, QStringLiteral("09120000000"));
        QCOMPARE(settings.theme, QStringLiteral("dark"));
        QCOMPARE(settings.birthDateParts.month, QStringLiteral("5"));
        QCOMPARE(settings.walletPackages.size(), 1);
        QCOMPARE(settings.walletPackages.first().amountToman, qint64(990));
        QCOMPARE(settings.walletBalanceLabel(), QStringLiteral("1,500 T"));
    }

    void fetchOfNoObjectGivesDefaults_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("list") << QByteArray("[1,2]");
        QTest::newRow("empty body") << QByteArray();
    }

    void fetchOfNoObjectGivesDefaults()
    {
        QFETCH(QByteArray, body);
        _service.server->route("GET", settingsPath, ScriptedReply::json(200, body));
        SettingsService service;
        ZELKO_AWAIT(settings, service.fetch());
        // A reply that is not an object gives locale "fa" and plan "basic", with every profile
        // field empty.
        QCOMPARE(settings.locale, QStringLiteral("fa"));
        QCOMPARE(settings.plan, QStringLiteral("basic"));
        QVERIFY(settings.firstName.isEmpty());
    }

    void updateProfileSendsTheFieldsInOrder()
    {
        _service.server->route("POST", settingsPath, ScriptedReply::json(200, R"({"ok":true})"));
        SettingsService service;
        // The mobile number is not among the fields; an incomplete birth date goes out empty.
        ZELKO_AWAIT_VOID(service.updateProfile(QStringLiteral("\u0633\u0627\u0631\u0627"), QStringLiteral("Ahmadi"),
            QStringLiteral("sara@example.com"), QStringLiteral("Tehran, \"Valiasr\" St.\nUnit 4"),
            QStringLiteral("1234567890"), QStringLiteral("0012345678"), QString(), QStringLiteral("dark")));
        QCOMPARE(_service.server->requests().size(), 1);
        const RecordedRequest &request = _service.server->requests().first();
        compareRequest(request, "POST", settingsPath);
        // The form has nine parts, with the action first. The non-ASCII first name goes out as
        // UTF-8 bytes, and the address keeps its quotes and newline untouched.
        QCOMPARE(formParts(request),
            (QList<QByteArray> {
                "action = profile",
                "first_name = \xd8\xb3\xd8\xa7\xd8\xb1\xd8\xa7",
                "last_name = Ahmadi",
                "email = sara@example.com",
                "address = Tehran, \"Valiasr\" St.\nUnit 4",
                "postal_code = 1234567890",
                "national_id = 0012345678",
                "birth_date = ",
                "theme = dark",
            }));
    }

    void updateProfileSendsTheBirthDateAsGiven()
    {
        _service.server->route("POST", settingsPath, ScriptedReply::json(200, "{}"));
        SettingsService service;
        ZELKO_AWAIT_VOID(service.updateProfile(QString(), QString(), QString(), QString(), QString(), QString(),
            QStringLiteral("1370/05/09"), QStringLiteral("light")));
        const QList<QByteArray> parts = formParts(_service.server->requests().first());
        // Empty arguments still produce all nine parts, and a complete birth date is sent as
        // written.
        QCOMPARE(parts.size(), 9);
        QCOMPARE(parts[7], QByteArray("birth_date = 1370/05/09"));
        QCOMPARE(parts[8], QByteArray("theme = light"));
    }

    void updateLocale_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expected");
        // The locale in the reply wins. When it is absent, null or the reply is not an object, the
        // code that was sent ("en") comes back. A number is returned as text, so 1 gives "1".
        QTest::newRow("locale given") << QByteArray(R"({"ok":true,"locale":"fa"})") << QStringLiteral("fa");
        QTest::newRow("locale absent gives the code sent") << QByteArray(R"({"ok":true})") << QStringLiteral("en");
        QTest::newRow("locale null gives the code sent") << QByteArray(R"({"locale":null})") << QStringLiteral("en");
        QTest::newRow("locale in text form") << QByteArray(R"({"locale":1})") << QStringLiteral("1");
        QTest::newRow("no object gives the code sent") << QByteArray(R"(["fa"])") << QStringLiteral("en");
    }

    void updateLocale()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        _service.server->route("POST", settingsPath, ScriptedReply::json(200, reply));
        SettingsService service;
        ZELKO_AWAIT(locale, service.updateLocale(QStringLiteral("en")));
        QCOMPARE(locale, expected);
        const RecordedRequest &request = _service.server->requests().first();
        compareRequest(request, "POST", settingsPath);
        QCOMPARE(formParts(request), (QList<QByteArray> { "action = locale", "locale = en" }));
    }

    void updateTheme_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expected");
        QTest::newRow("theme given") << QByteArray(R"({"theme":"light"})") << QStringLiteral("light");
        // Without a theme in the reply, the theme sent ("dark") is returned. A theme that is
        // present is returned untrimmed, unlike the wallet label.
        QTest::newRow("theme absent gives the theme sent") << QByteArray("{}") << QStringLiteral("dark");
        QTest::newRow("theme null gives the theme sent") << QByteArray(R"({"theme":null})") << QStringLiteral("dark");
        QTest::newRow("theme kept untrimmed") << QByteArray(R"({"theme":" dark "})") << QStringLiteral(" dark ");
    }

    void updateTheme()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        _service.server->route("POST", settingsPath, ScriptedReply::json(200, reply));
        SettingsService service;
        ZELKO_AWAIT(theme, service.updateTheme(QStringLiteral("dark")));
        QCOMPARE(theme, expected);
        const RecordedRequest &request = _service.server->requests().first();
        compareRequest(request, "POST", settingsPath);
        QCOMPARE(formParts(request), (QList<QByteArray> { "action = theme", "theme = dark" }));
    }

    void uploadAvatar_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expected");
        QTest::newRow("address given") << QByteArray(R"({"avatar_url":"/uploads/avatars/7.png"})")
                                       << QStringLiteral("/uploads/avatars/7.png");
        // The avatar address has no fallback: absent or null gives an empty string.
        QTest::newRow("address absent gives empty") << QByteArray(R"({"ok":true})") << QString();
        QTest::newRow("address null gives empty") << QByteArray(R"({"avatar_url":null})") << QString();
    }

    void uploadAvatar()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        // The length is passed explicitly because the bytes contain NULs. The dashes and CRLF
        // mimic multipart framing, so the comparison shows the file content passes through the
        // form unchanged.
        const QByteArray image("\x89PNG\r\n\x1a\n\0\0\0\rIHDR--boundary-like--\r\n", 34);
        const QString path = _files.filePath(QStringLiteral("picked.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(image);
        file.close();
        _service.server->route("POST", settingsPath, ScriptedReply::json(200, reply));
        SettingsService service;
        // The name sent is the one given, not the name of the file on disk.
        ZELKO_AWAIT(avatarUrl, service.uploadAvatar(path, QStringLiteral("\u0639\u06A9\u0633.png")));
        QCOMPARE(avatarUrl, expected);
        const RecordedRequest &request = _service.server->requests().first();
        compareRequest(request, "POST", settingsPath);
        QCOMPARE(formParts(request),
            (QList<QByteArray> {
                "action = avatar",
                "file; filename=\xd8\xb9\xda\xa9\xd8\xb3.png; type=application/octet-stream = " + image,
            }));
    }

    // A file that cannot be read makes the upload fail before any request leaves.
    void uploadAvatarOfAnUnreadableFileSendsNothing()
    {
        _service.server->route("POST", settingsPath, ScriptedReply::json(200, R"({"avatar_url":"x.png"})"));
        SettingsService service;
        const auto outcome
            = settle(service.uploadAvatar(_files.filePath(QStringLiteral("missing.png")), QStringLiteral("a.png")));
        QVERIFY2(outcome.finished && outcome.error, outcome.describe().constData());
        QVERIFY(_service.server->requests().isEmpty());
    }

    void failuresReachTheCaller_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<std::optional<int>>("statusCode");
        // Every call is paired with two failing replies. In the first, an error key sits inside a
        // 200 reply that also has ok and locale. In the second, the server refuses with 401.
        const std::pair<Call, const char *> calls[] = {
            { Call::fetch, "fetch" },
            { Call::updateProfile, "updateProfile" },
            { Call::updateLocale, "updateLocale" },
            { Call::updateTheme, "updateTheme" },
            { Call::uploadAvatar, "uploadAvatar" },
        };
        for (const auto &[call, name] : calls) {
            QTest::addRow("%s: error in a success", name)
                << call << 200 << QByteArray(R"({"ok":true,"locale":"fa","error":"Invalid email"})")
                << QStringLiteral("Invalid email") << std::optional<int>();
            QTest::addRow("%s: refused with error", name)
                << call << 401 << QByteArray(R"({"error":"Session expired"})") << QStringLiteral("Session expired")
                << std::optional<int>(401);
        }
    }

    void failuresReachTheCaller()
    {
        QFETCH(Call, call);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(std::optional<int>, statusCode);
        // An empty but existing file lets uploadAvatar reach the server; a missing file would fail
        // with no request and break the one-request check.
        const QString avatar = _files.filePath(QStringLiteral("avatar.png"));
        QFile file(avatar);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // fetch is a GET and every other call a POST, so the route must use the matching method.
        const QByteArray method = call == Call::fetch ? "GET" : "POST";
        _service.server->route(method, settingsPath, ScriptedReply::json(status, reply));
        SettingsService service;
        const auto outcome = settle(run(&service, call, avatar));
        const std::optional<ApiException> failure = outcome.failure<ApiException>();
        QVERIFY2(failure, outcome.describe().constData());
        QCOMPARE(failure->message(), message);
        QCOMPARE(failure->statusCode(), statusCode);
        QCOMPARE(_service.server->requests().size(), 1);
    }

private:
    // Awaits one service call with "x" for each text argument and drops its result, so all five
    // calls fit one Task<void>. avatarPath is taken by value, so the coroutine frame keeps its own
    // copy across the suspension.
    static QCoro::Task<void> run(SettingsService *service, Call call, QString avatarPath)
    {
        const QString text = QStringLiteral("x");
        switch (call) {
        case Call::fetch:
            co_await service->fetch();
            break;
        case Call::updateProfile:
            co_await service->updateProfile(text, text, text, text, text, text, text, text);
            break;
        case Call::updateLocale:
            co_await service->updateLocale(text);
            break;
        case Call::updateTheme:
            co_await service->updateTheme(text);
            break;
        case Call::uploadAvatar:
            co_await service->uploadAvatar(avatarPath, text);
            break;
        }
    }

    SignedInService _service;
    QTemporaryDir _files;
};

QTEST_GUILESS_MAIN(TestSettingsService)
#include "tst_settings_service.moc"
