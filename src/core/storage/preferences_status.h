#pragma once

class QSettings;

namespace zelko {

// Throws std::runtime_error when the preferences store could not be read or written, so a caller
// never mistakes a broken store for a missing value.
void raiseOnPreferencesFailure(const QSettings &settings);

} // namespace zelko
