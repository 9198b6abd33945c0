/*
 * Checks UserSettings::fromJson and its helpers against JSON texts. The checks cover text fields
 * and their defaults, birth date parts, the wallet package list, the optional wallet, usage and
 * quota objects, the balance label and copyWith. A table of JSON keys, member pointers and absent
 * values drives both the empty-object test and a generated row set for each field, so a text field
 * left out of the table is not covered. The birth date rows check two things: birthDateParts comes
 * from either the parts object or the parsed text, and birthDate stays the raw text.
 */
#include "core/utils/birth_date_parts_to_string.h"
#include "models/user_settings.h"

#include <QTest>

using zelko::BirthDateParts;
using zelko::Json;
using zelko::UserSettings;

namespace {

// Ties a JSON key to the UserSettings member it fills through a pointer to member, together with
// the value expected when the key is absent or null.
struct TextField
{
    const char *key;
    QString UserSettings::*member;
    QString whenAbsent;
};

// Most fields default to empty text. birth_date_calendar, theme, locale and plan have non-empty
// defaults, and null must restore those too.
const QList<TextField> textFieldTable {
    { "first_name", &UserSettings::firstName, {} },
    { "last_name", &UserSettings::lastName, {} },
    { "email", &UserSettings::email, {} },
    { "mobile", &UserSettings::mobile, {} },
    { "address", &UserSettings::address, {} },
    { "postal_code", &UserSettings::postalCode, {} },
    { "national_id", &UserSettings::nationalId, {} },
    { "birth_date", &UserSettings::birthDate, {} },
    { "birth_date_calendar", &UserSettings::birthDateCalendar, QStringLiteral("jalali") },
    { "contact", &UserSettings::contact, {} },
    { "theme", &UserSettings::theme, QStringLiteral("light") },
    { "locale", &UserSettings::locale, QStringLiteral("fa") },
    { "plan", &UserSettings::plan, QStringLiteral("basic") },
    { "plan_label", &UserSettings::planLabel, {} },
    { "avatar_url", &UserSettings::avatarUrl, {} },
    { "initials", &UserSettings::initials, {} },
};

// Parses and reads in one step, for checks that need no other view of the JSON object.
UserSettings read(const QByteArray &json)
{
    return UserSettings::fromJson(zelko::parseJson(json));
}

// Reduces wallet packages to their ids in order, so package lists compare as QStringList.
QStringList packageIds(const UserSettings &settings)
{
    QStringList ids;
    for (const auto &item : settings.walletPackages)
        ids.append(item.id);
    return ids;
}

} // namespace

class TestUserSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyObjectGivesDefaults()
    {
        const UserSettings settings = read("{}");
        // settings.*field.member reads the member named by each table entry, so one loop checks
        // every listed default.
        for (const TextField &field : textFieldTable)
            QCOMPARE(settings.*field.member, field.whenAbsent);
        QCOMPARE(settings.birthDateParts, BirthDateParts {});
        QVERIFY(settings.walletPackages.isEmpty());
        // wallet, usage and quota are optionals and stay empty when their keys are missing.
        QVERIFY(!settings.wallet);
        QVERIFY(!settings.usage);
        QVERIFY(!settings.quota);
    }

    void textFields_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        for (const TextField &field : textFieldTable) {
            const QByteArray key(field.key);
            // Five value kinds are tried for each of the 16 keys, and every row name carries its
            // key so a failure names the field.
            QTest::addRow("%s untrimmed text", field.key) << key << QByteArray(R"(" x ")") << QStringLiteral(" x ");
            QTest::addRow("%s number", field.key) << key << QByteArray("12") << QStringLiteral("12");
            QTest::addRow("%s boolean", field.key) << key << QByteArray("false") << QStringLiteral("false");
            // An empty text stays empty even for a field with a default, while null falls back to
            // the default, so the two are not treated alike.
            QTest::addRow("%s empty text", field.key) << key << QByteArray(R"("")") << QString();
            QTest::addRow("%s null", field.key) << key << QByteArray("null") << field.whenAbsent;
        }
    }

    void textFields()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        // Builds a one-key object such as {"theme":null}, then finds the table entry by key to
        // learn which member to read. The key always comes from the table, so the search finds an
        // entry.
        const UserSettings settings = read("{\"" + key + "\":" + value + "}");
        const auto field = std::find_if(
            textFieldTable.begin(), textFieldTable.end(), [&](const TextField &f) { return key == QByteArray(f.key); });
        QCOMPARE(settings.*field->member, expected);
    }

    void birthDate_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<BirthDateParts>("parts");
        const BirthDateParts none;
        // The same birth date as parts in two calendars, reused as expected results below.
        const BirthDateParts jalali { QStringLiteral("1370"), QStringLiteral("5"), QStringLiteral("9") };
        const BirthDateParts gregorian { QStringLiteral("1991"), QStringLiteral("7"), QStringLiteral("3") };
        // The parts object wins over birth_date. Its "05" becomes "5", and the number 9 becomes
        // "9".
        QTest::newRow("parts object, zero and number")
            << QByteArray(R"({"birth_date_parts":{"year":"1370","month":"05","day":9},"birth_date":"1991-07-03"})")
            << jalali;
        // Persian digits inside the parts object are kept as written, leading zero included,
        // unlike the ASCII "05" above.
        QTest::newRow("parts object keeps persian digits")
            << QByteArray(R"({"birth_date_parts":{"year":"1370","month":"5","day":"\u06f0\u06f9"}})")
            << BirthDateParts { QStringLiteral("1370"), QStringLiteral("5"), QStringLiteral("\u06F0\u06F9") };
        // An object, even an empty one, is used instead of the text, so the result has no parts.
        QTest::newRow("empty parts object wins over the text")
            << QByteArray(R"({"birth_date_parts":{},"birth_date":"1991-07-03"})") << none;
        // Parts given as text are ignored and birth_date is parsed instead; the next row shows a
        // null parts value does the same.
        QTest::newRow("parts as text ignored")
            << QByteArray(R"({"birth_date_parts":"1370/05/09","birth_date":"1991-07-03"})") << gregorian;
        QTest::newRow("parts null") << QByteArray(R"({"birth_date_parts":null,"birth_date":"1370/05/09"})") << jalali;
        QTest::newRow("text only") << QByteArray(R"({"birth_date":"1991-07-03"})") << gregorian;
        // Outer spaces are dropped and Persian digits come out as ASCII without leading zeros,
        // giving the jalali parts.
        QTest::newRow("text in persian digits with spaces")
            << QByteArray(R"({"birth_date":" \u06f1\u06f3\u06f7\u06f0/\u06f0\u06f5/\u06f0\u06f9 "})") << jalali;
        // The accepted texts are year first with slashes or dashes; a dotted day-first text and a
        // plain number give no parts.
        QTest::newRow("text not a date") << QByteArray(R"({"birth_date":"03.07.1991"})") << none;
        QTest::newRow("number not a date") << QByteArray(R"({"birth_date":19910703})") << none;
    }

    void birthDate()
    {
        QFETCH(QByteArray, json);
        QFETCH(BirthDateParts, parts);
        const Json object = zelko::parseJson(json);
        const UserSettings settings = UserSettings::fromJson(object);
        QCOMPARE(settings.birthDateParts, parts);
        // birthDate keeps exactly the text that jsonTextOr reads, whatever the parts parsing does.
        QCOMPARE(settings.birthDate, zelko::jsonTextOr(object, "birth_date"));
    }

    void packages_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("ids");
        const QStringList ab { QStringLiteral("a"), QStringLiteral("b") };
        QTest::newRow("wallet packages") << QByteArray(R"({"wallet_packages":[{"id":"a"},{"id":"b"}]})") << ab;
        QTest::newRow("wallet packages before plans")
            << QByteArray(R"({"wallet_packages":[{"id":"a"},{"id":"b"}],"plans":[{"id":"c"}]})") << ab;
        QTest::newRow("plans when wallet packages absent")
            << QByteArray(R"({"plans":[{"id":"a"},3,{"id":"b"}]})") << ab;
        QTest::newRow("plans when wallet packages null")
            << QByteArray(R"({"wallet_packages":null,"plans":[{"id":"a"},{"id":"b"}]})") << ab;
        // Any non-null wallet_packages value, even text or an empty array, hides plans; plans is
        // read only when wallet_packages is missing or null.
        QTest::newRow("wallet packages not a list hides plans")
            << QByteArray(R"({"wallet_packages":"none","plans":[{"id":"a"}]})") << QStringList();
        QTest::newRow("empty wallet packages hide plans")
            << QByteArray(R"({"wallet_packages":[],"plans":[{"id":"a"}]})") << QStringList();
        QTest::newRow("wallet packages as object") << QByteArray(R"({"wallet_packages":{"id":"a"}})") << QStringList();
        // Entries that are not objects are skipped and the rest keep array order, so the string
        // "a" adds nothing.
        QTest::newRow("non-objects skipped in order")
            << QByteArray(R"({"wallet_packages":[1,"a",null,{"id":"b"},[],{"id":"a"}]})")
            << QStringList { QStringLiteral("b"), QStringLiteral("a") };
    }

    void packages()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, ids);
        QCOMPARE(packageIds(read(json)), ids);
    }

    void objectsKeptOnlyWhenObjects()
    {
        // Each optional holds its JSON only when the value is an object. An array, a text or null
        // leaves it empty, while an empty object is still kept.
        const UserSettings settings
            = read(R"({"wallet":{"balance_label":"x"},"usage":{"used":3,"limit":10},"quota":[1]})");
        QCOMPARE(settings.wallet, std::optional(zelko::parseJson(R"({"balance_label":"x"})")));
        QCOMPARE(settings.usage, std::optional(zelko::parseJson(R"({"used":3,"limit":10})")));
        QVERIFY(!settings.quota);
        const UserSettings texts = read(R"({"wallet":"x","usage":null,"quota":{}})");
        QVERIFY(!texts.wallet);
        QVERIFY(!texts.usage);
        QCOMPARE(texts.quota, std::optional(Json::object()));
    }

    void walletBalanceLabel_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        // The wallet's balance_label is preferred once trimmed and turned into text. A blank, null
        // or missing label, or a wallet that is not an object, falls back to plan_label.
        QTest::newRow("balance label trimmed")
            << QByteArray(R"({"plan_label":"Gold","wallet":{"balance_label":" 1,500 T "}})")
            << QStringLiteral("1,500 T");
        QTest::newRow("number label") << QByteArray(R"({"plan_label":"Gold","wallet":{"balance_label":1500}})")
                                      << QStringLiteral("1500");
        QTest::newRow("blank label falls back")
            << QByteArray(R"({"plan_label":"Gold","wallet":{"balance_label":"   "}})") << QStringLiteral("Gold");
        QTest::newRow("null label falls back")
            << QByteArray(R"({"plan_label":"Gold","wallet":{"balance_label":null}})") << QStringLiteral("Gold");
        QTest::newRow("no label falls back")
            << QByteArray(R"({"plan_label":"Gold","wallet":{}})") << QStringLiteral("Gold");
        QTest::newRow("wallet not an object")
            << QByteArray(R"({"plan_label":"Gold","wallet":"1,500 T"})") << QStringLiteral("Gold");
        // The plan_label fallback is returned untrimmed, unlike the balance label.
        QTest::newRow("plan label untrimmed") << QByteArray(R"({"plan_label":" Gold "})") << QStringLiteral(" Gold ");
        // With neither value present the label is empty.
        QTest::newRow("nothing") << QByteArray("{}") << QString();
    }

    void walletBalanceLabel()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(read(json).walletBalanceLabel(), expected);
    }

    void copyWith_data()
    {
        // Optional columns tell "leave unchanged" apart from "set to empty text".
        QTest::addColumn<std::optional<QString>>("avatarUrl");
        QTest::addColumn<std::optional<QString>>("theme");
        QTest::addColumn<QString>("expectedAvatarUrl");
        QTest::addColumn<QString>("expectedTheme");
        const std::optional<QString> absent;
        QTest::newRow("nothing changes") << absent << absent << QStringLiteral("old.png") << QStringLiteral("light");
        QTest::newRow("avatar only") << std::optional(QStringLiteral("new.png")) << absent << QStringLiteral("new.png")
                                     << QStringLiteral("light");
        QTest::newRow("theme only") << absent << std::optional(QStringLiteral("dark")) << QStringLiteral("old.png")
                                    << QStringLiteral("dark");
        QTest::newRow("both") << std::optional(QStringLiteral("new.png")) << std::optional(QStringLiteral("dark"))
                              << QStringLiteral("new.png") << QStringLiteral("dark");
        // An optional holding an empty text still replaces the value; only an empty optional keeps
        // the old one.
        QTest::newRow("empty texts are values")
            << std::optional(QString()) << std::optional(QString()) << QString() << QString();
    }

    void copyWith()
    {
        QFETCH(std::optional<QString>, avatarUrl);
        QFETCH(std::optional<QString>, theme);
        QFETCH(QString, expectedAvatarUrl);
        QFETCH(QString, expectedTheme);
        const UserSettings original = read(R"({"first_name":"Sara","avatar_url":"old.png","theme":"light",)"
                                           R"("birth_date":"1370/05/09","plans":[{"id":"a"}],"wallet":{"x":1}})");
        // The designated initialisers name only the fields to change. The checks below confirm
        // that the name, parsed parts, packages and wallet carry over and that the original is
        // left unchanged.
        const UserSettings copy = original.copyWith({ .avatarUrl = avatarUrl, .theme = theme });
        QCOMPARE(copy.avatarUrl, expectedAvatarUrl);
        QCOMPARE(copy.theme, expectedTheme);
        QCOMPARE(copy.firstName, original.firstName);
        QCOMPARE(copy.birthDateParts, original.birthDateParts);
        QCOMPARE(packageIds(copy), packageIds(original));
        QCOMPARE(copy.wallet, original.wallet);
        QCOMPARE(original.avatarUrl, QStringLiteral("old.png"));
        QCOMPARE(original.theme, QStringLiteral("light"));
    }
};

QTEST_APPLESS_MAIN(TestUserSettings)
#include "tst_user_settings.moc"
