#include "message_list_json.h"

#include "time_utils.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace zelko {

namespace {

// The length of the well-formed UTF-8 sequence that starts at `at`, or 0 when it is ill-formed.
std::size_t sequenceLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto continuation = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return i < text.size() && byte(i) >= low && byte(i) <= high;
    };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(at + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return continuation(at + 1, low, high) && continuation(at + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return continuation(at + 1, low, high) && continuation(at + 2) && continuation(at + 3) ? 4 : 0;
    }
    return 0;
}

// Whether all eight bytes are ASCII that JSON takes as it is: no control character, quote or
// backslash. A byte below `n` (n <= 128, no high bits set) borrows into its high bit when n is
// subtracted from it.
bool allPlain(std::uint64_t word)
{
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    const std::uint64_t quotes = word ^ (ones * '"');
    const std::uint64_t backslashes = word ^ (ones * '\\');
    const std::uint64_t below
        = ((word - ones * 0x20) & ~word) | ((quotes - ones) & ~quotes) | ((backslashes - ones) & ~backslashes);
    return ((word | below) & highs) == 0;
}

// A JSON string as the document dump writes it. Text that is not well-formed UTF-8 is rare and
// left to the dump itself, which knows how it replaces what is ill-formed. A conversation's list is
// megabytes of text, almost all of it plain ASCII or two-byte letters, so those are passed over
// without a call: ASCII eight bytes at a time, a two-byte letter in place.
void appendString(std::string &out, std::string_view text)
{
    const std::size_t mark = out.size();
    out += '"';
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t size = text.size();
    std::size_t run = 0;
    for (std::size_t i = 0; i < size;) {
        const unsigned char c = bytes[i];
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            for (++i; i + 8 <= size; i += 8) {
                std::uint64_t word = 0;
                std::memcpy(&word, bytes + i, sizeof word);
                if (!allPlain(word))
                    break;
            }
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF && i + 1 < size && (bytes[i + 1] & 0xC0) == 0x80) {
            i += 2;
            continue;
        }
        if (c >= 0x80) {
            const std::size_t length = sequenceLength(text, i);
            if (length == 0) {
                out.resize(mark);
                out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
                return;
            }
            i += length;
            continue;
        }
        out.append(text.substr(run, i - run));
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            std::array<char, 8> escaped {};
            std::snprintf(escaped.data(), escaped.size(), "\\u%04x", static_cast<unsigned>(c));
            out += escaped.data();
        }
        }
        run = ++i;
    }
    out.append(text.substr(run));
    out += '"';
}

} // namespace

MessageListJson::MessageListJson(std::int64_t conversationId)
{
    _out.reserve(64 * 1024);
    _out += R"({"conversation_id":)";
    appendString(_out, std::to_string(conversationId));
    _out += R"(,"messages":[)";
}

void MessageListJson::add(std::int64_t id, std::string_view role, std::string_view content, std::int64_t createdAt)
{
    _out += _empty ? R"({"content":)" : R"(,{"content":)";
    _empty = false;
    appendString(_out, content);
    _out += R"(,"created_at":)";
    appendString(_out, isoUtc(createdAt));
    _out += R"(,"id":)";
    appendString(_out, std::to_string(id));
    _out += R"(,"role":)";
    appendString(_out, role);
    _out += '}';
}

std::string MessageListJson::finish()
{
    _out += R"(],"ok":true})";
    return std::move(_out);
}

} // namespace zelko
