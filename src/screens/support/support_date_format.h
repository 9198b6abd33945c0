#pragma once

#include <QString>

namespace zelko {

// A date and time from the service for people: an ISO 8601 text (a date alone, or a date and a time
// after a space or "T", with an optional fraction and an optional "Z" or offset; without a zone the time
// is local) shown in local time as "y MMM d, HH:mm" in en_US for English and fa_IR otherwise, Gregorian
// in both. Any other text is shown as sent; a blank one gives the empty text.
QString formatSupportDate(const QString &text, const QString &languageCode);

} // namespace zelko
