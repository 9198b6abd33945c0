#pragma once

#include "core/api/sse_event.h"
#include "core/api/utf8_validator.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <stdexcept>

namespace zelko {

// The event stream could not be read as events: it is not UTF-8, or a block grew past the cap.
class SseFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Cuts a server-sent event stream into events. Bytes go in as they arrive, in pieces of any size;
// events come out one at a time, each cut only when asked for, so a reader that stops early leaves
// the rest uncut.
//
// The text is checked as UTF-8 as it arrives and cut as UTF-8: every delimiter is ASCII, so cutting
// the bytes gives the events that cutting the decoded text would, without decoding every byte into
// another form and back for the JSON reader.
class SseDecoder
{
public:
    // A block not yet closed by a blank line may not grow past this many bytes.
    static constexpr qsizetype maxPendingBytes = qsizetype(8) * 1024 * 1024;

    // Adds the next piece of the body.
    void feed(QByteArrayView bytes);

    // The next complete event, or nullopt until more of the body arrives. Throws SseFormatError
    // once the events that were complete before malformed input have been handed out, or when the
    // open block is larger than maxPendingBytes.
    std::optional<SseEvent> next();

    // Call when the body has ended and next() gave nullopt: the last block, even without a closing
    // blank line, or nullopt when only white space is left. Throws SseFormatError when the body
    // ended inside a character.
    std::optional<SseEvent> finish();

    // Bytes fed but not yet cut into events (the difference across next() is what an event took).
    qsizetype pendingBytes() const { return _buffer.size() - _start; }

    // One block (UTF-8 lines separated by LF, already trimmed) as an event. Never fails.
    static SseEvent _parseSseChunk(QByteArrayView block);

private:
    void _append(QByteArrayView bytes);

    Utf8Validator _utf8;
    QByteArray _buffer;
    qsizetype _start = 0; // where the uncut text begins in _buffer
    qsizetype _scanFrom = 0; // no block end starts before this index
    bool _heldCr = false; // the last piece ended with CR; it may pair with an LF still to come
    bool _malformed = false;
};

} // namespace zelko
