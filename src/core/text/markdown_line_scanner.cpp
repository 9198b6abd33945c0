/*
 * Splits a text into LF-ended lines and sorts each into a Markdown kind, carrying an open fence
 * and the previous line's kind from one line to the next. next() cuts the line at _position, steps
 * past its LF and hands it to classify(). When no LF is left, the rest of the text becomes the
 * last line and later calls return nothing, so an empty text, or a text that ends in LF, ends with
 * one empty Blank line.
 */
#include "core/text/markdown_line_scanner.h"

#include "core/text/ecma_string.h"

namespace zelko {

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool onlySpacesAndTabs(QStringView text)
{
    for (const QChar c : text) {
        if (!isSpaceOrTab(c))
            return false;
    }
    return true;
}

bool onlyWhiteSpace(QStringView text)
{
    for (const QChar c : text) {
        if (!ecma::isWhiteSpace(c.unicode()))
            return false;
    }
    return true;
}

qsizetype runOf(QStringView text, QChar c)
{
    qsizetype length = 0;
    while (length < text.size() && text[length] == c)
        ++length;
    return length;
}

// Whether `text` begins with a marker that must be followed by a space, a tab or the line end.
bool markerEndsAt(QStringView text, qsizetype length)
{
    return length > 0 && (length == text.size() || isSpaceOrTab(text[length]));
}

bool isHeading(QStringView rest)
{
    const qsizetype hashes = runOf(rest, u'#');
    return hashes <= 6 && markerEndsAt(rest, hashes);
}

// A bullet is '-', '+' or '*' followed by a space, a tab or the line end. An ordered item is one
// to nine ASCII digits, then '.' or ')', then the same. The count stops at ten so that ten digits
// read as too many: "12) x" passes and "1234567890. x" does not.
bool isListItem(QStringView rest)
{
    if (rest[0] == u'-' || rest[0] == u'+' || rest[0] == u'*')
        return markerEndsAt(rest, 1);
    qsizetype digits = 0;
    while (digits < rest.size() && digits < 10 && rest[digits].isDigit() && rest[digits].unicode() < 128)
        ++digits;
    if (digits == 0 || digits > 9 || digits == rest.size())
        return false;
    return (rest[digits] == u'.' || rest[digits] == u')') && markerEndsAt(rest, digits + 1);
}

// Needs three or more of one marker with only spaces and tabs between them: "- - -" and "***"
// pass, but "--" and "-- x" do not.
bool isHorizontalRule(QStringView rest)
{
    const QChar marker = rest[0];
    if (marker != u'-' && marker != u'*' && marker != u'_')
        return false;
    int count = 0;
    for (const QChar c : rest) {
        if (c == marker)
            ++count;
        else if (!isSpaceOrTab(c))
            return false;
    }
    return count >= 3;
}

bool isHeadingUnderline(QStringView rest)
{
    return rest[0] == u'=' && onlySpacesAndTabs(rest.sliced(runOf(rest, u'=')));
}

// Only reached for a line that is not all white space, so rest[0] exists for every test here; a
// '|' anywhere in the line makes it a table row.
bool isStructure(QStringView rest)
{
    return rest[0] == u'>' || rest.contains(u'|') || isHeading(rest) || isListItem(rest) || isHorizontalRule(rest)
        || isHeadingUnderline(rest);
}

} // namespace

MarkdownLineScanner::MarkdownLineScanner(QStringView text)
    : _text(text)
{ }

std::optional<MarkdownLineScanner::Line> MarkdownLineScanner::next()
{
    if (_done)
        return std::nullopt;
    const qsizetype start = _position;
    qsizetype end = _text.indexOf(u'\n', start);
    if (end < 0) {
        end = _text.size();
        _done = true;
    }
    _position = end + 1;
    const Line line = classify(_text.sliced(start, end - start), start);
    _previous = line.kind;
    return line;
}

MarkdownLineScanner::Line MarkdownLineScanner::classify(QStringView line, qsizetype start)
{
    qsizetype indentEnd = 0;
    qsizetype columns = 0;
    // A tab moves to the next multiple of four columns, so a space followed by a tab gives 4.
    for (; indentEnd < line.size() && isSpaceOrTab(line[indentEnd]); ++indentEnd)
        columns = line[indentEnd] == u'\t' ? columns + 4 - columns % 4 : columns + 1;
    const QStringView rest = line.sliced(indentEnd);
    const qsizetype markers = rest.isEmpty() ? 0 : runOf(rest, rest[0]);

    // Inside a fence nothing else is tested. For an empty rest, markers is 0 and fails the length
    // test, which is always at least 3, before rest[0] is read.
    if (_fence) {
        const bool closes = columns <= _fence->closingIndentLimit && markers >= _fence->length
            && rest[0] == _fence->marker && onlySpacesAndTabs(rest.sliced(markers));
        if (closes)
            _fence.reset();
        return { line, start, Kind::Fence, !closes };
    }
    const bool opensFence = markers >= 3 && (rest[0] == u'`' || rest[0] == u'~')
        && !(rest[0] == u'`' && rest.sliced(markers).contains(u'`'));
    if (opensFence) {
        // A fence opened at column 4, as in a list item, may be closed by a line at up to column
        // 7; one opened at columns 0 to 3 may be closed at up to column 3.
        _fence = Fence { rest[0].unicode(), markers, columns <= 3 ? 3 : columns + 3 };
        return { line, start, Kind::Fence, true };
    }
    if (onlyWhiteSpace(rest))
        return { line, start, Kind::Blank };
    // Deep indentation is code only after a blank line or more code; otherwise the line falls
    // through to the structure and prose tests.
    if (columns >= 4 && (_previous == Kind::Blank || _previous == Kind::IndentedCode))
        return { line, start, Kind::IndentedCode };
    return { line, start, isStructure(rest) ? Kind::Structure : Kind::Prose };
}

} // namespace zelko
