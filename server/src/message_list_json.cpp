#include "message_list_json.h"

#include "time_utils.h"

#include <nlohmann/json.hpp>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

void appendEscaped(std::string &out, unsigned char c)
{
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
}

// Writes one JSON string. The plain bytes between escapes are copied in runs; `_run` is where the
// bytes not yet copied begin.
class StringWriter
{
public:
    StringWriter(std::string &out, std::string_view text)
        : _out(out)
        , _text(text)
        , _bytes(reinterpret_cast<const unsigned char *>(text.data()))
    { }

    // False when the text is not well-formed UTF-8; what was written is then to be taken back.
    bool write()
    {
        std::size_t at = 0;
#if defined(__SSE2__)
        std::uint32_t due = 0;
        while (at + blockSize <= _text.size()) {
            if (_passBlock(at, due)) {
                at += blockSize;
                continue;
            }
            // The block is read byte by byte, from the start of a character the block before left
            // unfinished, to the end of the character that crosses its own end.
            const std::size_t end = at + blockSize;
            at = _startOfCharacter(at, std::exchange(due, 0));
            while (at < end) {
                if (!_step(at))
                    return false;
            }
        }
        at = _startOfCharacter(at, due);
#endif
        while (at < _text.size()) {
            if (!_step(at))
                return false;
        }
        _out.append(_text.substr(_run));
        return true;
    }

private:
    static constexpr std::size_t blockSize = 16;

    void _escape(std::size_t at)
    {
        _out.append(_text.substr(_run, at - _run));
        appendEscaped(_out, _bytes[at]);
        _run = at + 1;
    }

    // One character at `at`, moving past it; false when it is not well-formed.
    bool _step(std::size_t &at)
    {
        const unsigned char c = _bytes[at];
        if (c >= 0x80) {
            const std::size_t length = sequenceLength(_text, at);
            at += length;
            return length != 0;
        }
        if (c < 0x20 || c == '"' || c == '\\')
            _escape(at);
        ++at;
        return true;
    }

#if defined(__SSE2__)
    // Where the character that `at` is in begins, when continuation bytes are still `due` there.
    std::size_t _startOfCharacter(std::size_t at, std::uint32_t due) const
    {
        if (due != 0) {
            do {
                --at;
            } while ((_bytes[at] & 0xC0) == 0x80);
        }
        return at;
    }

    // Takes the sixteen bytes at `at` in one go when they hold nothing but ASCII, two-byte letters
    // and three-byte characters led by E1 to EF but ED (those led by E0 or ED have a narrower second
    // byte), each of them whole, counting the continuation bytes `due` from the block before (one bit
    // a byte). That is almost all of any prose. Then writes its escapes, sets `due` to what the next
    // block owes and returns true; otherwise returns false having written nothing.
    bool _passBlock(std::size_t at, std::uint32_t &due)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(_bytes + at));
        const auto bits = [](__m128i lanes) { return static_cast<std::uint32_t>(_mm_movemask_epi8(lanes)); };
        const auto equal = [&](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
        const std::uint32_t high = bits(bytes);
        // As signed bytes, those from 0x80 up are below 0x20 too: they are masked out.
        const std::uint32_t escapes
            = bits(_mm_or_si128(_mm_or_si128(equal('"'), equal('\\')), _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20))))
            & ~high;
        if (high != 0 || due != 0) {
            // Moved by 0x80, continuation bytes (80 to BF) are 0x00 to 0x3F, two-byte leads (C2 to DF)
            // 0x42 to 0x5F and three-byte leads (E0 to EF) 0x60 to 0x6F; ASCII is negative.
            const __m128i moved = _mm_xor_si128(bytes, _mm_set1_epi8(static_cast<char>(0x80)));
            const auto within = [&](int low, int top) {
                return bits(_mm_and_si128(_mm_cmpgt_epi8(moved, _mm_set1_epi8(static_cast<char>(low - 1))),
                    _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(top + 1)))));
            };
            const std::uint32_t continuations = within(0x00, 0x3F);
            const std::uint32_t twoByteLeads = within(0x42, 0x5F);
            const std::uint32_t threeByteLeads = within(0x61, 0x6F) & ~bits(equal(static_cast<char>(0xED)));
            if ((continuations | twoByteLeads | threeByteLeads) != high)
                return false;
            // Every lead owes its continuations right after it, and every continuation is owed: a lead
            // where a continuation is owed breaks the equality.
            const std::uint32_t owed = due | twoByteLeads << 1 | threeByteLeads << 1 | threeByteLeads << 2;
            if ((owed & 0xFFFF) != continuations)
                return false;
            due = owed >> blockSize;
        }
        for (std::uint32_t rest = escapes; rest != 0; rest &= rest - 1)
            _escape(at + static_cast<std::size_t>(std::countr_zero(rest)));
        return true;
    }
#endif

    std::string &_out;
    const std::string_view _text;
    const unsigned char *const _bytes;
    std::size_t _run = 0;
};

// A JSON string as the document dump writes it. Text that is not well-formed UTF-8 is rare and
// left to the dump itself, which knows how it replaces what is ill-formed.
void appendString(std::string &out, std::string_view text)
{
    const std::size_t mark = out.size();
    out += '"';
    if (!StringWriter(out, text).write()) {
        out.resize(mark);
        out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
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
