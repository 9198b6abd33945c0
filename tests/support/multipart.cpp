/*
 * Splits a recorded multipart/form-data request body into parts, each with its name, optional file
 * name, content type and data. parseMultipart takes the boundary from Content-Type, walks from one
 * delimiter to the next and hands each slice to parsePart. Any malformed piece, or a body without
 * a closing delimiter, makes the whole result empty rather than partial.
 */
#include "support/multipart.h"

namespace zelko::testing {

namespace {

// Trims, then strips one pair of surrounding quotes, with no unescaping: ` "a.txt"` gives a.txt.
QByteArray unquoted(QByteArray value)
{
    value = value.trimmed();
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        return value.mid(1, value.size() - 2);
    return value;
}

std::optional<QByteArray> parameter(const QByteArray &headerValue, const QByteArray &name)
{
    // Items without "=", such as the leading "form-data", are skipped; the first exact,
    // case-sensitive name match wins.
    for (const QByteArray &item : headerValue.split(';')) {
        const qsizetype equals = item.indexOf('=');
        if (equals > 0 && item.left(equals).trimmed() == name)
            return unquoted(item.mid(equals + 1));
    }
    return std::nullopt;
}

std::optional<MultipartPart> parsePart(const QByteArray &raw)
{
    const qsizetype headEnd = raw.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    MultipartPart part;
    // Header lines are split on LF alone, and trimming removes the CR left at each end.
    for (const QByteArray &line : raw.left(headEnd).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-disposition") {
            // A part without a name gets an empty name; a missing filename stays nullopt.
            part.name = parameter(value, "name").value_or(QByteArray());
            part.fileName = parameter(value, "filename");
        } else if (name == "content-type") {
            part.contentType = value;
        }
    }
    part.data = raw.mid(headEnd + 4);
    return part;
}

} // namespace

QList<MultipartPart> parseMultipart(const RecordedRequest &request)
{
    const std::optional<QByteArray> boundary = parameter(request.header("Content-Type"), "boundary");
    if (!request.header("Content-Type").startsWith("multipart/form-data") || !boundary)
        return {};
    const QByteArray delimiter = "--" + *boundary;
    const QByteArray &body = request.body;
    QList<MultipartPart> parts;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        // A delimiter followed directly by "--" closes the body, and only then are the parts
        // returned.
        const qsizetype start = at + delimiter.size();
        if (body.mid(start, 2) == "--")
            return parts;
        // Searching for CR LF plus the delimiter skips delimiter text in the middle of a line
        // inside the data.
        const qsizetype next = body.indexOf("\r\n" + delimiter, start);
        if (next < 0)
            return {};
        // The part runs from after the CR LF that ends the delimiter line to the CR LF before the next one.
        std::optional<MultipartPart> part = parsePart(body.mid(start + 2, next - start - 2));
        if (!part)
            return {};
        parts.append(*part);
        // Points at the delimiter itself, past the CR LF that precedes it, for the next round.
        at = next + 2;
    }
    return {};
}

} // namespace zelko::testing
