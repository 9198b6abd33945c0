/*
 * Turns arriving body bytes into server-sent events. feed checks each piece as UTF-8, keeps only
 * its valid prefix and turns CRLF into LF as it appends to one growing buffer. next scans that
 * buffer for a blank line, trims the block before it and parses it into an event. finish parses
 * what is left once the body ends. _start marks where the uncut text begins and _scanFrom lets
 * each scan resume where the last one gave up; the consumed head of the buffer is dropped only
 * once it is large.
 */
#include "core/api/sse_decoder.h"

#include "core/api/quick_json.h"
#include "core/json/json.h"

#include <string>

namespace zelko {

namespace {

// The message of an error event whose data is empty after trimming; a function-local static, built
// on first use.
const std::string &emptyErrorText()
{
    static const std::string text = "خطا";
    return text;
}

const char *const notUtf8Message = "The event stream is not valid UTF-8.";

// Compacting only once the consumed head is large keeps cutting linear in the body size.
constexpr qsizetype compactThreshold = 64 * 1024;

// Space and TAB through CR (TAB, LF, VT, FF, CR), the ASCII part of the white space set below.
bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Length of the white space character that starts `text`, or 0. White space is what ECMAScript
// trim() removes: ASCII blanks and controls TAB to CR, the Unicode space separators, the line and
// paragraph separators and U+FEFF.
qsizetype leadingSpace(QByteArrayView text)
{
    if (text.isEmpty())
        return 0;
    if (isAsciiSpace(text[0]))
        return 1;
    // Reads past the end as 0, which matches no byte tested below, so a cut-off sequence gives 0
    // instead of reading out of bounds.
    const auto byte = [&](qsizetype i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; };
    switch (byte(0)) {
    case 0xC2: // U+00A0
        return byte(1) == 0xA0 ? 2 : 0;
    case 0xE1: // U+1680
        return byte(1) == 0x9A && byte(2) == 0x80 ? 3 : 0;
    case 0xE2: // U+2000..U+200A, U+2028, U+2029, U+202F, U+205F
        if (byte(1) == 0x80)
            return byte(2) <= 0x8A || byte(2) == 0xA8 || byte(2) == 0xA9 || byte(2) == 0xAF ? 3 : 0;
        return byte(1) == 0x81 && byte(2) == 0x9F ? 3 : 0;
    case 0xE3: // U+3000
        return byte(1) == 0x80 && byte(2) == 0x80 ? 3 : 0;
    case 0xEF: // U+FEFF
        return byte(1) == 0xBB && byte(2) == 0xBF ? 3 : 0;
    default:
        return 0;
    }
}

// Length of the white space character that ends `text`, or 0.
qsizetype trailingSpace(QByteArrayView text)
{
    if (text.isEmpty())
        return 0;
    if (isAsciiSpace(text.back()))
        return 1;
    // Asks leadingSpace about the last 2, then the last 3 bytes, and needs the whole tail to be
    // one character. A text ending in a 3-byte space fails at 2, because its last two bytes are
    // continuation bytes, which leadingSpace never matches.
    for (const qsizetype length : { 2, 3 }) {
        if (text.size() >= length && leadingSpace(text.last(length)) == length)
            return length;
    }
    return 0;
}

QByteArrayView trimmed(QByteArrayView text)
{
    // Each step checks the new end again, so a run of mixed spaces is removed one whole character
    // at a time.
    for (qsizetype n = leadingSpace(text); n > 0; n = leadingSpace(text))
        text = text.sliced(n);
    for (qsizetype n = trailingSpace(text); n > 0; n = trailingSpace(text))
        text.chop(n);
    return text;
}

} // namespace

// After malformed input every later piece is dropped. The valid part of the bad piece is still
// appended, so next() can hand out the events completed before it and throw only after them.
void SseDecoder::feed(QByteArrayView bytes)
{
    if (_malformed)
        return;
    const qsizetype valid = _utf8.validPrefix(bytes);
    _append(bytes.first(valid));
    _malformed = valid < bytes.size();
}

// A CR that ends a piece is held back, because its LF may start the next piece. For example, "a\r"
// then "\nb" appends "a\nb", while "a\r" then "b" appends "a\rb".
void SseDecoder::_append(QByteArrayView bytes)
{
    // An empty piece returns here, so a held CR stays held until real bytes arrive.
    if (bytes.isEmpty())
        return;
    if (_heldCr) {
        _heldCr = false;
        if (bytes.front() == '\n') {
            _buffer.append('\n');
            bytes = bytes.sliced(1);
        } else {
            _buffer.append('\r');
        }
    }
    if (!bytes.isEmpty() && bytes.back() == '\r') {
        _heldCr = true;
        bytes.chop(1);
    }
    qsizetype from = 0;
    // Only a CR directly followed by LF is cut out. For example, "x\r\ny" appends "x", then "\ny"
    // after the loop.
    for (qsizetype at = bytes.indexOf('\r'); at >= 0; at = bytes.indexOf('\r', at + 1)) {
        if (at + 1 < bytes.size() && bytes[at + 1] == '\n') {
            _buffer.append(bytes.sliced(from, at - from));
            from = at + 1; // the LF of the pair is kept, the CR dropped
        }
    }
    _buffer.append(bytes.sliced(from));
}

std::optional<SseEvent> SseDecoder::next()
{
    for (;;) {
        const QByteArrayView pending = QByteArrayView(_buffer).sliced(_start);
        qsizetype end = -1;
        // Looks for LF LF, a blank line, starting at _scanFrom so text searched in an earlier call
        // is skipped. A match needs a following byte, so an LF that is the last byte is left for
        // the next call.
        for (qsizetype at = pending.indexOf('\n', _scanFrom - _start); at >= 0 && at + 1 < pending.size();
             at = pending.indexOf('\n', at + 1)) {
            if (pending[at + 1] == '\n') {
                end = at;
                break;
            }
        }
        if (end < 0) {
            // A lone LF at the very end may still become half of a block end.
            _scanFrom = std::max(_start, _buffer.size() - 1);
            if (_malformed)
                throw SseFormatError(notUtf8Message);
            // The cap counts the whole open block. For example, 8 MiB plus one byte without a
            // blank line throws, and the message reports 8 MiB.
            if (pending.size() > maxPendingBytes)
                throw SseFormatError(QStringLiteral("An event of the stream is larger than %1 MiB.")
                                         .arg(maxPendingBytes / (1024 * 1024))
                                         .toStdString());
            return std::nullopt;
        }
        // The block is trimmed with the same white space rules, so a block of only spaces yields
        // no event and the loop moves on.
        const QByteArrayView block = trimmed(pending.first(end));
        std::optional<SseEvent> event;
        if (!block.isEmpty())
            event = _parseSseChunk(block);
        // Skips the block and both LFs: with end 5, _start moves by 7.
        _start += end + 2;
        _scanFrom = _start;
        // Drops the head only when it is at least 64 KiB and at least half the buffer, so each
        // byte is moved a bounded number of times. _scanFrom shifts with it.
        if (_start >= compactThreshold && _start * 2 >= _buffer.size()) {
            _buffer.remove(0, _start);
            _scanFrom -= _start;
            _start = 0;
        }
        if (event)
            return event;
    }
}

// A held CR goes back into the text as a plain CR. The buffer and both indices are then reset.
std::optional<SseEvent> SseDecoder::finish()
{
    if (_malformed || _utf8.endsInsideCharacter())
        throw SseFormatError(notUtf8Message);
    if (_heldCr) {
        _heldCr = false;
        _buffer.append('\r');
    }
    const QByteArrayView rest = trimmed(QByteArrayView(_buffer).sliced(_start));
    std::optional<SseEvent> event;
    if (!rest.isEmpty())
        event = _parseSseChunk(rest);
    _buffer.clear();
    _start = 0;
    _scanFrom = 0;
    return event;
}

// The name starts as "message" and the last event: line wins. Lines naming other fields are
// ignored. A field name matches only at the very start of its line.
SseEvent SseDecoder::_parseSseChunk(QByteArrayView block)
{
    SseEvent event;
    event.event = QStringLiteral("message");
    // One data line (the usual case) is read where it stands; more are joined with LF.
    QByteArrayView firstData;
    std::string joined;
    int dataLines = 0;
    qsizetype lineStart = 0;
    // The test uses <= so the last line, which has no LF after it, is read too. lineStart then
    // passes the end and the loop stops.
    while (lineStart <= block.size()) {
        qsizetype lineEnd = block.indexOf('\n', lineStart);
        if (lineEnd < 0)
            lineEnd = block.size();
        const QByteArrayView line = block.sliced(lineStart, lineEnd - lineStart);
        if (line.startsWith("event:")) {
            event.event = QString::fromUtf8(trimmed(line.sliced(6)));
        } else if (line.startsWith("data:")) {
            const QByteArrayView value = trimmed(line.sliced(5));
            // The first data value stays a view into the block. It is copied into joined only when
            // a second data line comes, so a one-line event is never copied.
            if (dataLines == 0) {
                firstData = value;
            } else {
                if (dataLines == 1)
                    joined.assign(firstData.data(), static_cast<size_t>(firstData.size()));
                joined += '\n';
                joined.append(value.data(), static_cast<size_t>(value.size()));
            }
            ++dataLines;
        }
        lineStart = lineEnd + 1;
    }
    if (dataLines == 0)
        return event;

    // For example, data lines "a" and "b" give the text "a\nb".
    const std::string_view text
        = dataLines == 1 ? std::string_view(firstData.data(), static_cast<size_t>(firstData.size())) : joined;
    std::optional<Json> quick = parseJsonQuickly(text);
    Json value = quick ? std::move(*quick)
                       : parseJsonOrDiscarded(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    // An object is the data itself, and any other JSON value is wrapped under raw. Text that is
    // not JSON becomes message in an error event and raw otherwise. So data 42 gives {"raw":42},
    // and data hi gives {"raw":"hi"}.
    if (value.is_object()) {
        event.data = std::move(value);
    } else if (!value.is_discarded()) {
        event.data = Json::object({ { "raw", std::move(value) } });
    } else if (event.event == QLatin1String("error")) {
        event.data = Json::object({ { "message", text.empty() ? emptyErrorText() : std::string(text) } });
    } else {
        event.data = Json::object({ { "raw", std::string(text) } });
    }
    return event;
}

} // namespace zelko
