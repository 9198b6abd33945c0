/*
 * Parses the service's ISO 8601 date texts by hand, checking each character at a fixed position
 * and rejecting the whole text at the first mismatch. `formatSupportDate` then shows a parsed
 * value in local time in the chosen locale, or the original text when parsing fails.
 */
#include "screens/support/support_date_format.h"

#include "core/content/app_strings.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <optional>

namespace zelko {

namespace {

bool digitsAt(const QString &text, qsizetype from, qsizetype count)
{
    // Bounds are checked first so that the loop never indexes past the end; a count of 0 succeeds
    // whenever `from + count` fits within the text.
    if (from + count > text.size())
        return false;
    for (qsizetype index = from; index < from + count; ++index)
        if (text[index] < u'0' || text[index] > u'9')
            return false;
    return true;
}

QChar charAt(const QString &text, qsizetype index)
{
    // Past the end this returns a null `QChar`, so comparisons against separators simply fail
    // instead of reading out of range.
    return index < text.size() ? text[index] : QChar();
}

int number(const QString &text, qsizetype from, qsizetype count)
{
    // Called only on positions that `digitsAt` has already confirmed are digits.
    return text.mid(from, count).toInt();
}

// Reads "YYYY-MM-DD", optionally followed by "T" or a space and "HH:MM[:SS[.fraction]]", and optionally by
// "Z" or "+HH:MM" / "-HH:MM" (the colon of the offset may be left out).
std::optional<QDateTime> parseIso(const QString &text)
{
    if (!digitsAt(text, 0, 4) || charAt(text, 4) != u'-' || !digitsAt(text, 5, 2) || charAt(text, 7) != u'-'
        || !digitsAt(text, 8, 2))
        return std::nullopt;
    // `QDate` rejects impossible dates such as "2023-02-30", which then give no value.
    const QDate date(number(text, 0, 4), number(text, 5, 2), number(text, 8, 2));
    if (!date.isValid())
        return std::nullopt;
    if (text.size() == 10)
        return QDateTime(date, QTime(0, 0), Qt::LocalTime);
    if (text[10] != u'T' && text[10] != u' ')
        return std::nullopt;
    qsizetype at = 11;
    if (!digitsAt(text, at, 2) || charAt(text, at + 2) != u':' || !digitsAt(text, at + 3, 2))
        return std::nullopt;
    const int hour = number(text, at, 2);
    const int minute = number(text, at + 3, 2);
    int second = 0;
    int millisecond = 0;
    at += 5;
    if (charAt(text, at) == u':') {
        if (!digitsAt(text, at + 1, 2))
            return std::nullopt;
        second = number(text, at + 1, 2);
        at += 3;
        if (charAt(text, at) == u'.' || charAt(text, at) == u',') {
            qsizetype end = at + 1;
            while (digitsAt(text, end, 1))
                ++end;
            if (end == at + 1)
                return std::nullopt;
            // Only the first three fraction digits count, padded on the right: ".5" gives "500"
            // (500 ms), and ".123456" gives 123 ms while `end` skips the remaining digits.
            millisecond = (text.mid(at + 1, 3) + QStringLiteral("00")).left(3).toInt();
            at = end;
        }
    }
    const QTime time(hour, minute, second, millisecond);
    // Rejects an hour of 24 or more and a minute or second of 60 or more.
    if (!time.isValid())
        return std::nullopt;
    if (at == text.size())
        return QDateTime(date, time, Qt::LocalTime);
    // "Z" is accepted only as the last character.
    if (text[at] == u'Z' && at + 1 == text.size())
        return QDateTime(date, time, QTimeZone::utc());
    if (text[at] != u'+' && text[at] != u'-')
        return std::nullopt;
    const int sign = text[at] == u'+' ? 1 : -1;
    if (!digitsAt(text, at + 1, 2))
        return std::nullopt;
    const int offsetHours = number(text, at + 1, 2);
    qsizetype minutesAt = at + 3;
    if (charAt(text, minutesAt) == u':')
        ++minutesAt;
    // The offset minutes must end the text, so both "+0330" and "+03:30" pass, while anything
    // after them fails.
    if (!digitsAt(text, minutesAt, 2) || minutesAt + 2 != text.size())
        return std::nullopt;
    const int offsetMinutes = number(text, minutesAt, 2);
    if (offsetHours > 23 || offsetMinutes > 59)
        return std::nullopt;
    // For example, "-05:30" gives -(5 × 3600 + 30 × 60) = -19800 seconds.
    return QDateTime(date, time, QTimeZone(sign * (offsetHours * 3600 + offsetMinutes * 60)));
}

} // namespace

QString formatSupportDate(const QString &text, const QString &languageCode)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    const auto parsed = parseIso(trimmed);
    // Unparseable text is returned untrimmed, exactly as it came in.
    if (!parsed)
        return text;
    // Every language code other than "en" uses the Persian locale.
    const QLocale locale(languageCode == u"en" ? QStringLiteral("en_US") : QStringLiteral("fa_IR"));
    // "yyyy" is the unpadded year of the pattern for every year a ticket can carry.
    return locale.toString(parsed->toLocalTime(), QStringLiteral("yyyy MMM d, HH:mm"));
}

} // namespace zelko
