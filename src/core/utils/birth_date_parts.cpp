/*
 * Reads a birth date's year, month and day from JSON as text. Month and day become canonical, so
 * "05" and the number 5 both become "5".
 */
#include "core/utils/birth_date_parts.h"

#include "core/text/ecma_string.h"
#include "core/utils/decimal_integer.h"

namespace zelko {

BirthDateParts BirthDateParts::fromJson(const Json &object)
{
    // Only month and day go through _normalizePart; year is taken as read.
    return BirthDateParts {
        jsonTextOr(object, "year"),
        _normalizePart(jsonText(object, "month")),
        _normalizePart(jsonText(object, "day")),
    };
}

bool BirthDateParts::isComplete() const
{
    return !year.isEmpty() && !month.isEmpty() && !day.isEmpty();
}

// The service may send "05" or the number 5; the selects only hold "5".
QString BirthDateParts::_normalizePart(const std::optional<QString> &value)
{
    if (!value)
        return {};
    const QString trimmed = ecma::trimmed(*value).toString();
    const std::optional<qint64> number = readDecimalInteger(trimmed);
    // Text that does not read as a decimal integer is kept trimmed but otherwise unchanged.
    return number ? QString::number(*number) : trimmed;
}

} // namespace zelko
