#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <variant>

namespace zelko {

// A file part of a multipart form: the local file read from `path`, sent under `fileName`.
struct FormFile
{
    QString path;
    QString fileName;
};

// One multipart field value: a text, a number (sent as its text form) or a file.
using FormValue = std::variant<QString, qint64, FormFile>;
// Multipart fields in the order they are sent.
using FormFields = QList<QPair<QString, FormValue>>;

} // namespace zelko
