/*
 * Exercises the settings page against the local service, and in one test against a scripted HTTP
 * server. It covers the form in both languages and directions, field limits and digit filtering,
 * stacking at narrow widths, avatar size limits and unreadable files, and birth-date selects in
 * each language's calendar. It also covers switching language and theme, load failures and saving.
 * Sign-in and opening the page are separate helpers, so a test can store a birth date or stop the
 * service between them. Cleanup releases the screen before the state it references.
 */
#include "core/content/app_strings.h"
#include "core/theme/zelko_theme.h"
#include "providers/state_fixture.h"
#include "screens/settings/avatar_block.h"
#include "screens/settings/birth_date_selects.h"
#include "screens/settings/bounded_text_edit.h"
#include "screens/settings/field_row.h"
#include "screens/settings/settings_header.h"
#include "screens/settings/settings_screen.h"
#include "support/local_service_required.h"
#include "support/scripted_http_server.h"
#include "widgets/authenticated_avatar.h"
#include "widgets/snack_bar.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace zelko;
using namespace zelko::testing;

namespace {

// The mobile number the signed-in account is expected to carry; the form must show it unchanged.
const QString mobile = QStringLiteral("09121234567");
using Part = BirthDateSelects::Part;

// A PNG image padded with trailing bytes to exactly `size` bytes.
QString pngOfSize(const QTemporaryDir &dir, const QString &name, qint64 size)
{
    // Encodes a small 8x8 image as PNG, then appends zero bytes so the file is exactly `size`
    // bytes. `size` must be at least the encoded image's length.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    const QString path = dir.filePath(name);
    QFile file(path);
    // A failed open or a short write gives an empty path, which the caller checks.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != size)
        return QString();
    return path;
}

} // namespace

// The settings page against the local service: loading, the profile form, the avatar, the birth-date
// selects in both calendars, language and theme, and what happens when the service fails.
class TestSettingsScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<LocalService> _service;
    std::unique_ptr<StateScope> _scope;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<SettingsScreen> _screen;

    // Fills service, scope and state without opening a page, so a test can act on the service
    // first.
    bool signIn(const QString &language, QStringList serviceArgs = {})
    {
        return signInLocally(_service, _scope, _state, language, serviceArgs);
    }

    // The page on screen, once its first load has ended.
    bool openPage(int width = 900)
    {
        // Width defaults to 900, and narrow-layout tests pass a smaller one; height is always 900.
        _screen = std::make_unique<SettingsScreen>(*_state);
        _screen->resize(width, 900);
        _screen->show();
        if (!QTest::qWaitForWindowExposed(_screen.get()))
            return false;
        return QTest::qWaitFor([this] { return !_screen->isLoading(); }, 10000);
    }

    bool open(const QString &language, QStringList serviceArgs = {})
    {
        // && stops early, so no page is built when sign-in fails.
        return signIn(language, serviceArgs) && openPage();
    }

    // Saves a birth date on the service in the calendar of the account's language.
    bool storeBirthDate(const QString &birthDate)
    {
        // Saves first name "Sara", empty text fields, the light theme and the given date. The date
        // must use the format of the account's language, as the tests pass it: "1370/05/09" for fa
        // and "1991-07-03" for en.
        return settle(_state->saveProfile(QStringLiteral("Sara"), QString(), QString(), QString(), QString(), QString(),
                          birthDate, QStringLiteral("light")))
            .succeeded();
    }

    QComboBox *select(Part part) const { return _screen->birthDateSelects()->select(part); }

    QString shown(Part part) const
    {
        // Index -1 means nothing is chosen, so the result is empty. Otherwise it returns the
        // item's data, not its text; months show names but carry numbers, so "7" and not "July".
        return select(part)->currentIndex() < 0 ? QString() : select(part)->currentData().toString();
    }

    void choose(Part part, const QString &value)
    {
        // Finds the item by its data; if the value is absent, the failure message names it.
        const int index = select(part)->findData(value);
        QVERIFY2(index >= 0, qPrintable(value));
        select(part)->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, because Qt emits that only for user choices.
        // Emitting it by hand makes the page react as if a user had picked the item.
        Q_EMIT select(part)->activated(index);
    }

    void stopService() { _service->stop(); }

    // After a restart the client is pointed at the service's origin. Success needs the restart to
    // work and the override call to return a false value.
    bool restartService() { return _service->restart({}) && !ApiConfig::overrideServiceOrigin(_service->origin()); }

