/*
 * Byte-level helpers for UTF-8 text: trimming, ASCII case, digit conversion, validation,
 * truncation by bytes, character counting and a script guess. decodeAt is the shared decoder
 * behind toAsciiDigits, isValidUtf8 and looksPersian. Each of these treats a malformed byte its
 * own way: toAsciiDigits copies it, isValidUtf8 rejects the text, and looksPersian skips it.
 */
#include "text_utils.h"

#include <array>
#include <cstdint>

namespace zelko {
namespace {

// Only ASCII white space counts, so Unicode spaces such as U+00A0 survive trim and
// collapseWhitespace.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Decodes the character at `pos`; returns its length, or 0 when malformed.
std::size_t decodeAt(std::string_view text, std::size_t pos, std::uint32_t &cp)
{
    const auto b0 = static_cast<unsigned char>(text[pos]);
    std::size_t len = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    // The lead byte sets the length and supplies its payload bits. A stray continuation byte
    // (10xxxxxx) or a byte of 0xF8 or more falls through and returns 0.
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is malformed.
    if (pos + len > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, code points past U+10FFFF and UTF-16 surrogates. For example, bytes
    // C0 80 decode to 0, which is below minimum[2] = 0x80, so they are refused.
    static constexpr std::array<std::uint32_t, 5> minimum = { 0, 0, 0x80, 0x800, 0x10000 };
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return len;
}

} // namespace

std::string trim(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && isSpace(text[end - 1])) {
        --end;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string toLowerAscii(std::string_view text)
{
    std::string out(text);
    for (auto &c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string toPersianDigits(std::string_view text)
{
    static constexpr std::array<std::string_view, 10> digits = { "۰", "۱", "۲", "۳", "۴", "۵", "۶", "۷", "۸", "۹" };
    std::string out;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            // Each ASCII digit becomes a multi-byte Persian digit, so the output can be longer
            // than the input.
            out += digits[static_cast<std::size_t>(c - '0')];
        } else {
            out += c;
        }
    }
    return out;
}

std::string toAsciiDigits(std::string_view text)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::uint32_t cp = 0;
        const auto len = decodeAt(text, pos, cp);
        // A malformed byte is copied unchanged, and decoding resumes at the next byte.
        if (len == 0) {
            out += text[pos++];
            continue;
        }
        if (cp >= 0x06F0 && cp <= 0x06F9) {
            // For example, U+06F5 minus U+06F0 is 5, written as '5'.
            out += static_cast<char>('0' + (cp - 0x06F0));
        } else if (cp >= 0x0660 && cp <= 0x0669) {
            out += static_cast<char>('0' + (cp - 0x0660));
        } else {
            out.append(text.substr(pos, len));
        }
        pos += len;
    }
    return out;
}

bool isValidUtf8(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::uint32_t cp = 0;
        const auto len = decodeAt(text, pos, cp);
        if (len == 0) {
            return false;
        }
        pos += len;
    }
    return true;
}

std::string truncateUtf8(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes) {
        return std::string(text);
    }
    std::size_t cut = maxBytes;
    // Backs up while text[cut] is a continuation byte, so the cut lands on the start of a
    // character. For example, two 2-byte characters (4 bytes) with maxBytes 3: byte 3 is a
    // continuation, so the cut moves to 2.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return std::string(text.substr(0, cut));
}

std::size_t utf8Length(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text) {
        // Counts every byte that is not a continuation byte. Valid text gives its code point
        // count; each stray lead byte also counts once.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

bool looksPersian(std::string_view text)
{
    std::size_t arabicScript = 0;
    std::size_t latin = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::uint32_t cp = 0;
        const auto len = decodeAt(text, pos, cp);
        if (len == 0) {
            ++pos;
            continue;
        }
        // Digits and punctuation count toward neither side.
        if ((cp >= 0x0620 && cp <= 0x064A) || (cp >= 0x067E && cp <= 0x06D3)) {
            ++arabicScript;
        } else if ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z')) {
            ++latin;
        }
        pos += len;
    }
    // A tie counts as Persian, so 4 Arabic-script letters against 4 Latin ones gives true. Text
    // with no Arabic-script letter always gives false.
    return arabicScript > 0 && arabicScript >= latin;
}

bool containsAny(std::string_view haystack, std::initializer_list<std::string_view> needles)
{
    for (const auto needle : needles) {
        // An empty needle matches any haystack, because finding an empty view returns 0.
        if (haystack.find(needle) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

std::string collapseWhitespace(std::string_view text)
{
    std::string out;
    bool pendingSpace = false;
    for (const char c : text) {
        if (isSpace(c)) {
            // Leading white space sets no pending blank because out is still empty. Trailing white
            // space is dropped because no character follows to flush it. For example, "  a \n b  "
            // becomes "a b".
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) {
            out += ' ';
            pendingSpace = false;
        }
        out += c;
    }
    return out;
}

} // namespace zelko
