#pragma once

#include "core/utils/birth_date_parts.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace zelko {

// How the account's birth date is read, offered as three selects (year, month, day), kept
// consistent and written back. English uses the Gregorian calendar, every other language the
// Jalali one; dates are never converted between them, because the service stores the date in the
// calendar of the account's language.
class ProfileBirthDate
{
public:
    ProfileBirthDate() = delete;

    // The year of the local clock: the newest year of the Gregorian list.
    static int currentLocalYear();

    // Accepts "yyyy/m/d" and "yyyy-m-d" (either separator at each place), also in Persian or
    // Arabic-Indic digits; anything else gives three empty parts.
    static BirthDateParts parseBirthDateString(const QString &text);

    // Empties every part that no select of the language's calendar would offer.
    static BirthDateParts sanitizeParts(
        const BirthDateParts &parts, const QString &languageCode, int currentYear = currentLocalYear());

    // Newest first: Gregorian from `currentYear` down to 1920, Jalali from 1405 down to 1320.
    static QList<int> yearOptions(const QString &languageCode, int currentYear = currentLocalYear());

    // Month number (1 to 12) to the name shown in the select.
    static QMap<int, QString> monthOptions(const QString &languageCode);

    // 1 to the length of the month; 1 to 31 while the year or the month is not a number.
    static QList<int> dayOptions(
        const QString &languageCode, const std::optional<QString> &year, const std::optional<QString> &month);

    // The 33-year cycle.
    static bool jalaliIsLeap(qint64 year);

    // `current` when exactly one item holds it, else absent: a select must not show a value it
    // does not hold, and an ambiguous one cannot be selected.
    static std::optional<QString> dropdownValue(const std::optional<QString> &current, const QStringList &itemValues);

    // "yyyy-mm-dd" (Gregorian) or "yyyy/mm/dd" (Jalali); the empty text for an incomplete date.
    static QString formatForApi(const BirthDateParts &parts, const QString &languageCode);

private:
    static bool _usesGregorian(const QString &languageCode);
    static QString _toAsciiDigits(QString text);
    static int _jalaliMonthDays(qint64 year, qint64 month);
    static int _gregorianMonthDays(qint64 year, qint64 month);
};

} // namespace zelko
