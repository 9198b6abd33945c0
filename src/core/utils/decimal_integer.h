#pragma once

#include <QStringView>

#include <optional>

namespace zelko {

// Reads `text` as a decimal integer: an optional "+" or "-" followed by ASCII digits and nothing
// else (no spaces, no grouping, no fraction), within 64 bits. Anything else is absent, so values
// typed or sent in another form are never mistaken for a number.
std::optional<qint64> readDecimalInteger(QStringView text);

} // namespace zelko
