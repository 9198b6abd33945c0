#include "message_list_json.h"

#include "time_utils.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>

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

// A JSON string as the document dump writes it. Text that is not well-formed UTF-8 is rare and
// left to the dump itself, which knows how it replaces what is ill-formed.
void appendString(std::string &out, std::string_view text)
{
    const std::size_t mark = out.size();
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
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
        if (c >= 0x20 && c != '"' && c != '\\') {
            ++i;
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

std::string messageListJson(std::int64_t conversationId, const std::vector<StoredMessage> &messages)
{
    std::size_t size = 96;
    for (const StoredMessage &message : messages)
        size += message.content.size() + message.role.size() + 96;
    std::string out;
    out.reserve(size + size / 16);
    out += R"({"conversation_id":)";
    appendString(out, std::to_string(conversationId));
    out += R"(,"messages":[)";
    bool first = true;
    for (const StoredMessage &message : messages) {
        out += first ? R"({"content":)" : R"(,{"content":)";
        first = false;
        appendString(out, message.content);
        out += R"(,"created_at":)";
        appendString(out, isoUtc(message.createdAt));
        out += R"(,"id":)";
        appendString(out, std::to_string(message.id));
        out += R"(,"role":)";
        appendString(out, message.role);
        out += '}';
    }
    out += R"(],"ok":true})";
    return out;
}

} // namespace zelko
