/*
 * Data-driven QtTest checks for ProfileBirthDate, the helpers that build and check birth-date
 * choices in the Jalali calendar or, for the language code "en", the Gregorian one. The tables
 * cover parsing a stored date string into BirthDateParts, the year, month and day option lists,
 * the Jalali leap rule, sanitizing parts against those lists, picking a dropdown value and
 * formatting for an API. Functions that depend on today's date take the year as an optional
 * argument, so most rows pass the fixed testYear and two slots check the defaults against the real
 * clock.
 */
#include "core/utils/birth_date_parts_to_string.h"
#include "core/utils/profile_birth_date.h"

#include <QDate>
#include <QTest>

#include <limits>

using zelko::BirthDateParts;
using zelko::ProfileBirthDate;

// Registers std::optional<QString> as a QTest column type for the dayOptions and dropdownValue
// tables.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// A fixed clock, so the Gregorian year list does not change with the date the tests run on.
constexpr int testYear = 2025;

// Leap years of the Jalali calendar between 1300 and 1410, taken from the Unicode CLDR Persian
// calendar (not from the 33-year rule under test).
const QList<int> referenceJalaliLeapYears { 1300, 1304, 1309, 1313, 1317, 1321, 1325, 1329, 1333, 1337, 1342, 1346,
    1350, 1354, 1358, 1362, 1366, 1370, 1375, 1379, 1383, 1387, 1391, 1395, 1399, 1403, 1408 };

// Builds 1, 2, …, last as the expected month keys or day list. For last ≤ 0 the loop never runs
// and the list is empty, which is how a row with count 0 means no day options.
QList<int> oneTo(int last)
{
    QList<int> numbers;
    for (int n = 1; n <= last; ++n)
        numbers.append(n);
    return numbers;
}

} // namespace

