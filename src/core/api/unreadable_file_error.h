#pragma once

#include <QString>

#include <stdexcept>

namespace zelko {

// A file picked for an upload could not be opened, so nothing was sent. Not an ApiException: its
// description comes from the file system, in the system's words, and is no text for the user; each
// caller answers it with its own upload-failure text in the interface language.
class UnreadableFileError : public std::runtime_error
{
public:
    UnreadableFileError(QString fileName, QString description);

    const QString &fileName() const noexcept { return _fileName; }
    const QString &description() const noexcept { return _description; }

private:
    QString _fileName;
    QString _description;
};

} // namespace zelko
