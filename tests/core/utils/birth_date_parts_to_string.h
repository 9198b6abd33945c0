#pragma once

#include "core/utils/birth_date_parts.h"

#include <QTest>

namespace zelko {

// Lets QCOMPARE show both dates when they differ.
inline char *toString(const BirthDateParts &parts)
{
    return QTest::toString(
        QStringLiteral("year=\"%1\" month=\"%2\" day=\"%3\"").arg(parts.year, parts.month, parts.day));
}

} // namespace zelko
