#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelko {

struct CivilDate
{
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const CivilDate &) const = default;
};

bool jalaliIsLeap(int year);
int jalaliMonthDays(int year, int month);
int gregorianMonthDays(int year, int month);

CivilDate jalaliToGregorian(const CivilDate &jalali);
CivilDate gregorianToJalali(const CivilDate &gregorian);

// Reads a birth date as the client sends it: Jalali (1370/05/09) or Gregorian
// (1991-07-31), with Persian digits allowed; the year tells the calendars apart.
// The result is always Gregorian; nothing for a text that is not a real date.
std::optional<CivilDate> parseBirthDate(std::string_view text);

// The stored form, 1991-07-31.
std::string formatIsoDate(const CivilDate &date);
std::optional<CivilDate> parseIsoDate(std::string_view text);

} // namespace zelko