class TestProfileBirthDate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Accepted shape: after trimming Unicode whitespace, a four-digit year and a one- or two-digit
    // month and day joined by '/' or '-' in any mix, with Persian or Arabic-Indic digits turned
    // into ASCII and zero-padding dropped ("05" → "5", "00" → "0"). The failing rows give
    // all-empty parts, never a partial result.
    void parseBirthDateString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<BirthDateParts>("expected");
        const BirthDateParts none;
        const BirthDateParts jalali { QStringLiteral("1370"), QStringLiteral("5"), QStringLiteral("9") };
        const BirthDateParts gregorian { QStringLiteral("2001"), QStringLiteral("12"), QStringLiteral("31") };
        QTest::newRow("slashes") << QStringLiteral("1370/05/09") << jalali;
        QTest::newRow("persian digits") << QStringLiteral("\u06F1\u06F3\u06F7\u06F0/\u06F0\u06F5/\u06F0\u06F9")
                                        << jalali;
        QTest::newRow("arabic-indic digits") << QStringLiteral("\u0661\u0663\u0667\u0660-\u0665-\u0669") << jalali;
        QTest::newRow("mixed digits") << QStringLiteral("\u06F1\u06F370/5/9") << jalali;
        QTest::newRow("mixed separators") << QStringLiteral("1370-5/9") << jalali;
        QTest::newRow("spaces around") << QStringLiteral("  2001-12-31  ") << gregorian;
        QTest::newRow("line breaks around") << QStringLiteral("\n2001-12-31\t") << gregorian;
        QTest::newRow("unicode spaces around") << QStringLiteral("\u00A02001-12-31\u3000") << gregorian;
        QTest::newRow("zeros kept as zero") << QStringLiteral(
            "1370/00/00") << BirthDateParts { QStringLiteral("1370"), QStringLiteral("0"), QStringLiteral("0") };
        QTest::newRow("two-digit year") << QStringLiteral("70/05/09") << none;
        QTest::newRow("five-digit year") << QStringLiteral("13700/05/09") << none;
        QTest::newRow("three-digit month") << QStringLiteral("1370/005/09") << none;
        QTest::newRow("dots") << QStringLiteral("1370.05.09") << none;
        QTest::newRow("backslashes") << QStringLiteral("1370\\5\\9") << none;
        QTest::newRow("no day") << QStringLiteral("1370/5") << none;
        QTest::newRow("spaces inside") << QStringLiteral("1370 / 05 / 09") << none;
        QTest::newRow("trailing text") << QStringLiteral("1370/05/09x") << none;
        QTest::newRow("second line") << QStringLiteral("2001-12-31\nx") << none;
        QTest::newRow("date and time") << QStringLiteral("2001-12-31T00:00:00") << none;
        // Fullwidth digits are not converted, so this row fails. In the next row a right-to-left
        // mark is not trimmed as whitespace, so that row fails too.
        QTest::newRow("fullwidth digits") << QStringLiteral("\uFF11\uFF13\uFF17\uFF10/05/09") << none;
        QTest::newRow("direction mark after") << QStringLiteral("1370/5/9\u200F") << none;
        QTest::newRow("empty") << QString() << none;
    }

    void parseBirthDateString()
    {
        QFETCH(QString, text);
        QFETCH(BirthDateParts, expected);
        QCOMPARE(ProfileBirthDate::parseBirthDateString(text), expected);
    }

    // For testYear 2025 the Gregorian list runs from 2025 down to 1920, which is 2025 − 1919 = 106
    // entries. The Jalali list is fixed at 1405 down to 1320, 86 entries, whatever year is passed.
    // "en" in any case picks Gregorian, while "fa" and even "en-US" get Jalali.
    void yearOptions_data()
    {
        QTest::addColumn<QString>("languageCode");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("count");
        QTest::newRow("jalali") << QStringLiteral("fa") << 1405 << 1320 << 86;
        QTest::newRow("jalali for any other code") << QStringLiteral("en-US") << 1405 << 1320 << 86;
        QTest::newRow("gregorian") << QStringLiteral("en") << testYear << 1920 << testYear - 1919;
        QTest::newRow("gregorian, code in capitals") << QStringLiteral("EN") << testYear << 1920 << testYear - 1919;
    }

    void yearOptions()
    {
        QFETCH(QString, languageCode);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, count);
        const QList<int> years = ProfileBirthDate::yearOptions(languageCode, testYear);
        QCOMPARE(years.size(), count);
        QCOMPARE(years.first(), first);
        QCOMPARE(years.last(), last);
        // Each year is one less than the one before, so the list is newest first with no gaps or
        // repeats.
        for (qsizetype i = 1; i < years.size(); ++i)
            QCOMPARE(years[i], years[i - 1] - 1);
    }

    // Without the year argument, today's date sets the head of the Gregorian list, but the Jalali
    // list still starts at 1405.
    void yearOptionsFollowTheClock()
    {
        QCOMPARE(ProfileBirthDate::yearOptions(QStringLiteral("en")).first(), QDate::currentDate().year());
        QCOMPARE(ProfileBirthDate::yearOptions(QStringLiteral("fa")).first(), 1405);
    }

    void monthOptions_data()
    {
        QTest::addColumn<QString>("languageCode");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("gregorian") << QStringLiteral("en")
                                   << QStringList { QStringLiteral("January"), QStringLiteral("February"),
                                          QStringLiteral("March"), QStringLiteral("April"), QStringLiteral("May"),
                                          QStringLiteral("June"), QStringLiteral("July"), QStringLiteral("August"),
                                          QStringLiteral("September"), QStringLiteral("October"),
                                          QStringLiteral("November"), QStringLiteral("December") };
        QTest::newRow("jalali") << QStringLiteral("fa")
                                << QStringList { QStringLiteral("فروردین"), QStringLiteral("اردیبهشت"),
                                       QStringLiteral("خرداد"), QStringLiteral("تیر"), QStringLiteral("مرداد"),
                                       QStringLiteral("شهریور"), QStringLiteral("مهر"), QStringLiteral("آبان"),
                                       QStringLiteral("آذر"), QStringLiteral("دی"), QStringLiteral("بهمن"),
                                       QStringLiteral("اسفند") };
    }

    void monthOptions()
    {
        QFETCH(QString, languageCode);
        QFETCH(QStringList, names);
        const QMap<int, QString> months = ProfileBirthDate::monthOptions(languageCode);
        // QMap keeps its keys sorted, so comparing keys() and values() also checks that each name
        // sits at its own month number, in calendar order.
        QCOMPARE(months.keys(), oneTo(12));
        QCOMPARE(months.values(), names);
    }

    // Jalali months 1–6 have 31 days and 7–11 have 30. Month 12 has 30 in a leap year and 29
    // otherwise, e.g. 1399 and 1403 are leap, 1400 and 1404 are not. A Jalali month outside 1–12
    // gives no days. Gregorian February follows the usual rule, where 1900 is common but 2000 and
    // year 0 are leap.
    void dayOptions_data()
    {
        QTest::addColumn<QString>("languageCode");
        QTest::addColumn<std::optional<QString>>("year");
        QTest::addColumn<std::optional<QString>>("month");
        QTest::addColumn<int>("count");
        // text wraps a literal as a present optional, distinct from absent, which is an empty
        // optional and stands for a part that was never given.
        const auto text = [](const char *value) { return std::optional<QString>(QString::fromLatin1(value)); };
        const std::optional<QString> absent;
        const QString fa = QStringLiteral("fa");
        const QString en = QStringLiteral("en");
        for (int month = 1; month <= 11; ++month)
            QTest::addRow("jalali month %d", month)
                << fa << text("1400") << std::optional(QString::number(month)) << (month <= 6 ? 31 : 30);
        QTest::newRow("jalali esfand 1399") << fa << text("1399") << text("12") << 30;
        QTest::newRow("jalali esfand 1400") << fa << text("1400") << text("12") << 29;
        QTest::newRow("jalali esfand 1403") << fa << text("1403") << text("12") << 30;
        QTest::newRow("jalali esfand 1404") << fa << text("1404") << text("12") << 29;
        QTest::newRow("jalali month 13") << fa << text("1400") << text("13") << 0;
        QTest::newRow("jalali month 0") << fa << text("1400") << text("0") << 0;
        QTest::newRow("jalali negative month") << fa << text("1400") << text("-1") << 0;
        QTest::newRow("gregorian february 2024") << en << text("2024") << text("2") << 29;
        QTest::newRow("gregorian february 2023") << en << text("2023") << text("2") << 28;
        QTest::newRow("gregorian february 1900") << en << text("1900") << text("2") << 28;
        QTest::newRow("gregorian february 2000") << en << text("2000") << text("2") << 29;
        QTest::newRow("gregorian february of year 0") << en << text("0") << text("2") << 29;
        QTest::newRow("gregorian april") << en << text("1987") << text("4") << 30;
        QTest::newRow("gregorian december") << en << text("2023") << text("12") << 31;
        QTest::newRow("gregorian leading zero reads as number") << en << text("2024") << text("02") << 29;
        // Past December the month rolls into the next year, before January into the previous one.
        QTest::newRow("gregorian month 13 is january") << en << text("2023") << text("13") << 31;
        // Traced: month 14 of 2023 is February 2024, a leap year, hence 29. Month 0 of 2024 is
        // December 2023. Month −10 counts ten more back from there, to February 2023, hence 28.
        QTest::newRow("gregorian month 14 is february of a leap year") << en << text("2023") << text("14") << 29;
        QTest::newRow("gregorian month 0 is december") << en << text("2024") << text("0") << 31;
        QTest::newRow("gregorian month -10 is february of the year before") << en << text("2024") << text("-10") << 28;
        // The largest qint64 year is odd, so its February is common. In the next row, month
        // −9223372036854775808 minus one is 3 modulo 12, i.e. April, which gives 30 whatever the
        // year; both rows pin results at the qint64 bounds.
        QTest::newRow("gregorian largest year") << en << text("9223372036854775807") << text("2") << 28;
        QTest::newRow("gregorian extreme month and year")
            << en << text("-9223372036854775808") << text("-9223372036854775808") << 30;
        // A missing year or month, or one that does not read as a decimal integer, gives the full
        // 31 days. dayOptions does not convert Persian digits, so a year written in them counts as
        // unreadable.
        QTest::newRow("year absent") << fa << absent << text("12") << 31;
        QTest::newRow("month absent") << en << text("2023") << absent << 31;
        QTest::newRow("year not a number") << en << text("abc") << text("2") << 31;
        QTest::newRow("month too large to be a number") << fa << text("1400") << text("99999999999999999999") << 31;
        QTest::newRow("year in persian digits is not a number")
            << fa << std::optional(QStringLiteral("\u06F1\u06F4\u06F0\u06F0")) << text("12") << 31;
        QTest::newRow("month empty") << fa << text("1400") << text("") << 31;
    }

    void dayOptions()
    {
        QFETCH(QString, languageCode);
        QFETCH(std::optional<QString>, year);
        QFETCH(std::optional<QString>, month);
        QFETCH(int, count);
        QCOMPARE(ProfileBirthDate::dayOptions(languageCode, year, month), oneTo(count));
    }

    // Checks the 33-year rule against the reference list for each year from 1300 to 1410, both
    // directly and through the Esfand day count, so the leap test and dayOptions cannot disagree.
    void jalaliLeapYearsMatchTheReferenceCalendar()
    {
        for (int year = 1300; year <= 1410; ++year) {
            const bool leap = referenceJalaliLeapYears.contains(year);
            QVERIFY2(ProfileBirthDate::jalaliIsLeap(year) == leap, qPrintable(QString::number(year)));
            QCOMPARE(ProfileBirthDate::dayOptions(QStringLiteral("fa"), QString::number(year), QStringLiteral("12")),
                oneTo(leap ? 30 : 29));
        }
    }

    // The rule works on the year's remainder modulo 33, taken as floor modulo, so negative years
    // line up with positive ones: −32 behaves like 1, −3 like 30 and −1 like 32.
    void jalaliIsLeap_data()
    {
        QTest::addColumn<qint64>("year");
        QTest::addColumn<bool>("leap");
        QTest::newRow("remainder 0") << qint64(0) << false;
        QTest::newRow("remainder 1") << qint64(1) << true;
        QTest::newRow("remainder 30") << qint64(30) << true;
        QTest::newRow("remainder 32") << qint64(32) << false;
        QTest::newRow("negative, remainder 1") << qint64(-32) << true;
        QTest::newRow("negative, remainder 30") << qint64(-3) << true;
        QTest::newRow("negative, remainder 32") << qint64(-1) << false;
        QTest::newRow("smallest year, remainder 25") << std::numeric_limits<qint64>::min() << false;
    }

    void jalaliIsLeap()
    {
        QFETCH(qint64, year);
        QFETCH(bool, leap);
        QCOMPARE(ProfileBirthDate::jalaliIsLeap(year), leap);
    }

    // Rows show sanitizeParts trimming, converting Persian and Arabic-Indic digits to ASCII, then
    // emptying a part unless its text matches an offered option exactly. The year must be in
    // yearOptions for the calendar and testYear, the month must be 1–12 with no sign or padding,
    // and the day must be in dayOptions for the year and month as already sanitized.
    void sanitizeParts_data()
    {
        QTest::addColumn<QString>("languageCode");
        QTest::addColumn<BirthDateParts>("parts");
        QTest::addColumn<BirthDateParts>("expected");
        const auto parts = [](const char *year, const char *month, const char *day) {
            return BirthDateParts { QString::fromUtf8(year), QString::fromUtf8(month), QString::fromUtf8(day) };
        };
        const QString fa = QStringLiteral("fa");
        const QString en = QStringLiteral("en");
        QTest::newRow("jalali date kept") << fa << parts("1370", "5", "9") << parts("1370", "5", "9");
        QTest::newRow("jalali newest and oldest years") << fa << parts("1405", "1", "31") << parts("1405", "1", "31");
        QTest::newRow("jalali 1320 kept") << fa << parts("1320", "", "") << parts("1320", "", "");
        QTest::newRow("jalali 1406 emptied") << fa << parts("1406", "1", "1") << parts("", "1", "1");
        QTest::newRow("jalali 1319 emptied") << fa << parts("1319", "1", "1") << parts("", "1", "1");
        QTest::newRow("jalali year in gregorian emptied") << en << parts("1370", "5", "9") << parts("", "5", "9");
        QTest::newRow("gregorian current year kept") << en << parts("2025", "2", "28") << parts("2025", "2", "28");
        QTest::newRow("gregorian next year emptied") << en << parts("2026", "2", "28") << parts("", "2", "28");
        QTest::newRow("gregorian 1920 kept, 1919 emptied") << en << parts("1919", "", "") << parts("", "", "");
        QTest::newRow("gregorian year in jalali emptied") << fa << parts("1991", "7", "3") << parts("", "7", "3");
        // Esfand 1400 has 29 days, so day 30 is dropped while the year and month stay. The same
        // day survives in leap year 1399.
        QTest::newRow("esfand 30 in a common year emptied")
            << fa << parts("1400", "12", "30") << parts("1400", "12", "");
        QTest::newRow("esfand 30 in a leap year kept") << fa << parts("1399", "12", "30") << parts("1399", "12", "30");
        QTest::newRow("mehr 31 emptied") << fa << parts("1370", "7", "31") << parts("1370", "7", "");
        QTest::newRow("february 29 of a common year emptied")
            << en << parts("2023", "2", "29") << parts("2023", "2", "");
        QTest::newRow("february 29 of a leap year kept") << en << parts("2024", "2", "29") << parts("2024", "2", "29");
        // Comparison is on text, so "05" and "+5" are emptied even though they read as valid
        // numbers. A Persian-digit "09" day becomes ASCII "09" and then fails the same way.
        QTest::newRow("month with leading zero emptied") << fa << parts("1370", "05", "9") << parts("1370", "", "9");
        QTest::newRow("month 13 emptied") << fa << parts("1370", "13", "9") << parts("1370", "", "9");
        QTest::newRow("month 0 emptied") << en << parts("2000", "0", "9") << parts("2000", "", "9");
        QTest::newRow("month with a sign emptied") << en << parts("2000", "+5", "9") << parts("2000", "", "9");
        QTest::newRow("day with leading zero emptied") << fa << parts("1370", "5", "09") << parts("1370", "5", "");
        QTest::newRow("day 0 emptied") << fa << parts("1370", "5", "0") << parts("1370", "5", "");
        // With year and month empty, dayOptions offers 31 days, so 32 is dropped but 31 is kept.
        QTest::newRow("day 32 emptied without year or month") << fa << parts("", "", "32") << parts("", "", "");
        QTest::newRow("day 31 kept without month") << fa << parts("1400", "", "31") << parts("1400", "", "31");
        // The day is checked against what the year and month became, not what they were.
        QTest::newRow("day 31 kept once the year is emptied")
            << fa << parts("1406", "12", "31") << parts("", "12", "31");
        // "02" is emptied first, so the day is checked against 31 days instead of February's 28
        // and survives.
        QTest::newRow("day 31 kept once the month is emptied")
            << en << parts("2023", "02", "31") << parts("2023", "", "31");
        QTest::newRow("persian digits converted") << fa << parts("۱۳۹۹", "۱۲", "۳۰") << parts("1399", "12", "30");
        QTest::newRow("arabic-indic digits converted") << en << parts("١٩٩١", "٧", "٣") << parts("1991", "7", "3");
        QTest::newRow("persian zero-padded day emptied") << fa << parts("1370", "5", "۰۹") << parts("1370", "5", "");
        QTest::newRow("spaces trimmed") << fa << parts(" 1370 ", "\t5", "9 ") << parts("1370", "5", "9");
        QTest::newRow("words emptied") << en << parts("year", "May", "first") << parts("", "", "");
        QTest::newRow("nothing chosen") << fa << parts("", "", "") << parts("", "", "");
    }

    void sanitizeParts()
    {
        QFETCH(QString, languageCode);
        QFETCH(BirthDateParts, parts);
        QFETCH(BirthDateParts, expected);
        QCOMPARE(ProfileBirthDate::sanitizeParts(parts, languageCode, testYear), expected);
    }

    // Uses the default current year, so today's Gregorian year must count as one of the options
    // and be kept.
    void sanitizePartsKeepsTheCurrentYear()
    {
        const QString year = QString::number(QDate::currentDate().year());
        const BirthDateParts parts { year, QStringLiteral("1"), QStringLiteral("1") };
        QCOMPARE(ProfileBirthDate::sanitizeParts(parts, QStringLiteral("en")), parts);
    }

    // dropdownValue returns the current text only when it is non-empty and matches exactly one
    // item. A missing value, an empty one, a value held twice, a zero-padded variant and an empty
    // item list all give nothing.
    void dropdownValue_data()
    {
        QTest::addColumn<std::optional<QString>>("current");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<std::optional<QString>>("expected");
        const QStringList months { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") };
        const std::optional<QString> absent;
        QTest::newRow("held once") << std::optional(QStringLiteral("2")) << months
                                   << std::optional(QStringLiteral("2"));
        QTest::newRow("absent") << absent << months << absent;
        QTest::newRow("empty") << std::optional(QString()) << (QStringList { QString() }) << absent;
        QTest::newRow("not held") << std::optional(QStringLiteral("4")) << months << absent;
        QTest::newRow("not held textually") << std::optional(QStringLiteral("02")) << months << absent;
        QTest::newRow("held twice") << std::optional(QStringLiteral("2"))
                                    << (months + QStringList { QStringLiteral("2") }) << absent;
        QTest::newRow("no items") << std::optional(QStringLiteral("2")) << QStringList() << absent;
    }

    void dropdownValue()
    {
        QFETCH(std::optional<QString>, current);
        QFETCH(QStringList, items);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(ProfileBirthDate::dropdownValue(current, items), expected);
    }

    // Complete parts get a two-digit month and day, joined with '/' for Jalali and '-' for
    // Gregorian, and "en" is matched in any case. If any part is empty, the result is an empty
    // string.
    void formatForApi_data()
    {
        QTest::addColumn<QString>("languageCode");
        QTest::addColumn<BirthDateParts>("parts");
        QTest::addColumn<QString>("expected");
        const auto parts = [](const char *year, const char *month, const char *day) {
            return BirthDateParts { QString::fromLatin1(year), QString::fromLatin1(month), QString::fromLatin1(day) };
        };
        QTest::newRow("jalali") << QStringLiteral("fa") << parts("1370", "5", "9") << QStringLiteral("1370/05/09");
        QTest::newRow("gregorian") << QStringLiteral("en") << parts("1991", "7", "3") << QStringLiteral("1991-07-03");
        QTest::newRow("gregorian, code in capitals")
            << QStringLiteral("En") << parts("1991", "12", "31") << QStringLiteral("1991-12-31");
        QTest::newRow("two digits unchanged")
            << QStringLiteral("fa") << parts("1399", "12", "30") << QStringLiteral("1399/12/30");
        QTest::newRow("no year") << QStringLiteral("fa") << parts("", "5", "9") << QString();
        QTest::newRow("no month") << QStringLiteral("en") << parts("1991", "", "3") << QString();
        QTest::newRow("no day") << QStringLiteral("en") << parts("1991", "7", "") << QString();
    }

    void formatForApi()
    {
        QFETCH(QString, languageCode);
        QFETCH(BirthDateParts, parts);
        QFETCH(QString, expected);
        QCOMPARE(ProfileBirthDate::formatForApi(parts, languageCode), expected);
    }
};

QTEST_APPLESS_MAIN(TestProfileBirthDate)
#include "tst_profile_birth_date.moc"
