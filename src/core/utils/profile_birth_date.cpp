/*
 * Backs the three birth-date selects. parseBirthDateString splits stored text into parts,
 * sanitizeParts empties any part that yearOptions, monthOptions or dayOptions would not offer, and
 * formatForApi writes the parts back zero-padded. The language code alone picks the calendar
 * through _usesGregorian. Every input passes through _toAsciiDigits first, so Persian and
 * Arabic-Indic digits compare like ASCII ones. Day counts come from _gregorianMonthDays or from
 * _jalaliMonthDays, which uses jalaliIsLeap.
 */
#include "core/utils/profile_birth_date.h"

#include "core/text/ecma_regex.h"
#include "core/text/ecma_string.h"
#include "core/utils/decimal_integer.h"

#include <QDate>

#include <algorithm>
#include <array>

namespace zelko {

namespace {

// Bounds of the year selects; the newest Gregorian year comes from the caller instead.
constexpr int firstGregorianYear = 1920;
constexpr int lastJalaliYear = 1405;
constexpr int firstJalaliYear = 1320;

// The Gregorian and Jalali names of one month; monthNames holds month number n at index n - 1.
struct MonthName
{
    const char16_t *gregorian;
    const char16_t *jalali;
};

constexpr std::array<MonthName, 12> monthNames { {
    { u"January", u"فروردین" },
    { u"February", u"اردیبهشت" },
    { u"March", u"خرداد" },
    { u"April", u"تیر" },
    { u"May", u"مرداد" },
    { u"June", u"شهریور" },
    { u"July", u"مهر" },
    { u"August", u"آبان" },
    { u"September", u"آذر" },
    { u"October", u"دی" },
    { u"November", u"بهمن" },
    { u"December", u"اسفند" },
} };

// The remainder taken into the range 0 to divisor - 1 for a positive divisor: floorMod(-1, 33) is
// 32, where % alone gives -1.
qint64 floorMod(qint64 value, qint64 divisor)
{
    const qint64 remainder = value % divisor;
    return remainder < 0 ? remainder + divisor : remainder;
}

// Takes a year already reduced to 0..399, where 0 stands for every multiple of 400; that is why 0
// is leap while 100, 200 and 300 are not.
bool gregorianIsLeap(qint64 yearMod400)
{
    return (yearMod400 % 4 == 0 && yearMod400 % 100 != 0) || yearMod400 == 0;
}

// Whether `text` is exactly the decimal text of one of `options`, as a select item's value is.
bool holdsNumberText(const QList<int> &options, const QString &text)
{
    return std::any_of(options.begin(), options.end(), [&](int option) { return QString::number(option) == text; });
}

// An absent part and one that is not a plain decimal integer both read as absent.
std::optional<qint64> readPart(const std::optional<QString> &text)
{
    return text ? readDecimalInteger(*text) : std::nullopt;
}

} // namespace

int ProfileBirthDate::currentLocalYear()
{
    return QDate::currentDate().year();
}

BirthDateParts ProfileBirthDate::parseBirthDateString(const QString &text)
{
    // Built once and kept; the digits are made ASCII before the test so Persian or Arabic-Indic
    // input can match.
    static const EcmaRegex datePattern(uR"(^(\d{4})[/-](\d{1,2})[/-](\d{1,2})$)");
    const QString date = _toAsciiDigits(ecma::trimmed(text).toString());
    if (!datePattern.test(date))
        return {};
    // Matched: four digits and a separator, then one or two digits, a separator, one or two digits.
    const QStringView monthAndDay = QStringView(date).sliced(5);
    // Finds the separator after the month. For "1370/07/05", monthAndDay is "07/05" and separator
    // is 2, so the parts become "1370", "7" and "5".
    const qsizetype separator = std::distance(monthAndDay.begin(),
        std::find_if(monthAndDay.begin(), monthAndDay.end(), [](QChar c) { return c == u'/' || c == u'-'; }));
    // Reading the digits as a number drops a leading zero.
    return BirthDateParts {
        date.first(4),
        QString::number(monthAndDay.first(separator).toInt()),
        QString::number(monthAndDay.sliced(separator + 1).toInt()),
    };
}

BirthDateParts ProfileBirthDate::sanitizeParts(
    const BirthDateParts &parts, const QString &languageCode, int currentYear)
{
    // Each part is trimmed and converted to ASCII digits, and a part that survives is returned in
    // this form.
    QString year = _toAsciiDigits(ecma::trimmed(parts.year).toString());
    QString month = _toAsciiDigits(ecma::trimmed(parts.month).toString());
    QString day = _toAsciiDigits(ecma::trimmed(parts.day).toString());

    // Textual comparisons: "05" is not an item value, so it does not survive.
    if (!year.isEmpty()) {
        if (!holdsNumberText(yearOptions(languageCode, currentYear), year))
            year.clear();
    }
    if (!month.isEmpty() && !holdsNumberText(monthOptions(languageCode).keys(), month))
        month.clear();
    if (!day.isEmpty()) {
        // Year and month are checked first, so the day is tested against the month as kept. An
        // emptied year or month widens the range to 1 to 31.
        const auto asOptional = [](const QString &part) { return part.isEmpty() ? std::nullopt : std::optional(part); };
        if (!holdsNumberText(dayOptions(languageCode, asOptional(year), asOptional(month)), day))
            day.clear();
    }
    return BirthDateParts { year, month, day };
}

QList<int> ProfileBirthDate::yearOptions(const QString &languageCode, int currentYear)
{
    // If currentYear is below 1920, the Gregorian list comes out empty.
    const int newest = _usesGregorian(languageCode) ? currentYear : lastJalaliYear;
    const int oldest = _usesGregorian(languageCode) ? firstGregorianYear : firstJalaliYear;
    QList<int> years;
    for (int year = newest; year >= oldest; --year)
        years.append(year);
    return years;
}

QMap<int, QString> ProfileBirthDate::monthOptions(const QString &languageCode)
{
    const bool gregorian = _usesGregorian(languageCode);
    QMap<int, QString> months;
    for (int number = 1; number <= 12; ++number) {
        const MonthName &name = monthNames[static_cast<size_t>(number - 1)];
        months.insert(number, QString::fromUtf16(gregorian ? name.gregorian : name.jalali));
    }
    return months;
}

QList<int> ProfileBirthDate::dayOptions(
    const QString &languageCode, const std::optional<QString> &year, const std::optional<QString> &month)
{
    const std::optional<qint64> yearNumber = readPart(year);
    const std::optional<qint64> monthNumber = readPart(month);
    // 31 stays when either part is missing or is not an integer. For example, Jalali year 1399
    // with month 12 gives 30, because 1399 mod 33 is 13; a Jalali month outside 1..12 gives an
    // empty list.
    int count = 31;
    if (yearNumber && monthNumber) {
        count = _usesGregorian(languageCode) ? _gregorianMonthDays(*yearNumber, *monthNumber)
                                             : _jalaliMonthDays(*yearNumber, *monthNumber);
    }
    QList<int> days;
    for (int day = 1; day <= count; ++day)
        days.append(day);
    return days;
}

bool ProfileBirthDate::jalaliIsLeap(qint64 year)
{
    // A year is leap when its remainder modulo 33 is one of these eight values; floorMod keeps
    // negative years in 0..32.
    switch (floorMod(year, 33)) {
    case 1:
    case 5:
    case 9:
    case 13:
    case 17:
    case 22:
    case 26:
    case 30:
        return true;
    default:
        return false;
    }
}

std::optional<QString> ProfileBirthDate::dropdownValue(
    const std::optional<QString> &current, const QStringList &itemValues)
{
    // The count rejects duplicate item values: "5" listed twice is ambiguous and gives absent, as
    // does an empty current.
    if (!current || current->isEmpty() || itemValues.count(*current) != 1)
        return std::nullopt;
    return current;
}

QString ProfileBirthDate::formatForApi(const BirthDateParts &parts, const QString &languageCode)
{
    if (!parts.isComplete())
        return {};
    // For example, Jalali parts 1370, 7 and 5 give "1370/07/05"; rightJustified pads but never
    // shortens a longer part.
    const QChar separator = _usesGregorian(languageCode) ? u'-' : u'/';
    return parts.year + separator + parts.month.rightJustified(2, u'0') + separator + parts.day.rightJustified(2, u'0');
}

bool ProfileBirthDate::_usesGregorian(const QString &languageCode)
{
    // Only "en", in any letter case, is Gregorian; "en-US" and every other code read as Jalali.
    return languageCode.toLower() == QLatin1String("en");
}

QString ProfileBirthDate::_toAsciiDigits(QString text)
{
    for (QChar &c : text) {
        const char16_t code = c.unicode();
        // Maps Persian digits U+06F0..U+06F9 and Arabic-Indic digits U+0660..U+0669 to '0'..'9';
        // every other character stays as it is.
        if (code >= 0x06F0 && code <= 0x06F9)
            c = QChar(u'0' + (code - 0x06F0));
        else if (code >= 0x0660 && code <= 0x0669)
            c = QChar(u'0' + (code - 0x0660));
    }
    return text;
}

int ProfileBirthDate::_jalaliMonthDays(qint64 year, qint64 month)
{
    if (month >= 1 && month <= 6)
        return 31;
    if (month >= 7 && month <= 11)
        return 30;
    if (month == 12)
        return jalaliIsLeap(year) ? 30 : 29;
    // Any other month has no days, which leaves the day select empty.
    return 0;
}

// The day before the first of the following month, as in the proleptic Gregorian calendar; a
// month outside 1 to 12 rolls into the neighbouring years, like a date built from such a month.
int ProfileBirthDate::_gregorianMonthDays(qint64 year, qint64 month)
{
    // This is floor division by 12 with a remainder of 0 taken as December of the year before.
    // Month 13 gives January one year on, month 12 gives December of the same year, and month 0
    // gives December of the previous year.
    qint64 quotient = month / 12;
    qint64 remainder = month % 12;
    if (remainder < 0) {
        remainder += 12;
        --quotient;
    }
    const qint64 monthIndex = remainder == 0 ? 11 : remainder - 1;
    const qint64 yearsCarried = remainder == 0 ? quotient - 1 : quotient;
    // Only the year modulo 400 matters, which also keeps the roll-over free of overflow.
    const qint64 yearMod400 = floorMod(floorMod(year, 400) + floorMod(yearsCarried, 400), 400);
    constexpr std::array<int, 12> lengths { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // Only February, at index 1, depends on the year.
    if (monthIndex == 1 && gregorianIsLeap(yearMod400))
        return 29;
    return lengths[static_cast<size_t>(monthIndex)];
}

} // namespace zelko
