#pragma once

#include "core/json/json.h"

#include <QString>

#include <optional>

namespace zelko {

// A birth date as three select values; an empty text means that part is not chosen. Readers give
// canonical values: ASCII digits, month and day without a leading zero.
struct BirthDateParts
{
    QString year;
    QString month;
    QString day;

    // Reads `year`, `month` and `day` of a JSON object; never fails.
    static BirthDateParts fromJson(const Json &object);

    // All three parts chosen; the values themselves are checked by ProfileBirthDate::sanitizeParts.
    bool isComplete() const;

    friend bool operator==(const BirthDateParts &, const BirthDateParts &) = default;

private:
    static QString _normalizePart(const std::optional<QString> &value);
};

} // namespace zelko
