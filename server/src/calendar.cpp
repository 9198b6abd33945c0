/*
 * Converts between the Gregorian and Jalali calendars through a day count since 1970-01-01, and
 * parses birth dates and stored dates. A Jalali year is placed by counting leap years in a 33-year
 * cycle from an anchor of 1 Farvardin 1400, so every conversion passes through the day number.
 * parseBirthDate picks the calendar by year, validates the date in that calendar and only then
 * converts it.
 */
#include "calendar.h"

#include "text_utils.h"
#include "time_utils.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <regex>

namespace zelko {
namespace {

// Day numbers count days since 1970-01-01 (Gregorian).
std::int64_t gregorianToDays(int y, int m, int d)
{
    // Years are counted from March so the leap day falls at the end of a year; January and
    // February belong to the previous year as months 10 and 11 of the March-based count.
    y -= m <= 2 ? 1 : 0;
    // Eras of 400 years (146097 days) repeat exactly; subtracting 399 makes the division round
    // down for negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned mp = static_cast<unsigned>(m > 2 ? m - 3 : m + 9);
    const unsigned doy = (153 * mp + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Subtracting 719468, the day number of 1970-01-01 in this March-based count, makes the Unix
    // epoch day zero.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

CivilDate daysToGregorian(std::int64_t z)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return { static_cast<int>(y + (m <= 2 ? 1 : 0)), static_cast<int>(m), static_cast<int>(d) };
}

int floorMod(int a, int b)
{
    // The remainder stays in 0..b−1 for negative a: floorMod(−1, 33) = 32 and floorDiv(−1, 33) =
    // −1.
    return ((a % b) + b) % b;
}
int floorDiv(int a, int b)
{
    return (a - floorMod(a, b)) / b;
}

// Year-mod-33 values that are leap years, eight per cycle.
constexpr std::array<int, 8> leapRemainders = { 1, 5, 9, 13, 17, 22, 26, 30 };

// Leap years among Jalali years 1..n of the 33-year cycle (n may be zero or negative).
std::int64_t jalaliLeapsThrough(int n)
{
    // Example: n = 40 is one full cycle (8 leaps) plus rest 7, which covers remainders 1 and 5,
    // giving 10.
    const int cycles = floorDiv(n, 33);
    const int rest = floorMod(n, 33);
    std::int64_t leaps = static_cast<std::int64_t>(cycles) * 8;
    for (const int r : leapRemainders) {
        if (r <= rest) {
            ++leaps;
        }
    }
    return leaps;
}

// 1 Farvardin 1400 fell on 2021-03-21; every other year follows from the cycle.
std::int64_t jalaliNewYearDays(int year)
{
    static const std::int64_t anchor = gregorianToDays(2021, 3, 21);
    const auto yearsBetween = static_cast<std::int64_t>(year - 1400);
    // Each year adds 365 days plus one per leap year passed; the difference of two leap counts
    // also works before 1400, where it turns negative.
    return anchor + yearsBetween * 365 + (jalaliLeapsThrough(year - 1) - jalaliLeapsThrough(1399));
}

int jalaliDayOfYearOffset(int month)
{
    // Months 1–6 have 31 days and 7–11 have 30, so month 8 starts at day offset 186 + 30 = 216.
    return month <= 7 ? (month - 1) * 31 : 186 + (month - 7) * 30;
}

bool validGregorian(const CivilDate &d)
{
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= gregorianMonthDays(d.year, d.month);
}

bool validJalali(const CivilDate &d)
{
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= jalaliMonthDays(d.year, d.month);
}

} // namespace

bool jalaliIsLeap(int year)
{
    const int r = floorMod(year, 33);
    for (const int leap : leapRemainders) {
        if (leap == r) {
            return true;
        }
    }
    return false;
}

int jalaliMonthDays(int year, int month)
{
    if (month >= 1 && month <= 6) {
        return 31;
    }
    if (month >= 7 && month <= 11) {
        return 30;
    }
    if (month == 12) {
        return jalaliIsLeap(year) ? 30 : 29;
    }
    return 0;
}

int gregorianMonthDays(int year, int month)
{
    static constexpr std::array<int, 12> days = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (month < 1 || month > 12) {
        return 0;
    }
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[static_cast<std::size_t>(month - 1)];
}

CivilDate jalaliToGregorian(const CivilDate &jalali)
{
    return daysToGregorian(jalaliNewYearDays(jalali.year) + jalaliDayOfYearOffset(jalali.month) + jalali.day - 1);
}

CivilDate gregorianToJalali(const CivilDate &gregorian)
{
    const auto days = gregorianToDays(gregorian.year, gregorian.month, gregorian.day);
    // Subtracting 621 gives a first guess; the two loops then move it to the Jalali year whose New
    // Year is the last one on or before the date.
    int year = gregorian.year - 621;
    while (jalaliNewYearDays(year) > days) {
        --year;
    }
    while (jalaliNewYearDays(year + 1) <= days) {
        ++year;
    }
    const auto dayOfYear = static_cast<int>(days - jalaliNewYearDays(year));
    // Example: day offset 200 is past 186, so month = (200 − 186) / 30 + 7 = 7 and day = 200 − 186
    // + 1 = 15.
    const int month = dayOfYear < 186 ? dayOfYear / 31 + 1 : (dayOfYear - 186) / 30 + 7;
    const int day = dayOfYear - jalaliDayOfYearOffset(month) + 1;
    return { year, month, day };
}

std::optional<CivilDate> parseBirthDate(std::string_view text)
{
    static const std::regex pattern(R"(^(\d{4})[/-](\d{1,2})[/-](\d{1,2})$)");
    const auto ascii = toAsciiDigits(trim(text));
    std::smatch match;
    // The length cap rejects long input before the regex runs.
    if (ascii.size() > 32 || !std::regex_match(ascii, match, pattern)) {
        return std::nullopt;
    }
    const CivilDate typed { std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3]) };
    CivilDate gregorian;
    // Years below 1700 are read as Jalali, so 1370/05/09 is converted while 1991-07-31 is kept as
    // Gregorian.
    if (typed.year < 1700) {
        if (!validJalali(typed)) {
            return std::nullopt;
        }
        gregorian = jalaliToGregorian(typed);
    } else {
        if (!validGregorian(typed)) {
            return std::nullopt;
        }
        gregorian = typed;
    }
    // The year range is applied to the Gregorian result, whichever calendar was typed.
    if (gregorian.year < 1900 || gregorian.year > currentUtcYear()) {
        return std::nullopt;
    }
    return gregorian;
}

std::string formatIsoDate(const CivilDate &date)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
    return buffer;
}

std::optional<CivilDate> parseIsoDate(std::string_view text)
{
    int y = 0;
    int m = 0;
    int d = 0;
    const std::string copy(text);
    // Exactly ten characters are required, the sscanf widths bound each part, and the month and
    // day are range-checked afterwards.
    if (copy.size() != 10 || std::sscanf(copy.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3) {
        return std::nullopt;
    }
    const CivilDate date { y, m, d };
    if (!validGregorian(date)) {
        return std::nullopt;
    }
    return date;
}

} // namespace zelko
