/*
 * Parses a server-sent event stream that arrives in arbitrary pieces. feed() keeps the raw bytes,
 * copies them without CR into a buffer, and cuts out every block ended by a blank line. finish()
 * turns whatever is left into a final event. The data lines of each event are joined with newlines
 * and parsed as JSON; anything that is not an object is wrapped as {"raw": text}.
 */
#include "sse_capture.h"

namespace {

std::string trimmed(const std::string &text)
{
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) {
        return {};
    }
    const auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

} // namespace

void SseCapture::feed(const char *data, std::size_t size)
{
    pieces.emplace_back(data, size);
    body.append(data, size);
    for (std::size_t i = 0; i < size; ++i) {
        // Dropping every CR turns CR LF framing into LF, so "\r\n\r\n" becomes the "\n\n"
        // separator; CRs inside values are dropped too.
        if (data[i] != '\r') {
            _buffer += data[i];
        }
    }
    cutBlocks(false);
}

void SseCapture::finish()
{
    cutBlocks(true);
}

void SseCapture::cutBlocks(bool final)
{
    std::size_t end = 0;
    // When final is true and no separator is left, end is npos. The whole buffer is then taken as
    // one block and cleared, which ends the loop.
    while ((end = _buffer.find("\n\n")) != std::string::npos || (final && !_buffer.empty())) {
        const auto block = trimmed(_buffer.substr(0, end));
        _buffer = end == std::string::npos ? std::string() : _buffer.substr(end + 2);
        if (block.empty()) {
            continue;
        }
        // An event with no event line is named "message". arrivedAt is stamped when the block is
        // cut, which for the last block may be at finish().
        CapturedEvent event { "message", {}, nlohmann::json::object(), std::chrono::steady_clock::now() };
        std::size_t start = 0;
        bool anyData = false;
        while (start <= block.size()) {
            auto newline = block.find('\n', start);
            const auto line = block.substr(start, newline == std::string::npos ? std::string::npos : newline - start);
            if (line.starts_with("event:")) {
                event.name = trimmed(line.substr(6));
            } else if (line.starts_with("data:")) {
                // Each value is trimmed, and several data lines are joined with "\n": "data: a"
                // and "data: b" give "a\nb". Lines with any other field are ignored.
                event.rawData += (anyData ? "\n" : "") + trimmed(line.substr(5));
                anyData = true;
            }
            if (newline == std::string::npos) {
                break;
            }
            start = newline + 1;
        }
        // Parsing does not throw; invalid JSON gives a discarded value, which is not an object, so
        // it falls back to the raw form.
        auto parsed = nlohmann::json::parse(event.rawData, nullptr, false);
        event.data = parsed.is_object() ? parsed : nlohmann::json::object({ { "raw", event.rawData } });
        events.push_back(std::move(event));
    }
}

// The returned pointers point into events, and a later feed that grows the vector can invalidate
// them.
std::vector<const CapturedEvent *> SseCapture::named(const std::string &name) const
{
    std::vector<const CapturedEvent *> found;
    for (const auto &event : events) {
        if (event.name == name) {
            found.push_back(&event);
        }
    }
    return found;
}

std::string SseCapture::deltaText() const
{
    std::string text;
    for (const auto *event : named("delta")) {
        // An event without a content member adds nothing.
        text += event->data.value("content", "");
    }
    return text;
}
