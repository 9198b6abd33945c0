/*
 * Qt Test suite for the account endpoints, run against one server started in initTestCase with one
 * signed-in user. The slots run in declaration order and share that server and _api, so state
 * changed by one slot, such as the profile or the locale, carries into later ones. Other users are
 * separate TestApi objects signed in with their own numbers. remoteConfigFollowsItsFile starts a
 * second server of its own, and cleanupTestCase expects the main server to exit with code 0 after
 * the terminate.
 */
#include "server_process.h"
#include "test_api.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

namespace {

// Tests whether the text contains any code point from the Arabic Unicode block, U+0600 to U+06FF.
// The suite uses this to check that labels and error messages come in Persian while the locale is
// fa.
bool hasPersianLetter(const std::string &text)
{
    return QString::fromStdString(text).contains(QRegularExpression("[\\x{0600}-\\x{06FF}]"));
}

// Builds an otherwise valid profile form with just one field replaced. For example,
// profile("email", "") sends every default with an empty email. A name that matches no field
// leaves the form unchanged.
std::vector<std::pair<std::string, std::string>> profile(const std::string &name, const std::string &value)
{
    std::vector<std::pair<std::string, std::string>> fields = { { "action", "profile" }, { "first_name", "Sara" },
        { "last_name", "Ahmadi" }, { "email", "sara@example.com" }, { "address", "Tehran" },
        { "postal_code", "1234567890" }, { "national_id", "0012345678" }, { "birth_date", "" }, { "theme", "light" } };
    for (auto &[key, current] : fields) {
        if (key == name) {
            current = value;
        }
    }
    return fields;
}

std::string pngBytes()
{
    // The explicit length of 16 keeps the embedded NUL bytes, which constructing from the literal
    // alone would cut off. Sixty-four filler bytes follow.
    return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(64, '\x01');
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // QVERIFY returns only from this helper, so the calling test carries on after a failed open.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace

class TestServerAccount : public QObject
{
    Q_OBJECT

private slots:
    // Every later slot uses this token; if signing in fails, the rest of the suite has nothing to
    // act as.
    void initTestCase()
    {
        QVERIFY(_server.start());
        _api = std::make_unique<TestApi>(_server.port());
        QVERIFY(!_api->signIn("09124000001").empty());
    }

    // Checks the defaults of a new account, so it must run before the slots that change the
    // profile, locale or theme.
    void newAccountSettings()
    {
        const auto settings = _api->get("settings.php");
        QCOMPARE(settings.status, 200);
        const auto &s = settings.json;
        QCOMPARE(s["mobile"].get<std::string>(), std::string("09124000001"));
        QCOMPARE(s["locale"].get<std::string>(), std::string("fa"));
        QCOMPARE(s["theme"].get<std::string>(), std::string("light"));
        QCOMPARE(s["plan"].get<std::string>(), std::string("basic"));
        QVERIFY(hasPersianLetter(s["plan_label"].get<std::string>()));
        QCOMPARE(s["birth_date"].get<std::string>(), std::string());
        QCOMPARE(s["birth_date_calendar"].get<std::string>(), std::string("jalali"));
        QVERIFY(s["wallet_packages"].is_array() && s["wallet_packages"].size() >= 2);
        bool rateOnly = false;
        bool featured = false;
        for (const auto &p : s["wallet_packages"]) {
            // Requires at least one package that cannot be bought and costs zero, and at least one
            // featured package.
            rateOnly = rateOnly || (p["purchasable"] == false && p["amount_toman"] == 0);
            featured = featured || p["featured"] == true;
        }
        QVERIFY(rateOnly && featured);
        QVERIFY(hasPersianLetter(s["wallet"]["balance_label"].get<std::string>()));
        QVERIFY(s["usage"].contains("used") && s["usage"].contains("limit"));
    }

    void profileValidation_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("status");
        QTest::newRow("all valid") << "first_name"
                                   << "سارا" << 200;
        QTest::newRow("persian digit postal code") << "postal_code"
                                                   << "۱۲۳۴۵۶۷۸۹۰" << 200;
        QTest::newRow("empty email") << "email"
                                     << "" << 200;
        QTest::newRow("bad email") << "email"
                                   << "not-an-email" << 400;
        QTest::newRow("short postal code") << "postal_code"
                                           << "123456789" << 400;
        QTest::newRow("letters in national id") << "national_id"
                                                << "00123abc78" << 400;
        QTest::newRow("long first name") << "first_name" << QString(81, 'a') << 400;
        QTest::newRow("unknown theme") << "theme"
                                       << "blue" << 400;
        QTest::newRow("jalali month 13") << "birth_date"
                                         << "1370/13/01" << 400;
        // The same Esfand 30 date is tried in two different years, expecting 400 in the first and
        // 200 in the second.
        QTest::newRow("esfand 30 in a common year") << "birth_date"
                                                    << "1400/12/30" << 400;
        QTest::newRow("esfand 30 in a leap year") << "birth_date"
                                                  << "1399/12/30" << 200;
        QTest::newRow("february 29 in a common year") << "birth_date"
                                                      << "2023-02-29" << 400;
        QTest::newRow("future date") << "birth_date"
                                     << "2999-01-01" << 400;
        QTest::newRow("not a date") << "birth_date"
                                    << "yesterday" << 400;
    }

    void profileValidation()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, status);
        const auto reply = _api->postForm("settings.php", profile(field.toStdString(), value.toStdString()));
        QCOMPARE(reply.status, status);
        // The locale is still fa here, so every rejection must carry a Persian error.
        if (status == 400) {
            QVERIFY(hasPersianLetter(reply.error()));
        }
    }

    void profileIsStored()
    {
        // The surrounding spaces must be trimmed before storing, and display_name must combine the
        // stored first and last names.
        auto fields = profile("first_name", "  سارا  ");
        QCOMPARE(_api->postForm("settings.php", fields).status, 200);
        const auto s = _api->get("settings.php").json;
        QCOMPARE(s["first_name"].get<std::string>(), std::string("سارا"));
        QCOMPARE(s["national_id"].get<std::string>(), std::string("0012345678"));
        QCOMPARE(_api->get("mobile/session.php").json["user"]["display_name"].get<std::string>(),
            std::string("سارا Ahmadi"));
    }

    void birthDateInBothCalendars_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("jalali");
        QTest::addColumn<QString>("gregorian");
        QTest::newRow("jalali") << "1370/05/09"
                                << "1370/05/09"
                                << "1991-07-31";
        QTest::newRow("gregorian") << "1991-07-31"
                                   << "1370/05/09"
                                   << "1991-07-31";
        QTest::newRow("persian digits, leap esfand") << "۱۳۹۹/۱۲/۳۰"
                                                     << "1399/12/30"
                                                     << "2021-03-20";
        QTest::newRow("nowruz 1403") << "2024-03-20"
                                     << "1403/01/01"
                                     << "2024-03-20";
        QTest::newRow("february 29") << "2000-02-29"
                                     << "1378/12/10"
                                     << "2000-02-29";
        QTest::newRow("22 bahman 1357") << "1357-11-22"
                                        << "1357/11/22"
                                        << "1979-02-11";
        QTest::newRow("epoch") << "1970-01-01"
                               << "1348/10/11"
                               << "1970-01-01";
        QTest::newRow("mixed separators") << "1370-5/9"
                                          << "1370/05/09"
                                          << "1991-07-31";
    }

    void birthDateInBothCalendars()
    {
        QFETCH(QString, sent);
        QFETCH(QString, jalali);
        QFETCH(QString, gregorian);
        QCOMPARE(_api->postForm("settings.php", profile("birth_date", sent.toStdString())).status, 200);
        // Switches to fa and then to en, and checks the stored date each time. The slot therefore
        // ends with the locale set to en.
        for (const auto &[locale, expected] : { std::pair { "fa", jalali }, std::pair { "en", gregorian } }) {
            QCOMPARE(_api->postForm("settings.php", { { "action", "locale" }, { "locale", locale } }).text("locale"),
                std::string(locale));
            const auto s = _api->get("settings.php").json;
            QCOMPARE(QString::fromStdString(s["birth_date"].get<std::string>()), expected);
            // The expected text is split on "/" or "-". Month and day are compared without leading
            // zeros, so "05" becomes "5".
            const auto parts = expected.split(QRegularExpression("[/-]"));
            QCOMPARE(QString::fromStdString(s["birth_date_parts"]["year"].get<std::string>()), parts[0]);
            QCOMPARE(s["birth_date_parts"]["month"].get<std::string>(), std::to_string(parts[1].toInt()));
            QCOMPARE(s["birth_date_parts"]["day"].get<std::string>(), std::to_string(parts[2].toInt()));
            QCOMPARE(s["birth_date_calendar"].get<std::string>(),
                std::string(std::string(locale) == "en" ? "gregorian" : "jalali"));
        }
        // Sending an empty birth date must clear the stored value.
        QCOMPARE(_api->postForm("settings.php", profile("birth_date", "")).status, 200);
        QCOMPARE(_api->get("settings.php").json["birth_date"].get<std::string>(), std::string());
    }

    void localeAndTheme()
    {
        QCOMPARE(_api->postForm("settings.php", { { "action", "locale" }, { "locale", "en" } }).text("locale"),
            std::string("en"));
        QCOMPARE(_api->get("settings.php").json["plan_label"].get<std::string>(), std::string("Basic"));
        // Any locale other than the supported ones is rejected, as are an unknown theme and an
        // unknown action below.
        QCOMPARE(_api->postForm("settings.php", { { "action", "locale" }, { "locale", "de" } }).status, 400);
        QCOMPARE(_api->postForm("settings.php", { { "action", "theme" }, { "theme", "dark" } }).text("theme"),
            std::string("dark"));
        QCOMPARE(_api->get("settings.php").json["theme"].get<std::string>(), std::string("dark"));
        QCOMPARE(_api->postForm("settings.php", { { "action", "theme" }, { "theme", "neon" } }).status, 400);
        QCOMPARE(_api->postForm("settings.php", { { "action", "colour" } }).status, 400);
        // Sets the locale back to fa, because later slots expect Persian error messages.
        _api->postForm("settings.php", { { "action", "locale" }, { "locale", "fa" } });
    }

    void avatarUploadAndServing()
    {
        const auto png = pngBytes();
        const auto uploaded = _api->postForm(
            "settings.php", { { "action", "avatar" } }, FilePart { "file", "me.png", png, "image/png" });
        QCOMPARE(uploaded.status, 200);
        const auto url = uploaded.text("avatar_url");
        // The avatar URL must be an API path that the settings and session endpoints repeat
        // unchanged.
        QVERIFY(url.starts_with("/api/avatar.php?id="));
        QCOMPARE(_api->get("settings.php").json["avatar_url"].get<std::string>(), url);
        QCOMPARE(_api->get("mobile/session.php").json["user"]["avatar_url"].get<std::string>(), url);
        const auto served = _api->get(url);
        QCOMPARE(served.status, 200);
        QCOMPARE(served.body, png);
        QCOMPARE(served.header("Content-Type"), std::string("image/png"));
        // Without a token the request gets 401. Once signed in as a different user it gets 404,
        // the same as a missing avatar.
        TestApi stranger(_server.port());
        QCOMPARE(stranger.get(url).status, 401);
        stranger.signIn("09124000002");
        QCOMPARE(stranger.get(url).status, 404);

        // Content that does not start like the PNG bytes is rejected with 400 even though it
        // declares image/png.
        QCOMPARE(_api->postForm("settings.php", { { "action", "avatar" } },
                         FilePart { "file", "me.png", "<html>not an image</html>", "image/png" })
                     .status,
            400);
        // Valid image bytes padded with 5 MiB of filler must be refused with 413 and a Persian
        // error.
        const auto tooLarge = _api->postForm("settings.php", { { "action", "avatar" } },
            FilePart { "file", "big.png", pngBytes() + std::string(5 * 1024 * 1024, 'x'), "image/png" });
        QCOMPARE(tooLarge.status, 413);
        QVERIFY(hasPersianLetter(tooLarge.error()));
    }

    void attachmentKindsAndNames_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shownName");
        QTest::newRow("text") << "notes.txt"
                              << "text"
                              << "notes.txt";
        QTest::newRow("image in capitals") << "PHOTO.JPG"
                                           << "image"
                                           << "PHOTO.JPG";
        QTest::newRow("pdf") << "report.pdf"
                             << "pdf"
                             << "report.pdf";
        QTest::newRow("code") << "main.cpp"
                              << "code"
                              << "main.cpp";
        QTest::newRow("sheet") << "budget.xlsx"
                               << "spreadsheet"
                               << "budget.xlsx";
        QTest::newRow("persian name") << "گزارش.docx"
                                      << "document"
                                      << "گزارش.docx";
        QTest::newRow("no extension") << "README"
                                      << "file"
                                      << "README";
        QTest::newRow("path climbing") << "../../etc/passwd"
                                       << "file"
                                       << "passwd";
        QTest::newRow("windows path") << "C:\\Users\\x\\plan.md"
                                      << "text"
                                      << "plan.md";
        // A name left empty by the stripping must be shown as "file".
        QTest::newRow("only dots") << ".."
                                   << "file"
                                   << "file";
    }

    void attachmentKindsAndNames()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, kind);
        QFETCH(QString, shownName);
        // The content includes the file name, so each row's download can be matched to its own
        // upload.
        const std::string content = "content of " + fileName.toStdString();
        const auto reply
            = _api->postForm("upload_attachment.php", {}, FilePart { "file", fileName.toStdString(), content });
        QCOMPARE(reply.status, 200);
        const auto &a = reply.json["attachment"];
        QCOMPARE(QString::fromStdString(a["kind"].get<std::string>()), kind);
        QCOMPARE(QString::fromStdString(a["name"].get<std::string>()), shownName);
        QCOMPARE(a["size"].get<std::size_t>(), content.size());
        const auto downloaded = _api->get(a["url"].get<std::string>());
        QCOMPARE(downloaded.status, 200);
        QCOMPARE(downloaded.body, content);
        // Only the random id names the stored file.
        QVERIFY(!QFile::exists(_server.dataDir() + "/files/" + shownName));
    }

    void attachmentAccessAndLimits()
    {
        const auto reply = _api->postForm("upload_attachment.php", {}, FilePart { "file", "a.txt", "secret" });
        const auto url = reply.json["attachment"]["url"].get<std::string>();
        // Without a token the request gets 401, and another signed-in user gets 404; a path-like
        // id also gets 404.
        TestApi stranger(_server.port());
        QCOMPARE(stranger.get(url).status, 401);
        stranger.signIn("09124000003");
        QCOMPARE(stranger.get(url).status, 404);
        QCOMPARE(_api->get("attachment.php?id=../../zelko.sqlite").status, 404);

        // Exactly 10 MiB is accepted and one byte more gets 413; 12 MiB also gets 413 with a
        // Persian error.
        const auto atLimit = _api->postForm(
            "upload_attachment.php", {}, FilePart { "file", "limit.bin", std::string(10 * 1024 * 1024, 'a') });
        QCOMPARE(atLimit.status, 200);
        const auto over = _api->postForm(
            "upload_attachment.php", {}, FilePart { "file", "over.bin", std::string(10 * 1024 * 1024 + 1, 'a') });
        QCOMPARE(over.status, 413);
        QVERIFY(hasPersianLetter(over.error()));
        const auto wayOver = _api->postForm(
            "upload_attachment.php", {}, FilePart { "file", "huge.bin", std::string(12 * 1024 * 1024, 'a') });
        QCOMPARE(wayOver.status, 413);
        QVERIFY(hasPersianLetter(wayOver.error()));
        // An empty file is rejected, as is a text field named "file" with no file part.
        QCOMPARE(_api->postForm("upload_attachment.php", {}, FilePart { "file", "empty.txt", "" }).status, 400);
        QCOMPARE(_api->postForm("upload_attachment.php", { { "file", "text, not a file" } }).status, 400);
    }

    void paymentThroughTheLocalBank()
    {
        // A new user, so the wallet starts from a known balance and earlier slots do not affect
        // it.
        TestApi buyer(_server.port());
        buyer.signIn("09124000004");
        const auto started = buyer.postForm("payment.php", { { "plan", "wallet_250k" } });
        QCOMPARE(started.status, 200);
        const auto link = started.text("payment_url");
        // The payment link must point at this same server's /pay/ page.
        const auto origin = "http://127.0.0.1:" + std::to_string(_server.port()) + "/pay/";
        QVERIFY(link.starts_with(origin));
        const auto path = link.substr(link.find("/pay/"));

        httplib::Client browser("127.0.0.1", _server.port());
        const auto page = browser.Get(path);
        QVERIFY(page && page->status == 200);
        QVERIFY(page->get_header_value("Content-Type").starts_with("text/html"));
        // The page must show the amount written in Persian digits.
        QVERIFY(page->body.find("۲۵۰٬۰۰۰") != std::string::npos);
        // The purchase is confirmed twice and both calls return 200, yet the balance must come out
        // at 250000, not twice that.
        QVERIFY(browser.Post(path + "/confirm")->status == 200);
        QVERIFY(browser.Post(path + "/confirm")->status == 200);
        auto s = buyer.get("settings.php").json;
        QCOMPARE(s["wallet"]["balance"].get<int>(), 250000);
        // Buying this package must also move the account to the pro plan.
        QCOMPARE(s["plan"].get<std::string>(), std::string("pro"));

        // A cancelled purchase must leave the balance unchanged.
        buyer.buyPackage("wallet_100k", false);
        QCOMPARE(buyer.get("settings.php").json["wallet"]["balance"].get<int>(), 250000);

        // An unknown plan gets 404, a package that cannot be bought gets 400, and an unknown
        // payment id gets 404.
        QCOMPARE(buyer.postForm("payment.php", { { "plan", "gold" } }).status, 404);
        QCOMPARE(buyer.postForm("payment.php", { { "plan", "rate_per_word" } }).status, 400);
        QVERIFY(browser.Get("/pay/0123456789abcdef0123456789abcdef")->status == 404);
    }

    void remoteConfigFollowsItsFile()
    {
        // The config file sits in the main server's temporary folder and does not exist yet, so
        // the new server starts with the defaults checked below.
        const auto path = _server.tempPath("remote.json");
        ServerProcess server({ "--config", path });
        QVERIFY(server.start());
        TestApi api(server.port());
        auto config = api.get("mobile/app_config.php");
        QCOMPARE(config.status, 200);
        QCOMPARE(config.json["refresh_seconds"].get<int>(), 180);
        QVERIFY(config.json["features"]["chat"] == true);

        // The next request must already reflect the rewritten file, with no restart in between.
        writeFile(path, R"({"revision":"7","maintenance":{"enabled":true,"title":"t","message":"m"}})");
        config = api.get("mobile/app_config.php");
        QCOMPARE(config.json["revision"].get<std::string>(), std::string("7"));
        QVERIFY(config.json["maintenance"]["enabled"] == true);

        QThread::msleep(20);
        writeFile(path, R"({"revision":"8","features":{"chat":false}})");
        config = api.get("mobile/app_config.php");
        QCOMPARE(config.json["revision"].get<std::string>(), std::string("8"));
        QVERIFY(config.json["features"]["chat"] == false);

        QThread::msleep(20);
        // A file that does not parse must leave the last good config in place, revision 8; once
        // the file is removed, the defaults come back.
        writeFile(path, R"({"revision":"9", broken)");
        QCOMPARE(api.get("mobile/app_config.php").json["revision"].get<std::string>(), std::string("8"));
        QFile::remove(path);
        QCOMPARE(api.get("mobile/app_config.php").json["refresh_seconds"].get<int>(), 180);
    }

    // The server must exit with code 0 after the terminate, not be killed.
    void cleanupTestCase() { QCOMPARE(_server.stop(), 0); }

private:
    // One server and one signed-in client are shared by every slot in order.
    ServerProcess _server;
    std::unique_ptr<TestApi> _api;
};

// Runs the suite without a GUI application object.
QTEST_GUILESS_MAIN(TestServerAccount)
#include "tst_server_account.moc"
