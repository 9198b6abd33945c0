/*
 * Parses an optionally signed ASCII decimal into a qint64, giving absent on any stray character or
 * on overflow. Digits build a negative total, and the sign is applied only at the end.
 */
#include "core/utils/decimal_integer.h"

#include <limits>

namespace zelko {

std::optional<qint64> readDecimalInteger(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;

    // Accumulated as a negative number so that the most negative 64-bit value still fits.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // The check runs before multiplying. With value -922337203685477580, digit 8 still fits
        // (the result is the minimum) but digit 9 is rejected.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    if (value == lowest)
        return std::nullopt;
    return -value;
}

} // namespace zelko