private Q_SLOTS:
    void initTestCase() { ZelkoTheme::apply(*qApp, ThemeMode::light); }

    void cleanup()
    {
        _screen.reset();
        _state.reset();
        _scope.reset();
        _service.reset();
    }

    void showsTheFormInTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        // Persian lays out right to left and English left to right, unlike the wallet page, which
        // stays right to left in English too.
        QTest::newRow("Persian") << "fa" << Qt::RightToLeft;
        QTest::newRow("English") << "en" << Qt::LeftToRight;
    }

    void showsTheFormInTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(Qt::LayoutDirection, direction);
        ZELKO_REQUIRE_LOCAL_SERVICE(open(language));
        QCOMPARE(_screen->layoutDirection(), direction);
        QCOMPARE(_screen->header()->title()->text(), AppStrings::settingsTitle(language));
        QVERIFY(_screen->header()->languageButton(language)->isChecked());
        // The other language's button must be unchecked, so exactly one of the two is on.
        QVERIFY(!_screen->header()->languageButton(language == u"en" ? "fa" : "en")->isChecked());
        // Each language button shows its own name in its own language, whatever the page language.
        QCOMPARE(_screen->header()->languageButton("fa")->text(), QStringLiteral("فارسی"));
        QCOMPARE(_screen->header()->languageButton("en")->text(), QStringLiteral("English"));
        QVERIFY(_screen->header()->themeButton("light")->isChecked());
        QCOMPARE(_screen->saveButton()->text(), AppStrings::settingsSaveProfile(language));
        QVERIFY(_screen->saveButton()->isEnabled());
        QVERIFY(!_screen->errorLine()->isVisible());
        QVERIFY(!_screen->retryButton()->isVisible());
        QCOMPARE(_screen->logoutButton()->text(), AppStrings::commonLogout(language));
        QCOMPARE(_screen->avatarBlock()->pickButton()->text(), AppStrings::settingsAvatarPick(language));
        QCOMPARE(_screen->avatarBlock()->hint()->text(), AppStrings::settingsAvatarLimit(language));
        QCOMPARE(_screen->avatarBlock()->avatar()->width(), AvatarBlock::diameter);
        // The mobile number is shown as the service has it, and cannot be edited or focused.
        QCOMPARE(_screen->mobileField()->text(), mobile);
        QVERIFY(_screen->mobileField()->isReadOnly());
        QCOMPARE(_screen->mobileField()->focusPolicy(), Qt::NoFocus);
        // Labels are matched by exact text: optional fields end with the optional mark, and the
        // mobile label has none.
        const QList<QLabel *> labels = _screen->findChildren<QLabel *>();
        const auto hasLabel = [&](const QString &text) {
            return std::any_of(labels.begin(), labels.end(), [&](QLabel *label) { return label->text() == text; });
        };
        QVERIFY(hasLabel(AppStrings::settingsFirstName(language) + AppStrings::settingsOptionalMark(language)));
        QVERIFY(hasLabel(AppStrings::settingsMobile(language)));
        QVERIFY(hasLabel(AppStrings::settingsBirthDate(language) + AppStrings::settingsOptionalMark(language)));
        QCOMPARE(select(Part::year)->placeholderText(),
            AppStrings::settingsBirthYear(language) + AppStrings::settingsOptionalMark(language));
    }

    // Maximum lengths stop typing; codes take digits only, Persian digits becoming ASCII.
    void fieldsKeepToTheirRules()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("en")));
        QCOMPARE(_screen->firstNameField()->maxLength(), 80);
        QCOMPARE(_screen->lastNameField()->maxLength(), 80);
        QCOMPARE(_screen->emailField()->maxLength(), 191);
        QCOMPARE(_screen->emailField()->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(_screen->addressField()->maxLength(), 500);
        _screen->addressField()->setFocus();
        // The address holds 499 characters, so of the typed "bcd" only "b" fits, giving the
        // 500-character maximum.
        _screen->addressField()->setPlainText(QString(499, u'a'));
        _screen->addressField()->moveCursor(QTextCursor::End);
        QTest::keyClicks(_screen->addressField(), QStringLiteral("bcd"));
        QCOMPARE(_screen->addressField()->toPlainText(), QString(499, u'a') + u'b');

        QLineEdit *postal = _screen->postalCodeField();
        postal->setFocus();
        // Typing "12a-" keeps only "12".
        QTest::keyClicks(postal, QStringLiteral("12a-"));
        // A Persian keyboard's digits arrive as text input.
        postal->insert(QStringLiteral("۳۴"));
        QTest::keyClicks(postal, QStringLiteral("5678901"));
        // Adding "5678901" would make eleven digits, so the last one is refused and ten remain.
        QCOMPARE(postal->text(), QStringLiteral("1234567890"));
        QLineEdit *nationalId = _screen->nationalIdField();
        nationalId->setFocus();
        // The "x" is dropped, and the eleven digits that follow are cut to the first ten:
        // "0012345678".
        QTest::keyClicks(nationalId, QStringLiteral("x00123456789"));
        QCOMPARE(nationalId->text(), QStringLiteral("0012345678"));
    }

    // Rows of fields stack one per line below 420 wide; the birth-date selects never do.
    void rowsStackOnNarrowWidths()
    {
        FieldRow row;
        row.addField(new QLineEdit);
        row.addField(new QLineEdit);
        // One pixel below stackBelowWidth the row stacks; at exactly that width it does not.
        row.resize(FieldRow::stackBelowWidth - 1, 120);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QTRY_VERIFY(row.isStacked());
        row.resize(FieldRow::stackBelowWidth, 120);
        QTRY_VERIFY(!row.isStacked());

        // At 360 wide every field row stacks, while the three birth-date selects keep the same top
        // edge.
        ZELKO_REQUIRE_LOCAL_SERVICE(signIn(QStringLiteral("fa")) && openPage(360));
        for (FieldRow *fieldRow : _screen->fieldRows())
            QVERIFY(fieldRow->isStacked());
        const int yearTop = select(Part::year)->mapTo(_screen.get(), QPoint()).y();
        QCOMPARE(select(Part::month)->mapTo(_screen.get(), QPoint()).y(), yearTop);
        QCOMPARE(select(Part::day)->mapTo(_screen.get(), QPoint()).y(), yearTop);
        // Widening the page back to 900 unstacks the rows again.
        _screen->resize(900, 900);
        QTRY_VERIFY(!_screen->fieldRows().first()->isStacked());
    }

    // A failed read leaves the form empty: it must not be saved over the profile until a read works.
    void failedLoadOffersRetryAndKeepsSaveDisabled()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(signIn(QStringLiteral("en")));
        // The birth date is stored while the service is up; the service is then stopped, so the
        // page's first load fails. openPage still succeeds because loading ends, with an error.
        QVERIFY(storeBirthDate(QStringLiteral("1991-07-03")));
        stopService();
        QVERIFY(openPage());
        QVERIFY(_screen->errorLine()->isVisible());
        QVERIFY(!_screen->errorLine()->text().isEmpty());
        QVERIFY(_screen->retryButton()->isVisible());
        QCOMPARE(_screen->retryButton()->text(), AppStrings::settingsLoadRetry("en"));
        // Save stays disabled, and clicking it starts no save.
        QVERIFY(!_screen->saveButton()->isEnabled());
        QTest::mouseClick(_screen->saveButton(), Qt::LeftButton);
        QVERIFY(!_screen->isSaving());

        // After the restart, retry loads the profile stored above: "Sara" and year 1991.
        QVERIFY(restartService());
        QTest::mouseClick(_screen->retryButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!_screen->isLoading(), 10000);
        QVERIFY(!_screen->errorLine()->isVisible());
        QVERIFY(!_screen->retryButton()->isVisible());
        QVERIFY(_screen->saveButton()->isEnabled());
        QCOMPARE(_screen->firstNameField()->text(), QStringLiteral("Sara"));
        QCOMPARE(shown(Part::year), QStringLiteral("1991"));
    }

    void avatarSizeLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("uploaded");
        // 5 MiB is 5 × 1024 × 1024 = 5,242,880 bytes and is accepted; 5,242,881 is refused.
        QTest::newRow("exactly 5 MiB: uploaded") << qint64(5'242'880) << true;
        QTest::newRow("one byte more: refused") << qint64(5'242'881) << false;
    }

    void avatarSizeLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, uploaded);
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("fa")));
        QTemporaryDir dir;
        const QString path = pngOfSize(dir, QStringLiteral("avatar.png"), size);
        QVERIFY(!path.isEmpty());
        const QString avatarBefore = _state->settings()->avatarUrl;

        // For an accepted size the upload starts at once: the pick button is disabled and its text
        // is empty. For a refused size these states are only checked after the await.
        auto upload = _screen->uploadAvatarFile(path);
        if (uploaded) {
            QVERIFY(_screen->isUploadingAvatar());
            QVERIFY(!_screen->avatarBlock()->pickButton()->isEnabled());
            QVERIFY(_screen->avatarBlock()->pickButton()->text().isEmpty());
        }
        ZELKO_AWAIT_VOID(std::move(upload));
        QVERIFY(!_screen->isUploadingAvatar());
        QVERIFY(_screen->avatarBlock()->pickButton()->isEnabled());
        if (uploaded) {
            QVERIFY(!_screen->error());
            QVERIFY(_state->settings()->avatarUrl != avatarBefore);
            QCOMPARE(_screen->avatarBlock()->avatar()->url(), _state->settings()->avatarUrl);
        } else {
            // A refused file shows the too-large text in the page's language, and the avatar URL
            // stays as it was.
            QCOMPARE(_screen->error(), AppStrings::settingsAvatarTooLarge("fa"));
            QCOMPARE(_screen->errorLine()->text(), AppStrings::settingsAvatarTooLarge("fa"));
            QCOMPARE(_state->settings()->avatarUrl, avatarBefore);
        }
    }

    // A file that cannot be read reports the page's own text, in the page's language.
    void unreadableAvatarReportsUploadFailed()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("fa")));
        QTemporaryDir dir;
        // A directory named like a PNG file and a path that does not exist must both give the
        // upload-failed text.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));
        for (const QString &path :
            { dir.filePath(QStringLiteral("folder.png")), dir.filePath(QStringLiteral("missing.png")) }) {
            ZELKO_AWAIT_VOID(_screen->uploadAvatarFile(path));
            QCOMPARE(_screen->error(), AppStrings::settingsAvatarUploadFailed("fa"));
            QVERIFY(!_screen->isUploadingAvatar());
        }
    }

    void birthDateSelectsFollowTheCalendar_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<Part>("part");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("day");
        QTest::addColumn<int>("dayItems");
        // A day is kept only if the new year or month has it. From 1399/12/30, year 1400 gives 29
        // days, so the day is cleared, while 1403 gives 30 and the day is kept. From 1400/01/31,
        // month 12 gives 29 days and month 7 gives 30. In English, 2024-02-29 moved to 2023 gives
        // 28, and 2024-01-31 moved to month 4 gives 30. Choosing day 5 keeps 31 items.
        QTest::newRow("1399/12/30, year 1400: common year, day emptied") << "fa"
                                                                         << "1399/12/30" << Part::year << "1400"
                                                                         << "" << 29;
        QTest::newRow("1399/12/30, year 1403: leap year, day kept") << "fa"
                                                                    << "1399/12/30" << Part::year << "1403"
                                                                    << "30" << 30;
        QTest::newRow("1399/12/30, year 1404: common year, day emptied") << "fa"
                                                                         << "1399/12/30" << Part::year << "1404"
                                                                         << "" << 29;
        QTest::newRow("1400/01/31, month 12: day emptied") << "fa"
                                                           << "1400/01/31" << Part::month << "12"
                                                           << "" << 29;
        QTest::newRow("1400/01/31, month 7: day emptied") << "fa"
                                                          << "1400/01/31" << Part::month << "7"
                                                          << "" << 30;
        QTest::newRow("2024-02-29, year 2023: day emptied") << "en"
                                                            << "2024-02-29" << Part::year << "2023"
                                                            << "" << 28;
        QTest::newRow("2024-01-31, month 4: day emptied") << "en"
                                                          << "2024-01-31" << Part::month << "4"
                                                          << "" << 30;
        QTest::newRow("2024-01-31, day 5 chosen") << "en"
                                                  << "2024-01-31" << Part::day << "5"
                                                  << "5" << 31;
    }

    void birthDateSelectsFollowTheCalendar()
    {
        QFETCH(QString, language);
        QFETCH(QString, stored);
        QFETCH(Part, part);
        QFETCH(QString, chosen);
        QFETCH(QString, day);
        QFETCH(int, dayItems);
        ZELKO_REQUIRE_LOCAL_SERVICE(signIn(language) && storeBirthDate(stored) && openPage());
        // Dates are split on "/" or "-"; toInt drops leading zeros, so "05" is compared as "5".
        const QStringList storedParts = stored.split(QRegularExpression(QStringLiteral("[/-]")));
        QCOMPARE(shown(Part::year), storedParts[0]);
        QCOMPARE(shown(Part::month), QString::number(storedParts[1].toInt()));
        QCOMPARE(shown(Part::day), QString::number(storedParts[2].toInt()));
        if (language == u"fa") {
            // In Persian the first year item is 1405; month names are item texts, and index 11 is
            // the twelfth month.
            QCOMPARE(select(Part::year)->itemData(0).toString(), QStringLiteral("1405"));
            QCOMPARE(select(Part::month)->itemText(11), QStringLiteral("اسفند"));
        } else {
            QCOMPARE(select(Part::month)->itemText(0), QStringLiteral("January"));
        }
        // The build count is recorded before the choice, so a rebuild of the day list shows up as
        // a higher count.
        const int dayBuilds = _screen->birthDateSelects()->buildCount(Part::day);

        choose(part, chosen);
        QCOMPARE(shown(part), chosen);
        QCOMPARE(shown(Part::day), day);
        // The page's own birth parts must agree with what the day select shows.
        QCOMPARE(_screen->birthParts().day, day);
        QCOMPARE(select(Part::day)->count(), dayItems);
        // The day select is built anew for a new year or month, its list closed.
        if (part != Part::day)
            QVERIFY(_screen->birthDateSelects()->buildCount(Part::day) > dayBuilds);
    }

    // The service answers the birth date in the calendar of the new language; until it has, the
    // selects are empty and a progress indicator stands in their place.
    void languageSwitchReloadsTheBirthDateInTheOtherCalendar()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(
            signIn(QStringLiteral("fa")) && storeBirthDate(QStringLiteral("1370/05/09")) && openPage());
        QCOMPARE(shown(Part::year), QStringLiteral("1370"));

        // At the click the page is changing locale and its birth parts are empty until the service
        // answers.
        QTest::mouseClick(_screen->header()->languageButton("en"), Qt::LeftButton);
        QVERIFY(_screen->isChangingLocale());
        QCOMPARE(_screen->birthParts(), BirthDateParts());
        QTRY_VERIFY_WITH_TIMEOUT(!_screen->isChangingLocale(), 10000);
        QCOMPARE(_state->languageCode(), QStringLiteral("en"));
        QCOMPARE(_screen->layoutDirection(), Qt::LeftToRight);
        // The service answers the stored date in the new calendar as 1991, month 7, day 31.
        QCOMPARE(shown(Part::year), QStringLiteral("1991"));
        QCOMPARE(shown(Part::month), QStringLiteral("7"));
        QCOMPARE(shown(Part::day), QStringLiteral("31"));
        // The year list is rebuilt for the new calendar, so the Persian year is no longer an item.
        QCOMPARE(select(Part::year)->findData(QStringLiteral("1370")), -1);
        QCOMPARE(_screen->saveButton()->text(), AppStrings::settingsSaveProfile("en"));

        // Switching back to Persian brings back the originally stored year and day.
        QTest::mouseClick(_screen->header()->languageButton("fa"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!_screen->isChangingLocale(), 10000);
        QCOMPARE(shown(Part::year), QStringLiteral("1370"));
        QCOMPARE(shown(Part::day), QStringLiteral("9"));
    }

    // A language change the service did not take leaves the birth date as it was, so a save keeps it.
    void failedLanguageChangeKeepsTheBirthDate()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(
            signIn(QStringLiteral("fa")) && storeBirthDate(QStringLiteral("1370/05/09")) && openPage());
        // With the service stopped, the language change fails, and the language, date and enabled
        // save button all stay as they were.
        stopService();
        QTest::mouseClick(_screen->header()->languageButton("en"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!_screen->isChangingLocale(), 10000);
        QCOMPARE(_state->languageCode(), QStringLiteral("fa"));
        QCOMPARE(shown(Part::year), QStringLiteral("1370"));
        QCOMPARE(shown(Part::month), QStringLiteral("5"));
        QCOMPARE(shown(Part::day), QStringLiteral("9"));
        QVERIFY(_screen->saveButton()->isEnabled());

        QVERIFY(restartService());
        QTest::mouseClick(_screen->saveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!_screen->isSaving(), 10000);
        QVERIFY2(!_screen->error(), qPrintable(_screen->error().value_or(QString())));
        // After the restart, saving sends the unchanged date back: parts 1370, 5 and 9.
        QCOMPARE(_state->settings()->birthDateParts, (BirthDateParts { "1370", "5", "9" }));
    }

    // The language changed but the settings could not be read again: the birth date in the new calendar
    // is unknown, so the form asks to be read again before it can be saved.
    void reloadFailureAfterALanguageChangeHoldsTheSave()
    {
        ScriptedHttpServer server;
        // Two GET routes on one path: the test relies on the first load getting the success reply
        // and the reload after the language change getting the 500.
        server.route("GET", "/api/settings.php",
            ScriptedReply::json(200, R"({"ok":true,"locale":"fa","first_name":"Sara","birth_date":"1370/05/09"})"));
        server.route("GET", "/api/settings.php", ScriptedReply::json(500, R"({"ok":false,"error":"unavailable"})"));
        server.route("POST", "/api/settings.php", ScriptedReply::json(200, R"({"ok":true,"locale":"en"})"));
        // The scope points at the scripted server and a token is stored directly, so no sign-in
        // runs and _service stays empty.
        _scope = std::make_unique<StateScope>(server.origin());
        _scope->storeToken(QStringLiteral("token"));
        _state = std::make_unique<AppState>(fastOptions());
        QVERIFY(openPage());
        QCOMPARE(shown(Part::year), QStringLiteral("1370"));

        QTest::mouseClick(_screen->header()->languageButton("en"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!_screen->isChangingLocale(), 10000);
        QCOMPARE(_state->languageCode(), QStringLiteral("en"));
        // The error text shown is the reply's "error" field.
        QCOMPARE(_screen->error(), QStringLiteral("unavailable"));
        QVERIFY(_screen->retryButton()->isVisible());
        QVERIFY(!_screen->saveButton()->isEnabled());
        // POSTs are counted before the click on the disabled save, and the count must not change.
        const auto posts = std::count_if(server.requests().begin(), server.requests().end(),
            [](const RecordedRequest &request) { return request.method == "POST"; });
        QTest::mouseClick(_screen->saveButton(), Qt::LeftButton);
        QCOMPARE(std::count_if(server.requests().begin(), server.requests().end(),
                     [](const RecordedRequest &request) { return request.method == "POST"; }),
            posts);
        // The screen is released while the scripted server, a local, still exists; the state is
        // released in cleanup.
        _screen.reset();
    }

    // The switch moves at once; when the service refuses, it goes back to the theme in force.
    void failedThemeChangePutsTheMarkBack()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("en")));
        stopService();
        // The mark moves to dark at once, before the stopped service's refusal arrives.
        QTest::mouseClick(_screen->header()->themeButton("dark"), Qt::LeftButton);
        QCOMPARE(_screen->theme(), QStringLiteral("dark"));
        QVERIFY(_screen->header()->themeButton("dark")->isChecked());
        // Once the request fails, the page goes back to light within 10 seconds, and the state
        // never left light.
        QTRY_COMPARE_WITH_TIMEOUT(_screen->theme(), QStringLiteral("light"), 10000);
        QVERIFY(_screen->header()->themeButton("light")->isChecked());
        QVERIFY(!_screen->header()->themeButton("dark")->isChecked());
        QCOMPARE(_state->themeMode(), ThemeMode::light);

        QVERIFY(restartService());
        // With the service back, dark reaches the state.
        QTest::mouseClick(_screen->header()->themeButton("dark"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(_state->themeMode(), ThemeMode::dark, 10000);
        QCOMPARE(_screen->theme(), QStringLiteral("dark"));
    }

    // Texts go out trimmed, an incomplete birth date as the empty text; the fields keep what was typed.
    void saveSendsTheProfile()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(
            signIn(QStringLiteral("en")) && storeBirthDate(QStringLiteral("1991-07-31")) && openPage());
        // Leading and trailing spaces must be trimmed in what is sent, but stay in the field.
        _screen->firstNameField()->setText(QStringLiteral("  Leila "));
        _screen->postalCodeField()->setText(QStringLiteral("1234567890"));
        // February has no 31st: year and month stay chosen, the day does not.
        choose(Part::month, QStringLiteral("2"));
        QCOMPARE(_screen->birthParts(), (BirthDateParts { "1991", "2", "" }));

        QTest::mouseClick(_screen->saveButton(), Qt::LeftButton);
        // The save is already running right after the click, with the button disabled until it
        // ends.
        QVERIFY(_screen->isSaving());
        QVERIFY(!_screen->saveButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!_screen->isSaving(), 10000);
        QVERIFY2(!_screen->error(), qPrintable(_screen->error().value_or(QString())));
        QVERIFY(SnackBar::current(_screen.get()));
        QCOMPARE(SnackBar::current(_screen.get())->text(), AppStrings::settingsProfileSaved("en"));
        QCOMPARE(_state->settings()->firstName, QStringLiteral("Leila"));
        QCOMPARE(_state->settings()->postalCode, QStringLiteral("1234567890"));
        // An incomplete date is sent as an empty birth date.
        QCOMPARE(_state->settings()->birthDate, QString());
        QCOMPARE(_screen->firstNameField()->text(), QStringLiteral("  Leila "));
    }
};

// Creates the QApplication the widgets need and runs each private slot, data rows included, as a
// test.
QTEST_MAIN(TestSettingsScreen)
#include "tst_settings_screen.moc"
