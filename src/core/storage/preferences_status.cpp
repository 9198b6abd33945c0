/*
 * Maps QSettings::status() to exceptions: NoError returns, and the access and format errors each
 * throw std::runtime_error with its own message.
 */
#include "core/storage/preferences_status.h"

#include <QSettings>

#include <stdexcept>

namespace zelko {

void raiseOnPreferencesFailure(const QSettings &settings)
{
    switch (settings.status()) {
    case QSettings::NoError:
        return;
    case QSettings::AccessError:
        throw std::runtime_error("The preferences store cannot be accessed.");
    case QSettings::FormatError:
        throw std::runtime_error("The preferences store is damaged.");
    }
}

} // namespace zelko
