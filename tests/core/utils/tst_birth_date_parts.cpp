/*
 * Data-driven QtTest checks for BirthDateParts: how fromJson turns a parsed JSON value into year,
 * month and day texts, and what isComplete reports. Each _data slot builds a table of rows, and
 * its partner slot fetches one row at a time and compares a whole BirthDateParts, so one
 * comparison covers all three fields. QTEST_APPLESS_MAIN runs the slots without creating an
 * application object.
 */
#include "core/utils/birth_date_parts.h"
#include "core/utils/birth_date_parts_to_string.h"

#include <QTest>

using zelko::BirthDateParts;

class TestBirthDateParts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows pin the reading rules. Anything but an object, and null fields, give empty parts.
    // The year is only turned into text and is never trimmed. Month and day are trimmed and, when
    // they read as a decimal integer, rewritten in canonical form, e.g. "05" → "5", "+5" → "5",
    // "-0" → "0".
    void fromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::newRow("empty object") << QByteArray("{}") << QString() << QString() << QString();
        QTest::newRow("not an object") << QByteArray(R"(["1370","5","9"])") << QString() << QString() << QString();
        QTest::newRow("nulls") << QByteArray(R"({"year":null,"month":null,"day":null})") << QString() << QString()
                               << QString();
        QTest::newRow("canonical texts") << QByteArray(R"({"year":"1370","month":"5","day":"9"})")
                                         << QStringLiteral("1370") << QStringLiteral("5") << QStringLiteral("9");
        QTest::newRow("leading zeros and a number")
            << QByteArray(R"({"year":1370,"month":"05","day":9})") << QStringLiteral("1370") << QStringLiteral("5")
            << QStringLiteral("9");
        QTest::newRow("year kept untrimmed") << QByteArray(R"({"year":" 1370 ","month":" 07 ","day":"\t3\n"})")
                                             << QStringLiteral(" 1370 ") << QStringLiteral("7") << QStringLiteral("3");
        QTest::newRow("signs read as integers")
            << QByteArray(R"({"month":"+5","day":"-0"})") << QString() << QStringLiteral("5") << QStringLiteral("0");
        // Digits outside ASCII are not converted here: the raw UTF-8 bytes come back as the same
        // two characters, unlike sanitizeParts in ProfileBirthDate, which converts them.
        QTest::newRow("persian digits wait for sanitizing")
            << QByteArray("{\"month\":\"\xdb\xb0\xdb\xb5\",\"day\":\"\xdb\xb0\xdb\xb9\"}") << QString()
            << QStringLiteral("\u06F0\u06F5") << QStringLiteral("\u06F0\u06F9");
        QTest::newRow("non-numbers stay trimmed") << QByteArray(R"({"month":" may ","day":"1,5"})") << QString()
                                                  << QStringLiteral("may") << QStringLiteral("1,5");
        // Non-string values become their text form before the integer check, so 5.0 stays "5.0"
        // because a fraction is not a decimal integer.
        QTest::newRow("fraction and boolean in text form") << QByteArray(R"({"month":5.0,"day":true})") << QString()
                                                           << QStringLiteral("5.0") << QStringLiteral("true");
        QTest::newRow("blank stays empty")
            << QByteArray(R"({"month":"   ","day":""})") << QString() << QString() << QString();
        // Twenty-one digits exceed qint64, so the integer read fails and the trimmed text is kept,
        // leading zero included.
        QTest::newRow("too large to be a number") << QByteArray(R"({"day":"099999999999999999999"})") << QString()
                                                  << QString() << QStringLiteral("099999999999999999999");
    }

    void fromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(QString, day);
        QCOMPARE(BirthDateParts::fromJson(zelko::parseJson(json)), (BirthDateParts { year, month, day }));
    }

    // The placeholder "x" shows that isComplete only checks that all three parts are non-empty and
    // does no range or format check.
    void isComplete_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::addColumn<bool>("complete");
        const QString some = QStringLiteral("x");
        QTest::newRow("all chosen, not checked") << some << some << some << true;
        QTest::newRow("no year") << QString() << some << some << false;
        QTest::newRow("no month") << some << QString() << some << false;
        QTest::newRow("no day") << some << some << QString() << false;
        QTest::newRow("nothing") << QString() << QString() << QString() << false;
    }

    void isComplete()
    {
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(QString, day);
        QFETCH(bool, complete);
        QCOMPARE((BirthDateParts { year, month, day }.isComplete()), complete);
    }
};

QTEST_APPLESS_MAIN(TestBirthDateParts)
#include "tst_birth_date_parts.moc"
