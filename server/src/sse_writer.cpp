/*
 * Turns a named event with JSON data into server-sent-event text. frameEvent writes the event
 * line, the data line and a blank line that ends the event. The fault options can add lines a
 * reader must skip, spread the data over two lines, or switch to CR LF line ends and cut the text
 * after each CR.
 */
#include "sse_writer.h"

namespace zelko {
namespace {

std::string dumpData(const nlohmann::json &data)
{
    // Compact output that keeps non-ASCII characters. The replace handler writes U+FFFD for
    // invalid UTF-8 instead of throwing.
    return data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Splits CR LF framed text after every CR, so each pair straddles two writes.
std::vector<std::string> splitAfterCarriageReturns(const std::string &text)
{
    // For example, "a\r\nb\r\n" gives "a\r", "\nb\r" and "\n". Any text after the last CR becomes
    // its own final piece.
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            pieces.push_back(text.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < text.size()) {
        pieces.push_back(text.substr(start));
    }
    return pieces;
}

std::string dataLines(const StreamEvent &event, const FaultOptions &faults)
{
    if (faults.nonJsonData && event.name == "delta" && event.data.contains("content")) {
        // One JSON object over two data lines; a reader joins them with a line break.
        return "data: {\"content\":" + dumpData(event.data["content"])
            + ",\ndata: \"replace\":" + dumpData(event.data.value("replace", false)) + "}\n";
    }
    // The normal case: the whole JSON value on one data line.
    return "data: " + dumpData(event.data) + "\n";
}

std::string withLineEnding(const std::string &text, bool crlf)
{
    if (!crlf) {
        return text;
    }
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::vector<std::string> frameEvent(const StreamEvent &event, const FaultOptions &faults)
{
    std::string text;
    if (faults.nonJsonData) {
        text += ": keep-alive\n\n";
        text += "event: message\ndata: status words that are not JSON\n\n";
        text += "id: 1\nretry: 3000\n";
    }
    text += "event: " + event.name + "\n" + dataLines(event, faults) + "\n";
    text = withLineEnding(text, faults.crlf);
    if (faults.crlf) {
        return splitAfterCarriageReturns(text);
    }
    return { text };
}

std::string malformedUtf8Frame(const FaultOptions &faults)
{
    // Goes through withLineEnding so the CR LF fault applies here too.
    return withLineEnding("event: delta\ndata: {\"content\":\"\xC3\x28\xFF broken\"}\n\n", faults.crlf);
}

} // namespace zelko
