/*
 * Builds the exception for an unreadable file, keeping its name and reason.
 */
#include "core/api/unreadable_file_error.h"

namespace zelko {

// The base message is built before the strings move into the members.
UnreadableFileError::UnreadableFileError(QString fileName, QString description)
    : std::runtime_error(QStringLiteral("Cannot read the file \"%1\": %2").arg(fileName, description).toStdString())
    , _fileName(std::move(fileName))
    , _description(std::move(description))
{ }

} // namespace zelko
