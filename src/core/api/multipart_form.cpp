/*
 * Builds a multipart/form-data body from the fields in order. Text and number values become plain
 * parts, and file values become parts read from an opened QFile. Each QFile is parented to the
 * form, so the form deletes the files it reads from, including files opened before a later field
 * throws.
 */
#include "core/api/multipart_form.h"

#include "core/api/unreadable_file_error.h"

#include <QFile>

namespace zelko {

namespace {

// A quoted parameter of Content-Disposition, escaped the way browsers send form data.
QByteArray quotedParameter(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // Escaping the quote and line breaks keeps a name from ending the parameter or the header
    // early: a"b goes out as "a%22b".
    bytes.replace('"', "%22");
    bytes.replace('\r', "%0D");
    bytes.replace('\n', "%0A");
    return '"' + bytes + '"';
}

QHttpPart textPart(const QString &name, const QString &value)
{
    QHttpPart part;
    part.setRawHeader("Content-Disposition", "form-data; name=" + quotedParameter(name));
    part.setBody(value.toUtf8());
    return part;
}

QHttpPart filePart(const QString &name, const FormFile &file, QHttpMultiPart &form)
{
    auto *device = new QFile(file.path, &form);
    // The throw unwinds out of buildMultipartForm; its unique_ptr then destroys the form together
    // with the devices already opened.
    if (!device->open(QIODevice::ReadOnly))
        throw UnreadableFileError(file.fileName, device->errorString());
    QHttpPart part;
    part.setRawHeader("Content-Disposition",
        "form-data; name=" + quotedParameter(name) + "; filename=" + quotedParameter(file.fileName));
    part.setRawHeader("Content-Type", "application/octet-stream");
    part.setBodyDevice(device);
    return part;
}

} // namespace

std::unique_ptr<QHttpMultiPart> buildMultipartForm(const FormFields &fields)
{
    auto form = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const auto &[name, value] : fields) {
        if (const auto *text = std::get_if<QString>(&value))
            form->append(textPart(name, *text));
        else if (const auto *number = std::get_if<qint64>(&value))
            form->append(textPart(name, QString::number(*number)));
        else
            form->append(filePart(name, std::get<FormFile>(value), *form));
    }
    return form;
}

} // namespace zelko
